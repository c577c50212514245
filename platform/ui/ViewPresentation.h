#pragma once

// Internal: what a view shows while animations run, over its model values.

#include "ui/View.h"

#include <optional>

namespace ui {

struct View::Presentation {
    // Block animations override the model value of their property.
    std::optional<Point> origin;
    std::optional<Size> size;
    std::optional<Point> boundsOrigin;
    std::optional<double> alpha;
    std::optional<AffineTransform> transform;
    std::optional<QColor> backgroundColor;
    // Layer animations act on top.
    std::optional<double> rotation;
    std::optional<double> scale;
    std::optional<double> opacity;
    std::optional<double> positionX;
    std::optional<double> positionY;

    bool empty() const
    {
        return !origin && !size && !boundsOrigin && !alpha && !transform && !backgroundColor && !rotation && !scale
               && !opacity && !positionX && !positionY;
    }
};

} // namespace ui
