#pragma once

class BaseLabel;
class QString;
namespace ui {
class TableViewCell;
}

// What the time and the tips rows share: their label, made once with its
// colour key, font size and width, and its place, sized to its text and
// centred 20 points below the row's top.
namespace centeredrow {

BaseLabel *makeLabel(ui::TableViewCell &cell, const QString &colorKey, double fontSize, double width);
void prepare(ui::TableViewCell &cell);
void placeBefore(BaseLabel *label, double width);
void placeAfter(ui::TableViewCell &cell, BaseLabel *label, double width);

} // namespace centeredrow
