#pragma once

// Internal: the blurred picture of a view's shadow.

#include "ui/Geometry.h"

#include <QColor>
#include <QImage>

namespace ui {

class ShadowImage {
public:
    // Extra room on each side that the blur spreads into.
    static int margin(double blurRadius);
    // The rounded rectangle of `size` filled with `color`, blurred, in an
    // image `margin` larger on every side.
    static QImage render(const Size &size, double cornerRadius, double blurRadius, const QColor &color);
};

} // namespace ui
