#pragma once

// Internal: what an edit of a Qt editor changed, so the inputs can ask their
// should-change callbacks after the fact and undo a refused edit.

#include "ui/text/TextRange.h"

#include <QString>

namespace ui::textedit {

struct Change {
    TextRange range;      // in the text before the edit
    QString replacement;  // what took its place
};

// The smallest change turning `before` into `after` that starts no later
// than `anchor` (where the selection or cursor was before the edit: an
// edit never changes the text before it, which settles runs of equal
// characters), never splitting a surrogate pair.
Change diff(const QString &before, const QString &after, int anchor);

// Text with `marked` inserted at `at`; the range it takes.
QString withMarkedText(const QString &committed, const QString &marked, int at, TextRange *markedRange);

} // namespace ui::textedit
