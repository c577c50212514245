#include "ui/text/TextPainting.h"

#include "ui/text/TextFrame.h"

#include <QPaintDevice>

#include <algorithm>
#include <cmath>

namespace ui::text {

namespace {

double deviceScale(const QPainter &painter)
{
    const QTransform t = painter.deviceTransform();
    double scale = std::sqrt(std::abs(t.determinant()));
    if (painter.device())
        scale = std::max(scale, painter.device()->devicePixelRatioF());
    return std::clamp(scale, 1.0, 8.0);
}

} // namespace

Rect inkRect(const TextFrame &frame, const Point &origin, double extra)
{
    double tallest = 0;
    for (const TextFrameLine &line : frame.lines())
        tallest = std::max(tallest, line.ascent + line.descent);
    // Italics and some glyphs reach past their advance; a fraction of the
    // line height covers them.
    const double margin = tallest * 0.35 + extra + 1;
    return frame.usedRect().offsetBy(origin).insetBy(-margin, -margin);
}

OffscreenLayer::OffscreenLayer(const QPainter &target, const Rect &area) : m_area(area.integral())
{
    const double scale = deviceScale(target);
    const int w = std::max(1, int(std::ceil(m_area.width() * scale)));
    const int h = std::max(1, int(std::ceil(m_area.height() * scale)));
    m_image = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    m_image.fill(Qt::transparent);
    m_painter.begin(&m_image);
    m_painter.setRenderHints(target.renderHints());
    m_painter.scale(w / m_area.width(), h / m_area.height());
    m_painter.translate(-m_area.x(), -m_area.y());
}

void OffscreenLayer::fill(const QBrush &brush, QPainter::CompositionMode mode)
{
    m_painter.save();
    m_painter.setCompositionMode(mode);
    m_painter.fillRect(m_area.toQRectF(), brush);
    m_painter.restore();
}

void OffscreenLayer::tint(const QBrush &brush)
{
    fill(brush, QPainter::CompositionMode_SourceIn);
}

void OffscreenLayer::overlay(const QBrush &brush)
{
    fill(brush, QPainter::CompositionMode_SourceAtop);
}

const QImage &OffscreenLayer::finish()
{
    if (m_painter.isActive())
        m_painter.end();
    return m_image;
}

void OffscreenLayer::drawInto(QPainter &target, const Point &offset)
{
    finish();
    target.save();
    target.setRenderHint(QPainter::SmoothPixmapTransform);
    target.drawImage(m_area.offsetBy(offset).toQRectF(), m_image);
    target.restore();
}

} // namespace ui::text
