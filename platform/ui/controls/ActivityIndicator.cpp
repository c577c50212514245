#include "ui/controls/ActivityIndicator.h"

#include "ui/LayerAnimation.h"

#include <QPainter>

#include <cmath>
#include <numbers>

namespace ui {

namespace {
constexpr int kSpokes = 12;

QColor styleColor(ActivityIndicator::Style style)
{
    return style == ActivityIndicator::Style::Gray ? QColor(153, 153, 153) : QColor(Qt::white);
}
} // namespace

ActivityIndicator::ActivityIndicator(Style style)
    : View(Rect(Point(), sizeForStyle(style))), m_style(style), m_color(styleColor(style))
{
    setUserInteractionEnabled(false);
    setHidden(true);
}

ActivityIndicator::~ActivityIndicator() = default;

Size ActivityIndicator::sizeForStyle(Style style)
{
    return style == Style::WhiteLarge ? Size(37, 37) : Size(20, 20);
}

void ActivityIndicator::setStyle(Style style)
{
    m_style = style;
    m_color = styleColor(style);
    const Rect f = frame();
    const Size s = sizeForStyle(style);
    setFrame({f.midX() - s.width / 2, f.midY() - s.height / 2, s.width, s.height});
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

void ActivityIndicator::setColor(const QColor &color)
{
    m_color = color;
    setNeedsDisplay();
}

void ActivityIndicator::startAnimating()
{
    if (m_animating)
        return;
    m_animating = true;
    setHidden(false);
    spin();
}

void ActivityIndicator::stopAnimating()
{
    if (!m_animating)
        return;
    m_animating = false;
    removeAnimation(SpinAnimationKey);
    if (m_hidesWhenStopped)
        setHidden(true);
}

void ActivityIndicator::setHidesWhenStopped(bool on)
{
    m_hidesWhenStopped = on;
    if (!m_animating)
        setHidden(on);
}

void ActivityIndicator::spin()
{
    addAnimation(LayerAnimation::rotation(0, 2 * std::numbers::pi, SecondsPerTurn), SpinAnimationKey);
}

Size ActivityIndicator::sizeThatFits(const Size &) const
{
    return sizeForStyle(m_style);
}

Size ActivityIndicator::intrinsicContentSize() const
{
    return sizeForStyle(m_style);
}

void ActivityIndicator::drawRect(QPainter &painter, const Rect &)
{
    const Rect b = bounds();
    const double radius = std::min(b.width(), b.height()) / 2;
    const double width = radius * (m_style == Style::WhiteLarge ? 0.16 : 0.18);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(b.midX(), b.midY());
    for (int i = 0; i < kSpokes; ++i) {
        QColor c = m_color;
        // The leading spoke is solid, the ones behind it fade out.
        c.setAlphaF(float(c.alphaF() * (1.0 - 0.75 * i / double(kSpokes - 1))));
        painter.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap));
        const double angle = -2 * std::numbers::pi * i / kSpokes;
        const QPointF dir(std::sin(angle), -std::cos(angle));
        painter.drawLine(dir * radius * 0.5, dir * (radius - width / 2));
    }
}

} // namespace ui
