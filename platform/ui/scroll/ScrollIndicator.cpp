#include "ui/scroll/ScrollIndicator.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace ui {

namespace {
const QColor kIndicatorBarColor(0, 0, 0, 90);
}

ScrollIndicator::ScrollIndicator(Axis axis)
    : m_axis(axis)
{
    setUserInteractionEnabled(false);
}

Rect ScrollIndicator::barFrame(Axis axis, const Rect &track, double contentStart, double contentLength,
                               double viewLength, double offset)
{
    const bool vertical = axis == Axis::Vertical;
    const double trackStart = vertical ? track.y() : track.x();
    const double trackLength = std::max(0.0, vertical ? track.height() : track.width());
    const double scrollable = contentLength - viewLength;
    double length = contentLength > 0 ? trackLength * viewLength / contentLength : trackLength;
    double position = 0;
    if (scrollable > 0) {
        const double fraction = (offset - contentStart) / scrollable;
        // Past an edge the bar shrinks by the overshoot, as on the phone.
        if (fraction < 0)
            length += fraction * scrollable * trackLength / contentLength;
        else if (fraction > 1)
            length -= (fraction - 1) * scrollable * trackLength / contentLength;
        length = std::clamp(length, std::min(MinimumLength, trackLength), trackLength);
        position = std::clamp(fraction, 0.0, 1.0) * (trackLength - length);
    }
    if (vertical)
        return {track.maxX() - EdgeGap - Thickness, trackStart + position, Thickness, length};
    return {trackStart + position, track.maxY() - EdgeGap - Thickness, length, Thickness};
}

void ScrollIndicator::drawRect(QPainter &painter, const Rect &)
{
    const Rect b = bounds();
    QPainterPath path;
    const double r = std::min(b.width(), b.height()) / 2;
    path.addRoundedRect(b.toQRectF(), r, r);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, kIndicatorBarColor);
}

} // namespace ui
