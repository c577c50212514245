#pragma once

#include "ui/text/TextRange.h"

#include <QString>

namespace ui {

class TextField;
class TextView;

// Length limits for typed text, counted in UTF-16 units as the phone counts
// them, that never cut a character in half: a cut lands on a grapheme
// boundary, so a surrogate pair, an emoji with its modifiers or a letter
// with its combining marks stays whole or goes whole.
class TextLengthLimit {
public:
    // The longest start of `text` of at most `maxLength` units ending on a
    // grapheme boundary (the text itself when it fits).
    static QString truncated(const QString &text, int maxLength);
    // How many units of `text` that start has.
    static int fittingLength(const QString &text, int maxLength);

    // `text` with `range` replaced by as much of `replacement` as fits
    // within `maxLength` (whole graphemes); a text already too long only
    // loses what the range removes.
    static QString replaced(const QString &text, TextRange range, const QString &replacement, int maxLength);

    // Cuts the input's text to `maxLength`, unless an input method is
    // composing (its marked text counts as typed only once committed).
    // True when it cut.
    static bool enforce(TextField &field, int maxLength);
    static bool enforce(TextView &view, int maxLength);
};

} // namespace ui
