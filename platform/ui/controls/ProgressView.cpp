#include "ui/controls/ProgressView.h"

#include "ui/Animation.h"
#include "ui/controls/ControlColors.h"

#include <QPainter>

#include <algorithm>

namespace ui {

ProgressView::ProgressView(Style style, const Rect &frame)
    : View(frame), m_style(style), m_progressTint(controlcolors::tint()),
      m_trackTint(style == Style::Bar ? QColor(Qt::transparent) : controlcolors::track())
{
    setUserInteractionEnabled(false);
    m_fill = new View();
    m_fill->setUserInteractionEnabled(false);
    m_fill->setBackgroundColor(m_progressTint);
    addSubview(m_fill);
}

ProgressView::~ProgressView() = default;

void ProgressView::setStyle(Style style)
{
    m_style = style;
    setNeedsDisplay();
}

void ProgressView::setProgress(double progress, bool animated)
{
    const double clamped = std::isnan(progress) ? 0.0 : std::clamp(progress, 0.0, 1.0);
    if (clamped == m_progress)
        return;
    m_progress = clamped;
    if (animated)
        Animation::animate(AnimationDuration, [this] { m_fill->setFrame(fillRect()); });
    else
        Animation::performWithoutAnimation([this] { m_fill->setFrame(fillRect()); });
}

void ProgressView::setProgressTintColor(const QColor &color)
{
    m_progressTint = color;
    m_fill->setBackgroundColor(color);
}

void ProgressView::setTrackTintColor(const QColor &color)
{
    m_trackTint = color;
    setNeedsDisplay();
}

Rect ProgressView::fillRect() const
{
    const Rect b = bounds();
    return {b.x(), b.y(), b.width() * m_progress, b.height()};
}

Size ProgressView::sizeThatFits(const Size &size) const
{
    return {size.width, DefaultHeight};
}

Size ProgressView::intrinsicContentSize() const
{
    return {NoIntrinsicMetric, DefaultHeight};
}

void ProgressView::layoutSubviews()
{
    m_fill->setFrame(fillRect());
}

void ProgressView::drawRect(QPainter &painter, const Rect &)
{
    if (m_trackTint.alpha() == 0)
        return;
    painter.fillRect(bounds().toQRectF(), m_trackTint);
}

} // namespace ui
