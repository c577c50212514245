#pragma once

#include "ui/Geometry.h"
#include "ui/text/AttributedString.h"
#include "ui/text/ParagraphStyle.h"

#include <QFont>
#include <QString>

#include <optional>

namespace ui {

struct TextMeasureOptions {
    // Lines wrap within the width, and the height counts from the top of the
    // first line. Without it the text is one line, line breaks included.
    bool usesLineFragmentOrigin = true;
    // Lines include the font's leading.
    bool usesFontLeading = true;
    // The last line that fits is measured with "…" when text is left over.
    bool truncatesLastVisibleLine = false;
    // At most this many lines count; 0 is no limit.
    int numberOfLines = 0;
    // A label's own line-break mode (see TextFrameOptions::lineBreakMode).
    std::optional<LineBreakMode> lineBreakMode;
};

// The room a text needs, laid out by the same code that draws it (TextFrame),
// so a label sized by a measure shows exactly the measured lines.
//
// `within` bounds the layout; a side of 0 or less (or infinite) is no limit.
// Lines that do not fit in the height are left out, but the first line
// always counts. Sizes are fractional: round them as the caller needs
// (screens take whole points, rounding up). An empty text needs 0 x 0.
class TextMeasure {
public:
    static Size size(const QString &text, const QFont &font, const Size &within,
                     const TextMeasureOptions &options = {});
    static Size size(const AttributedString &text, const Size &within, const TextMeasureOptions &options = {});

    // The area a measure or a view lays out in for `within`: unlimited sides
    // become a very large extent.
    static Rect layoutRect(const Size &within);
    static constexpr double Unlimited = 1e6;
};

} // namespace ui
