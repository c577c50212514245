#pragma once

// Internal: how view geometry in points meets widget pixels.

#include "ui/Geometry.h"

#include <QPainterPath>
#include <QRect>

#include <algorithm>
#include <cmath>

namespace ui::pixel {

// Float noise (9.9999999 for 10) must not grow a widget by a pixel.
constexpr double kSlack = 1e-6;

// The whole pixels covering r.
inline QRect coveringRect(const Rect &r)
{
    if (r.isEmpty())
        return QRect(int(std::floor(r.x() + kSlack)), int(std::floor(r.y() + kSlack)), 0, 0);
    const int x0 = int(std::floor(r.minX() + kSlack)), y0 = int(std::floor(r.minY() + kSlack));
    const int x1 = int(std::ceil(r.maxX() - kSlack)), y1 = int(std::ceil(r.maxY() - kSlack));
    return QRect(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

inline QPainterPath roundedPath(const Rect &r, double radius)
{
    QPainterPath path;
    const double limit = std::min(std::abs(r.width()), std::abs(r.height())) / 2;
    path.addRoundedRect(r.toQRectF(), std::min(radius, limit), std::min(radius, limit));
    return path;
}

} // namespace ui::pixel
