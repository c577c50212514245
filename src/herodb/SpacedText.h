#pragma once

#include <QString>

namespace ui {
class Label;
}

namespace herodbtext {

// The hero database's long texts (stories, skill and point descriptions,
// tips) are shown the one way: an attributed text whose only attribute is a
// paragraph style of the given line spacing with character wrapping, so the
// label's own font and colour stay. Nothing happens without a label.
void setSpacedText(ui::Label *label, const QString &text, double lineSpacing);

} // namespace herodbtext
