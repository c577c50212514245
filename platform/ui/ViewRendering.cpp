// How views reach the screen.
//
// Every view is a QWidget child of its superview's widget, so Qt's own
// backing store paints the tree in Z order, repaints only what changed, and
// embedded Qt editors (line edits, the web engine) sit in the tree like any
// view. The view's float geometry maps onto the integer widget like this:
//
//  - The widget covers the view's *visual rect*, rounded out to whole points:
//    its bounds, plus (unless it clips) its shadow and whatever its visible
//    subviews paint outside it. Qt clips a child widget to its parent's
//    widget, so this is what lets a subview or a shadow overhang a view that
//    does not clip, as on the phone. For the usual view (no overhang) it is
//    just the rounded-out frame.
//  - m_widgetOrigin is the point of the view's own coordinate space that lies
//    at the widget's top-left pixel. Painting translates by it, so content
//    lands at its exact fractional position (a frame at y = 119.2 is drawn
//    0.2 below the widget's top edge), and subviews' widgets are placed
//    relative to it. It changes when the fractional part of the position,
//    the bounds origin (scrolling) or the overhang changes; only then are
//    the subviews' widgets placed again.
//  - Widget placement is eager: a geometry change places this widget at once
//    and climbs to the superviews only while their visual rect changes
//    (rarely: a subview inside its superview's bounds changes nothing above).
//
// Most views paint straight into the backing store: background (rounded when
// there is a corner radius), the shadow (a cached blurred image), drawRect()
// clipped to the bounds, and the border. A leaf view's alpha is the painter's
// opacity. A view is composed offscreen, through a QGraphicsEffect
// (ViewLayerEffect), only when that is the only correct way:
//  - a non-identity transform: the effect paints the view's image (with its
//    subviews) turned and scaled around the centre, and reports the turned
//    bounding rect so Qt repaints the right area;
//  - alpha below 1 with visible subviews: the subtree is faded as one image,
//    so overlapping subviews do not show through each other;
//  - clipsToBounds with a corner radius and visible subviews: the image is
//    filled into the rounded shape (antialiased).
// A border drawn over subviews needs no offscreen image: a small transparent
// overlay widget (BorderOverlay) stays on top of the subviews and strokes it.
//
// All of this reads the presentation values (what animations show now);
// hit testing and conversions use the model values.

#include "ui/View.h"

#include "ui/BorderOverlay.h"
#include "ui/PixelGeometry.h"
#include "ui/RoundedImageCache.h"
#include "ui/ShadowImage.h"
#include "ui/ViewLayerEffect.h"
#include "ui/ViewPresentation.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <typeinfo>

