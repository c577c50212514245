#pragma once

#include "ui/Geometry.h"

namespace ui {

// How a view places content of its own size (a picture) inside its bounds.
enum class ContentMode {
    ScaleToFill,
    ScaleAspectFit,
    ScaleAspectFill,
    Redraw,
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
};

// Where content of `content` size lands in `bounds` for the mode (Redraw fills
// like ScaleToFill). An empty content size fills the bounds.
Rect rectForContentMode(ContentMode mode, const Size &content, const Rect &bounds);

} // namespace ui
