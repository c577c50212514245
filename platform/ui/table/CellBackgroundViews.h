#pragma once

#include "ui/Geometry.h"

namespace ui {

class View;

// The two views a list cell (a table row, a grid item) keeps behind its
// content: the background at the very back, and the selected background the
// cell shows while selected or highlighted.
class CellBackgroundViews {
public:
    explicit CellBackgroundViews(View &cell) : m_cell(cell) {}

    View *background() const { return m_background; }
    View *selected() const { return m_selected; }

    // Takes the place of the previous one at the back, and lays the cell out again.
    void setBackground(View *view);
    // Takes the place of the previous one, right below `above`; false when
    // `view` already is the selected background.
    bool setSelected(View *view, View *above);

    // Both fill the cell.
    void layout(const Rect &bounds);

private:
    View &m_cell;
    View *m_background = nullptr;
    View *m_selected = nullptr;
};

} // namespace ui
