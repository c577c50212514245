#pragma once

#include <QString>

namespace ui {
class TableViewCell;
}

// The grey information text at the right of a settings row, kept as the
// cell's customObj (kxviewlayout).
namespace kxcellinfo {

// A right-aligned label, 140 x 30 at y 8, 15 points from the right edge of
// the screen, in the colour of "T2", system font 15.
void addInfoLable(ui::TableViewCell *cell);
// The same label 32 points from the edge in font 14, with the arrow picture
// "个人中心_右箭头" (8 x 13) 10 points right of it.
void addInfoLableWithRightArrow(ui::TableViewCell *cell);
// Only when the cell has an information label.
void setInfoLableString(ui::TableViewCell *cell, const QString &text);
// The label's text, or the empty text when the cell has none.
QString infoLabelString(const ui::TableViewCell *cell);

} // namespace kxcellinfo
