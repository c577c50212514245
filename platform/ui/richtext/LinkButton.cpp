/*
 * A button that stores a link's address and identifier and accepts points in a rectangle that may
 * exceed its bounds.
 */
#include "ui/richtext/LinkButton.h"

#include <algorithm>

namespace ui {

LinkButton::LinkButton(const Rect &frame) : Button(Type::Custom, frame) {}

LinkButton::LinkButton(const Rect &frame, const QString &url, const QString &identifier)
    : Button(Type::Custom, frame), m_url(url), m_identifier(identifier)
{
}

LinkButton::~LinkButton() = default;

Rect LinkButton::hitRect() const
{
    // Bounds of 10 by 20 with a minimum of 44 by 44 grow by 17 and 12 per side; larger bounds
    // never shrink.
    const Rect b = bounds();
    const double dx = std::max(0.0, m_minimumHitSize.width - b.width()) / 2;
    const double dy = std::max(0.0, m_minimumHitSize.height - b.height()) / 2;
    return {b.x() - dx, b.y() - dy, b.width() + 2 * dx, b.height() + 2 * dy};
}

bool LinkButton::pointInside(const Point &point, const Event *)
{
    const Rect r = hitRect();
    return point.x >= r.minX() && point.x < r.maxX() && point.y >= r.minY() && point.y < r.maxY();
}

} // namespace ui
