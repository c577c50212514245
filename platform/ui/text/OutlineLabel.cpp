#include "ui/text/OutlineLabel.h"

#include "ui/text/TextPainting.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPen>

namespace ui {

OutlineLabel::OutlineLabel(const Rect &frame) : Label(frame) {}

OutlineLabel::~OutlineLabel() = default;

void OutlineLabel::setGradientColors(const QColor &start, const QColor &end)
{
    m_gradientStart = start;
    m_gradientEnd = end;
    setNeedsDisplay();
}

void OutlineLabel::setGradientSpan(std::optional<GradientSpan> span)
{
    m_gradientSpan = span;
    setNeedsDisplay();
}

void OutlineLabel::setBaseColor(const QColor &color)
{
    m_baseColor = color;
    setNeedsDisplay();
}

void OutlineLabel::setStrokeColor(const QColor &color)
{
    m_strokeColor = color;
    setNeedsDisplay();
}

void OutlineLabel::setStrokeWidth(double width)
{
    m_strokeWidth = std::max(0.0, width);
    setNeedsDisplay();
}

void OutlineLabel::drawBody(QPainter &painter, const TextFrame &frame, const Point &origin, const Rect &area) const
{
    if (m_strokeWidth > 0 && m_strokeColor.isValid() && m_strokeColor.alpha() > 0) {
        // Twice the width, centred on the edge: the fill drawn next covers
        // the inner half.
        QPen pen(m_strokeColor, 2 * m_strokeWidth);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.save();
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(frame.glyphOutlines(origin));
        painter.restore();
    }
    if (!hasGradient()) {
        frame.draw(painter, origin);
        return;
    }
    double top = 0;
    double bottom = 0;
    if (m_gradientSpan) {
        const Rect box = bounds();
        top = box.minY() + m_gradientSpan->start * box.height();
        bottom = box.minY() + m_gradientSpan->end * box.height();
    } else {
        const Rect text = frame.usedRect().offsetBy(origin);
        top = text.minY();
        bottom = text.maxY();
    }
    QLinearGradient gradient(0, top, 0, bottom);
    gradient.setColorAt(0, m_gradientStart);
    gradient.setColorAt(1, m_gradientEnd);
    text::OffscreenLayer fill(painter, area);
    frame.draw(fill.painter(), origin);
    if (m_baseColor.isValid()) {
        fill.tint(m_baseColor);
        fill.overlay(gradient);
    } else {
        fill.tint(gradient);
    }
    fill.drawInto(painter);
}

void OutlineLabel::drawText(QPainter &painter, const TextFrame &frame, const Point &origin)
{
    const Rect area = text::inkRect(frame, origin, m_strokeWidth);
    const QColor shadow = textShadowColor();
    if (!shadow.isValid() || shadow.alpha() == 0) {
        drawBody(painter, frame, origin, area);
        return;
    }
    text::OffscreenLayer body(painter, area);
    drawBody(body.painter(), frame, origin, area);
    text::OffscreenLayer cast(painter, area);
    cast.painter().drawImage(area.toQRectF(), body.finish());
    cast.tint(shadow);
    cast.drawInto(painter, {textShadowOffset().width, textShadowOffset().height});
    body.drawInto(painter);
}

} // namespace ui
