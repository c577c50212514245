#pragma once

#include "ui/controls/Image.h"

#include <QColor>

namespace img {

// The frosted-glass blur laid behind pictures: `radius` points times the
// screen scale, approximated by three box-blur passes (a Gaussian within a
// few percent), then the colours' saturation scaled by `saturationDeltaFactor`
// (1 keeps them, 0 is grey), then `tint` laid over (none when transparent).
// A picture with a side under 1 point, or none, gives a null image and a log
// line. Pure: safe on any thread.
ui::Image applyBlur(const ui::Image &image, double radius, const QColor &tint, double saturationDeltaFactor,
                    double screenScale);

} // namespace img
