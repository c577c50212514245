#include "ui/ContentMode.h"

namespace ui {

Rect rectForContentMode(ContentMode mode, const Size &content, const Rect &bounds)
{
    if (content.width <= 0 || content.height <= 0)
        return bounds;
    const double w = content.width, h = content.height;
    const double left = bounds.x(), top = bounds.y();
    const double right = bounds.x() + bounds.width() - w, bottom = bounds.y() + bounds.height() - h;
    const double midX = bounds.x() + (bounds.width() - w) / 2, midY = bounds.y() + (bounds.height() - h) / 2;
    switch (mode) {
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw:
        return bounds;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
        const double sx = bounds.width() / w, sy = bounds.height() / h;
        const double s = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
        const Size fitted(w * s, h * s);
        return {bounds.x() + (bounds.width() - fitted.width) / 2, bounds.y() + (bounds.height() - fitted.height) / 2,
                fitted.width, fitted.height};
    }
    case ContentMode::Center: return {midX, midY, w, h};
    case ContentMode::Top: return {midX, top, w, h};
    case ContentMode::Bottom: return {midX, bottom, w, h};
    case ContentMode::Left: return {left, midY, w, h};
    case ContentMode::Right: return {right, midY, w, h};
    case ContentMode::TopLeft: return {left, top, w, h};
    case ContentMode::TopRight: return {right, top, w, h};
    case ContentMode::BottomLeft: return {left, bottom, w, h};
    case ContentMode::BottomRight: return {right, bottom, w, h};
    }
    return bounds;
}

} // namespace ui
