/*
 * Paints the movie's latest picture: the setters store a picture or mode and ask for a redraw, and
 * drawRect works out the placement afresh from the current bounds.
 */
#include "media/MovieView.h"

#include <QPainter>

namespace media {

namespace {

ui::ContentMode movieViewContentMode(ScalingMode mode)
{
    switch (mode) {
    case ScalingMode::AspectFill: return ui::ContentMode::ScaleAspectFill;
    case ScalingMode::Fill: return ui::ContentMode::ScaleToFill;
    // Leaves the switch for the return below, which also catches a value outside the enumerators.
    case ScalingMode::AspectFit: break;
    }
    return ui::ContentMode::ScaleAspectFit;
}

} // namespace

MovieView::MovieView(const ui::Rect &frame) : ui::View(frame)
{
    setBackgroundColor(Qt::black);
    // An aspect-filled picture overflows the view; the overflow is not shown.
    setClipsToBounds(true);
}

void MovieView::setScalingMode(ScalingMode mode)
{
    if (mode == m_scalingMode)
        return;
    m_scalingMode = mode;
    setNeedsDisplay();
}

void MovieView::setImage(const QImage &image)
{
    m_image = image;
    setNeedsDisplay();
}

void MovieView::drawRect(QPainter &painter, const ui::Rect &)
{
    if (m_image.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // With 400 by 400 bounds, a 1920 by 1080 picture is drawn 400 by 225 under AspectFit.
    const ui::Rect target = ui::rectForContentMode(movieViewContentMode(m_scalingMode),
                                                   ui::Size(m_image.width(), m_image.height()), bounds());
    painter.drawImage(target.toQRectF(), m_image);
}

} // namespace media