namespace ui {

using pixel::coveringRect;
using pixel::roundedPath;

namespace {

bool insideOrEmpty(const Rect &r, const Rect &own)
{
    return r.isEmpty() || own.contains(r);
}

} // namespace

// --- Presentation values -------------------------------------------------------

View::Presentation &View::presentation()
{
    if (!m_presentation)
        m_presentation = std::make_unique<Presentation>();
    return *m_presentation;
}

Rect View::presentationUntransformedFrame() const
{
    const Presentation *p = m_presentation.get();
    if (!p)
        return m_frame;
    Rect r(p->origin.value_or(m_frame.origin), p->size.value_or(m_frame.size));
    if (p->positionX)
        r.origin.x = *p->positionX - r.size.width * m_anchorPoint.x;
    if (p->positionY)
        r.origin.y = *p->positionY - r.size.height * m_anchorPoint.y;
    return r;
}

Rect View::presentationBounds() const
{
    const Presentation *p = m_presentation.get();
    if (!p)
        return bounds();
    return {p->boundsOrigin.value_or(m_boundsOrigin), p->size.value_or(m_frame.size)};
}

QColor View::presentationBackgroundColor() const
{
    return m_presentation && m_presentation->backgroundColor ? *m_presentation->backgroundColor : m_backgroundColor;
}

AffineTransform View::effectivePresentationTransform() const
{
    const Presentation *p = m_presentation.get();
    if (!p)
        return m_transform;
    AffineTransform t = p->transform.value_or(m_transform);
    if (p->scale)
        t = AffineTransform::scale(*p->scale, *p->scale).concatenated(t);
    if (p->rotation)
        t = AffineTransform::rotation(*p->rotation).concatenated(t);
    return t;
}

double View::effectivePresentationAlpha() const
{
    const Presentation *p = m_presentation.get();
    if (!p)
        return m_alpha;
    return std::clamp(p->opacity ? *p->opacity : p->alpha.value_or(m_alpha), 0.0, 1.0);
}

Rect View::presentationFrame() const
{
    const Rect r = presentationUntransformedFrame();
    const AffineTransform t = effectivePresentationTransform();
    if (t.isIdentity())
        return r;
    const Point c = anchorIn(r);
    return AffineTransform::translation(-c.x, -c.y).concatenated(t).concatenated(AffineTransform::translation(c.x, c.y))
        .mapRect(r);
}

double View::presentationAlpha() const
{
    return effectivePresentationAlpha();
}

AffineTransform View::presentationTransform() const
{
    return effectivePresentationTransform();
}

Point View::presentationPosition() const
{
    return anchorIn(presentationUntransformedFrame());
}

void View::presentationChanged(bool geometry)
{
    if (m_presentation && m_presentation->empty())
        m_presentation.reset();
    // A scroll by whole pixels has already moved the painted pixels and
    // asked for the uncovered strip alone.
    const bool scrolled = geometry && geometryChanged();
    updateLayer();
    if (m_layer)
        m_layer->viewGeometryChanged();
    if (!scrolled || m_layer)
        update();
}

// --- Widget placement ----------------------------------------------------------------

bool View::hasVisibleSubviews() const
{
    for (const View *subview : m_subviews)
        if (!subview->m_hidden)
            return true;
    return false;
}

bool View::recomputeVisualRect()
{
    Rect visual = presentationBounds();
    if (!m_clipsToBounds) {
        if (m_shadowOpacity > 0) {
            const int m = ShadowImage::margin(m_shadowRadius);
            visual = visual.united(presentationBounds().offsetBy(m_shadowOffset.width, m_shadowOffset.height).insetBy(-m, -m));
        }
        for (const View *subview : m_subviews)
            visual = visual.united(subview->m_visualInSuperview);
    }
    if (visual == m_visualRect)
        return false;
    m_visualRect = visual;
    return true;
}

// A subview that painted only inside the bounds (or nothing) leaves what
// the view covers as it was: going over the remaining subviews would find
// the same rect, once for each of them when a list empties.
bool View::leavingSubviewChangesVisualRect(const Rect &subviewVisual) const
{
    return !m_clipsToBounds && !insideOrEmpty(subviewVisual, presentationBounds());
}

Rect View::visualRectInSuperview() const
{
    if (m_hidden)
        return {};
    const Rect frame = presentationUntransformedFrame();
    const Rect b = presentationBounds();
    const AffineTransform t = effectivePresentationTransform();
    if (t.isIdentity())
        return m_visualRect.offsetBy(frame.origin - b.origin);
    const Point pivot = anchorIn(frame);
    const AffineTransform toSuper = AffineTransform::translation(-b.x() - b.width() * m_anchorPoint.x,
                                                                 -b.y() - b.height() * m_anchorPoint.y)
                                        .concatenated(t)
                                        .concatenated(AffineTransform::translation(pivot.x, pivot.y));
    return toSuper.mapRect(m_visualRect);
}

// Answers whether the view's own pixels were moved by a scroll (see syncWidget).
bool View::geometryChanged()
{
    recomputeVisualRect();
    std::vector<View *> chain{this};
    Rect before = m_visualInSuperview;
    Rect after = visualRectInSuperview();
    m_visualInSuperview = after;
    View *sv = m_superview;
    for (; sv; sv = sv->m_superview) {
        if (sv->m_clipsToBounds)
            break;
        const Rect own = sv->presentationBounds();
        if (insideOrEmpty(before, own) && insideOrEmpty(after, own))
            break;
        if (!sv->recomputeVisualRect())
            break;
        before = sv->m_visualInSuperview;
        after = sv->visualRectInSuperview();
        sv->m_visualInSuperview = after;
        chain.push_back(sv);
    }
    for (auto it = chain.rbegin(); it + 1 != chain.rend(); ++it)
        (*it)->syncWidget(false);
    return syncWidget(false);
}

// Answers whether the widget's pixels were moved to the new origin by a
// scroll rather than marked for repainting.
bool View::syncWidget(bool force)
{
    const Rect frame = presentationUntransformedFrame();
    const Rect b = presentationBounds();
    const Point shift = frame.origin - b.origin;
    const Point parentOrigin = m_superview ? m_superview->m_widgetOrigin : Point();
    const QRect pixels = coveringRect(m_visualRect.offsetBy(shift - parentOrigin));
    const Point origin = Point(pixels.x(), pixels.y()) + parentOrigin - shift;
    const bool originChanged = origin != m_widgetOrigin;
    const bool pixelsChanged = pixels != geometry();
    if (!force && !originChanged && !pixelsChanged) {
        syncOpaqueness();
        return false;
    }
    const Point step = m_widgetOrigin - origin;
    m_widgetOrigin = origin;
    if (pixelsChanged)
        QWidget::setGeometry(pixels);
    bool scrolled = false;
    if (originChanged) {
        // Scrolling moves the content by whole pixels: the pixels already
        // painted are moved with it and only the uncovered strip is painted.
        scrolled = !pixelsChanged && scrollWidgetContent(step);
        if (!scrolled)
            update();
        for (View *subview : m_subviews)
            subview->syncWidget(false);
    }
    if (m_borderOverlay)
        m_borderOverlay->sync();
    if (m_layer)
        m_layer->viewGeometryChanged();
    widgetGeometryDidChange();
    syncOpaqueness();
    return scrolled && !m_layer;
}

// Moves the widget's pixels and its subviews' widgets by a whole-pixel step
// (Qt blits what is already in the backing store and repaints only what was
// uncovered). Only a view that paints every pixel of its widget itself may
// have its pixels moved: anything showing through would move with it.
bool View::scrollWidgetContent(const Point &step)
{
    const double dx = std::round(step.x), dy = std::round(step.y);
    if (std::abs(dx - step.x) > 1e-9 || std::abs(dy - step.y) > 1e-9 || !isVisible())
        return false;
    const bool opaque = fillsWidgetOpaquely();
    const bool wasOpaque = testAttribute(Qt::WA_OpaquePaintEvent);
    if (opaque != wasOpaque)
        setAttribute(Qt::WA_OpaquePaintEvent, opaque);
    QWidget::scroll(int(dx), int(dy));
    if (opaque != wasOpaque)
        setAttribute(Qt::WA_OpaquePaintEvent, wasOpaque);
    return true;
}

// Qt paints nothing of what lies under an opaque widget: the superviews
// and the earlier siblings a filled view covers stay out of the paint path.
void View::syncOpaqueness()
{
    const bool opaque = fillsWidgetOpaquely();
    if (opaque != testAttribute(Qt::WA_OpaquePaintEvent))
        setAttribute(Qt::WA_OpaquePaintEvent, opaque);
}

bool View::fillsWidgetOpaquely() const
{
    if (m_layer || m_cornerRadius > 0 || effectivePresentationAlpha() < 1)
        return false;
    const QColor background = presentationBackgroundColor();
    if (!background.isValid() || background.alpha() < 255)
        return false;
    const Rect b = presentationBounds();
    if (!(m_visualRect == b))
        return false;
    const Rect inWidget = b.offsetBy(-m_widgetOrigin);
    return inWidget.toQRectF() == QRectF(rect());
}

// A view shown or hidden changes the pixels it covers and no others:
// repainting the whole superview would also throw away what a scroll of it
// moves on screen in the same frame (a list showing a row from its pool as
// it scrolls). A view composed as one image (whose painted area may pass its
// widget), or inside one, has its whole superview composed anew.
void View::updateSuperviewWhereShown(const QRect &placedBefore)
{
    if (!m_superview)
        return;
    for (const View *v = this; v; v = v->m_superview) {
        if (v->m_layer) {
            m_superview->update();
            return;
        }
    }
    const QRect area = placedBefore.united(geometry());
    if (!area.isEmpty())
        m_superview->update(area);
}

QRect View::widgetRectForRect(const Rect &rect) const
{
    const double x0 = std::round(rect.minX() - m_widgetOrigin.x), y0 = std::round(rect.minY() - m_widgetOrigin.y);
    const double x1 = std::round(rect.maxX() - m_widgetOrigin.x), y1 = std::round(rect.maxY() - m_widgetOrigin.y);
    return QRect(int(x0), int(y0), int(x1 - x0), int(y1 - y0));
}

void View::updateLayer()
{
    const bool subviews = hasVisibleSubviews();
    const bool needed = !effectivePresentationTransform().isIdentity()
                        || (effectivePresentationAlpha() < 1 && subviews)
                        || (m_clipsToBounds && m_cornerRadius > 0 && subviews);
    if (needed && !m_layer) {
        m_layer = new ViewLayerEffect(this);
        setGraphicsEffect(m_layer);
    } else if (!needed && m_layer) {
        m_layer = nullptr;
        setGraphicsEffect(nullptr);
        if (m_superview)
            m_superview->update();
    }
    syncOpaqueness();
}

void View::updateBorderOverlay()
{
    const bool needed = m_borderWidth > 0 && m_borderColor.alpha() > 0 && !m_subviews.empty();
    if (needed && !m_borderOverlay) {
        m_borderOverlay = new BorderOverlay(this);
        m_borderOverlay->sync();
        m_borderOverlay->show();
        m_borderOverlay->raise();
    } else if (!needed && m_borderOverlay) {
        delete m_borderOverlay;
        m_borderOverlay = nullptr;
    } else if (m_borderOverlay) {
        m_borderOverlay->update();
    }
}

// --- Painting ----------------------------------------------------------------------

void View::paintShadow(QPainter &painter)
{
    if (m_shadowOpacity <= 0 || m_clipsToBounds || m_shadowColor.alpha() == 0)
        return;
    const Rect b = presentationBounds();
    if (m_shadowCache.isNull() || m_shadowCacheSize != b.size) {
        m_shadowCache = ShadowImage::render(b.size, m_cornerRadius, m_shadowRadius, m_shadowColor);
        m_shadowCacheSize = b.size;
    }
    if (m_shadowCache.isNull())
        return;
    const int m = ShadowImage::margin(m_shadowRadius);
    painter.save();
    painter.setOpacity(painter.opacity() * m_shadowOpacity);
    painter.drawImage(QPointF(b.x() + m_shadowOffset.width - m, b.y() + m_shadowOffset.height - m), m_shadowCache);
    painter.restore();
}

void View::paintBorder(QPainter &painter) const
{
    if (m_borderWidth <= 0 || m_borderColor.alpha() == 0)
        return;
    const Rect b = presentationBounds();
    const double w = std::min(m_borderWidth, std::min(b.width(), b.height()) / 2);
    if (w <= 0)
        return;
    // Drawn inside the bounds: the stroke runs along the rectangle inset by half its width.
    // A rounded one comes from a kept copy: stroking the curves anew each time is slow.
    if (m_cornerRadius > 0 && RoundedImageCache::shared().drawRing(painter, b, m_cornerRadius, w, m_borderColor))
        return;
    QPen pen(m_borderColor, w);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(roundedPath(b.insetBy(w / 2, w / 2), std::max(0.0, m_cornerRadius - w / 2)));
}

bool View::drawsContent() const
{
    return typeid(*this) != typeid(View);
}

bool View::paintsNothing() const
{
    if (m_layer || drawsContent())
        return false;
    const bool shadow = m_shadowOpacity > 0 && !m_clipsToBounds && m_shadowColor.alpha() != 0;
    const bool border = !m_borderOverlay && m_borderWidth > 0 && m_borderColor.alpha() != 0;
    return !shadow && !border && !paintsBackground();
}

bool View::paintsBackground() const
{
    const QColor background = presentationBackgroundColor();
    return background.isValid() && background.alpha() > 0 && !backgroundRepaintedBySubview();
}

// A subview lying on the bounds in the same opaque colour paints every
// pixel of the fill again, the pixels its edges cross half included: the
// fill under it would only cost a paint and blend those edge pixels twice.
bool View::backgroundRepaintedBySubview() const
{
    const QColor background = presentationBackgroundColor();
    if (m_layer || m_cornerRadius > 0 || background.alpha() < 255 || effectivePresentationAlpha() < 1)
        return false;
    const Rect b = presentationBounds();
    for (const View *subview : m_subviews) {
        if (subview->m_hidden || subview->m_layer || subview->m_cornerRadius > 0
            || subview->effectivePresentationAlpha() < 1 || !subview->effectivePresentationTransform().isIdentity())
            continue;
        if (subview->presentationBackgroundColor() == background && subview->presentationUntransformedFrame() == b)
            return true;
    }
    return false;
}

void View::paintEvent(QPaintEvent *event)
{
    const double alpha = effectivePresentationAlpha();
    if (!m_layer && alpha < 1.0 / 512)
        return;
    if (paintsNothing())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(-m_widgetOrigin.x, -m_widgetOrigin.y);
    if (!m_layer && alpha < 1)
        painter.setOpacity(alpha);

    const Rect b = presentationBounds();
    paintShadow(painter);
    const QColor background = presentationBackgroundColor();
    if (paintsBackground()) {
        if (m_cornerRadius > 0) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(background);
            painter.drawPath(roundedPath(b, m_cornerRadius));
        } else {
            painter.fillRect(b.toQRectF(), background);
        }
    }

