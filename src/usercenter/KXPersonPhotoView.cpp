/*
 * Draws a darkened overlay with a clear oval and a ring around it, and lets touches pass to what
 * lies below. setFrameRect places the oval and requests a redraw, and drawRect paints from the
 * stored rectangle.
 */
#include "usercenter/KXPersonPhotoView.h"

#include "ui/Screen.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// The darkened area reaches this far either way, beyond any screen.
constexpr double kPersonPhotoOuterReach = 1200;

} // namespace

KXPersonPhotoView::KXPersonPhotoView(const ui::Image &image)
    : ui::View(ui::Screen::bounds())
    , m_image(image)
{
    setBackgroundColor(Qt::transparent);
    setUserInteractionEnabled(false);
}

KXPersonPhotoView::~KXPersonPhotoView() = default;

void KXPersonPhotoView::setFrameRect(const ui::Rect &rect)
{
    m_frameRect = rect;
    setNeedsDisplay();
}

void KXPersonPhotoView::drawRect(QPainter &painter, const ui::Rect &)
{
    const QRectF circle(m_frameRect.x(), m_frameRect.y(), m_frameRect.width(), m_frameRect.height());
    // A large square less the oval, whichever way round each path runs.
    QPainterPath path;
    // A point in the oval lies within two outlines, an even count, and stays clear; one in the
    // square alone counts one and is filled.
    path.setFillRule(Qt::OddEvenFill);
    path.addEllipse(circle);
    QPainterPath outer;
    outer.moveTo(-kPersonPhotoOuterReach, -kPersonPhotoOuterReach);
    outer.lineTo(-kPersonPhotoOuterReach, kPersonPhotoOuterReach);
    outer.lineTo(kPersonPhotoOuterReach, kPersonPhotoOuterReach);
    outer.lineTo(kPersonPhotoOuterReach, -kPersonPhotoOuterReach);
    outer.closeSubpath();
    path.addPath(outer);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, OutsideColor);
    // The stroke is centred on the oval's edge, so half of RingWidth falls inside the clear area.
    painter.setPen(QPen(RingColor, RingWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle);
    painter.restore();
}
