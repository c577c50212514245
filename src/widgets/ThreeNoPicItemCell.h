#pragma once

#include "ui/View.h"

namespace ui {
class Button;
}

// A sample option tile: one bordered button with a sample title, 107 x 43
// design points of a 375-point-wide screen.
class ThreeNoPicItemCell : public ui::View {
    Q_OBJECT

public:
    // The tile keeps the frame; the button keeps its own size whatever it is.
    explicit ThreeNoPicItemCell(const ui::Rect &frame = ui::Rect());

    ui::Button *cellBtn() const { return m_cellBtn; }

private:
    ui::Button *m_cellBtn = nullptr;
};
