#pragma once

#include "ui/Geometry.h"

namespace ui {

// The phone screen the application runs on: the current host window's size.
class Screen {
public:
    // (0, 0, width, height) of the current host, or of the default size when
    // there is none.
    static Rect bounds();
    // Pixels per point of the emulated phone; pictures are chosen for it.
    static constexpr double scale() { return 2.0; }
};

} // namespace ui