    const Rect dirty = Rect::fromQRectF(QRectF(event->rect())).offsetBy(m_widgetOrigin).intersected(b);
    if (!dirty.isEmpty()) {
        painter.save();
        if (m_clipsToBounds && m_cornerRadius > 0) {
            drawRoundedContent(painter, dirty, b, m_cornerRadius);
        } else {
            painter.setClipRect(b.toQRectF(), Qt::IntersectClip);
            drawRect(painter, dirty);
        }
        painter.restore();
    }
    if (!m_borderOverlay)
        paintBorder(painter);
}

void View::drawRoundedContent(QPainter &painter, const Rect &rect, const Rect &bounds, double radius)
{
    painter.setClipPath(roundedPath(bounds, radius), Qt::IntersectClip);
    drawRect(painter, rect);
}

QImage View::snapshot(double scale)
{
    layoutIfNeeded();
    const Rect b = presentationBounds();
    const int w = int(std::ceil(b.width() * scale - pixel::kSlack)), h = int(std::ceil(b.height() * scale - pixel::kSlack));
    if (w <= 0 || h <= 0) {
        QImage empty(std::max(1, w), std::max(1, h), QImage::Format_ARGB32_Premultiplied);
        empty.fill(Qt::transparent);
        return empty;
    }
    // Qt clips a layer's painting to a region it places without the painter's
    // transform, so the widget is rendered into pixels of the scale's density
    // by an untransformed painter, and only the finished pixels are moved.
    const QRect cover = coveringRect(b.offsetBy(-m_widgetOrigin));
    QImage pixels(int(std::ceil(cover.width() * scale - pixel::kSlack)),
                  int(std::ceil(cover.height() * scale - pixel::kSlack)), QImage::Format_ARGB32_Premultiplied);
    pixels.setDevicePixelRatio(scale);
    pixels.fill(Qt::transparent);
    // Rendered from its own widget, a layer's source comes out empty (Qt
    // re-enters the render of the same widget with an empty region), so the
    // view's own layer steps aside and is applied here.
    if (m_layer)
        m_layer->setEnabled(false);
    render(&pixels, QPoint(), QRegion(cover), QWidget::DrawChildren);
    if (m_layer)
        m_layer->setEnabled(true);
    // Without a layer, a view whose pixels start at its bounds' corner and
    // cover exactly the snapshot is its own snapshot: copying it would only
    // cost another pass over every pixel.
    if (!m_layer && cover.topLeft() == QPoint() && m_widgetOrigin == b.origin && pixels.size() == QSize(w, h)) {
        pixels.setDevicePixelRatio(1);
        return pixels;
    }

    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(scale, scale);
    // The widget's pixel (0, 0) is own point m_widgetOrigin; the bounds'
    // corner may sit a fraction inside it.
    painter.translate(m_widgetOrigin.x - b.x(), m_widgetOrigin.y - b.y());
    const QPixmap rendered = QPixmap::fromImage(pixels);
    if (m_layer)
        m_layer->compose(&painter, rendered, cover.topLeft(), false);
    else
        painter.drawPixmap(cover.topLeft(), rendered);
    return image;
}

} // namespace ui
