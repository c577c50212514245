#include "ui/ViewLayerEffect.h"

#include "ui/PixelGeometry.h"
#include "ui/View.h"
#include "ui/ViewPresentation.h"

#include <QPainter>

namespace ui {

using pixel::coveringRect;
using pixel::roundedPath;

ViewLayerEffect::ViewLayerEffect(View *view)
    : QGraphicsEffect(view), m_view(view)
{
}

QTransform ViewLayerEffect::widgetTransform() const
{
    const AffineTransform t = m_view->effectivePresentationTransform();
    if (t.isIdentity())
        return {};
    const Rect b = m_view->presentationBounds();
    const Point c = m_view->anchorIn(b) - m_view->m_widgetOrigin;
    return QTransform::fromTranslate(-c.x, -c.y) * t.toQTransform() * QTransform::fromTranslate(c.x, c.y);
}

QRectF ViewLayerEffect::boundingRectFor(const QRectF &sourceRect) const
{
    // Qt asks with the widget's rect in its own and in its parent's
    // coordinates alike, so the answer is the turned area's overhang on each
    // side, which does not depend on where the rect is.
    const QRectF local = m_view->rect();
    const QRectF turned = widgetTransform().mapRect(local);
    return sourceRect.adjusted(turned.left() - local.left(), turned.top() - local.top(),
                               turned.right() - local.right(), turned.bottom() - local.bottom());
}

void ViewLayerEffect::draw(QPainter *painter)
{
    if (m_view->effectivePresentationAlpha() < 1.0 / 512)
        return;
    QPoint offset;
    const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    compose(painter, pixmap, offset, true);
}

void ViewLayerEffect::compose(QPainter *painter, const QPixmap &image, const QPoint &offset, bool turned) const
{
    const double alpha = m_view->effectivePresentationAlpha();
    if (alpha < 1.0 / 512 || image.isNull())
        return;
    painter->save();
    painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter->setOpacity(painter->opacity() * alpha);
    if (turned)
        painter->setTransform(widgetTransform(), true);
    if (m_view->m_clipsToBounds && m_view->m_cornerRadius > 0) {
        // A brush, not a clip path: the raster engine clips without
        // antialiasing. (The painter scales a high-density texture itself.)
        const Rect own = m_view->presentationBounds().offsetBy(-m_view->m_widgetOrigin);
        QBrush brush(image);
        brush.setTransform(QTransform::fromTranslate(offset.x(), offset.y()));
        painter->setPen(Qt::NoPen);
        painter->setBrush(brush);
        painter->drawPath(roundedPath(own, m_view->m_cornerRadius));
    } else {
        painter->drawPixmap(offset, image);
    }
    painter->restore();
}

} // namespace ui
