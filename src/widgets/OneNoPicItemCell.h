#pragma once

#include "ui/View.h"

namespace ui {
class Button;
}

// A sample option tile: one bordered button with a sample title, 345 x 50
// design points of a 375-point-wide screen.
class OneNoPicItemCell : public ui::View {
    Q_OBJECT

public:
    // Sized to its button; the only way to make a tile that has one.
    OneNoPicItemCell();

    ui::Button *cellBtn() const { return m_cellBtn; }

private:
    ui::Button *m_cellBtn = nullptr;
};
