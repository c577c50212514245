#include "ui/scroll/ScrollView.h"

#include "ui/PanGestureRecognizer.h"
#include "ui/PinchGestureRecognizer.h"
#include "ui/scroll/ScrollPanGestureRecognizer.h"

#include <algorithm>
#include <cmath>

// Zooming: the delegate's view is scaled by a transform, kept at the origin
// of the content, and the content size follows its scaled size. Pinches keep
// the content point under the fingers in place.

namespace ui {

namespace {

// How much a pinch past the scale range still shows (as a power of the excess).
constexpr double kZoomRubberBandExponent = 0.3;

} // namespace

bool ScrollView::gestureRecognizerShouldBegin(GestureRecognizer &recognizer)
{
    if (&recognizer == m_pan) {
        if (!m_scrollEnabled || m_zooming)
            return false;
        const bool horizontal = canScrollHorizontally();
        const bool vertical = canScrollVertically();
        if (!horizontal && !vertical)
            return false;
        if (horizontal && vertical)
            return true;
        // A list that moves along one axis leaves a drag across it to the
        // views around it (a sideways pager holding vertical lists).
        const Point t = m_pan->translationInView(this);
        return vertical ? std::abs(t.y) >= std::abs(t.x) : std::abs(t.x) >= std::abs(t.y);
    }
    if (&recognizer == m_pinch)
        return zoomView() && m_maximumZoomScale > m_minimumZoomScale;
    return View::gestureRecognizerShouldBegin(recognizer);
}

View *ScrollView::zoomView() const
{
    View *view = m_delegate ? m_delegate->viewForZoomingInScrollView(*const_cast<ScrollView *>(this)) : nullptr;
    return view && view->isDescendantOfView(this) && view != this ? view : nullptr;
}

void ScrollView::setMinimumZoomScale(double scale)
{
    if (std::isfinite(scale) && scale > 0)
        m_minimumZoomScale = scale;
}

void ScrollView::setMaximumZoomScale(double scale)
{
    if (std::isfinite(scale) && scale > 0)
        m_maximumZoomScale = scale;
}

Point ScrollView::offsetForZoom(double scale, const Point &anchor, const Point &viewportPoint) const
{
    View *view = zoomView();
    const Size unscaled = view ? view->bounds().size : Size();
    const Size b = bounds().size;
    const Point wanted = anchor * scale - viewportPoint;
    const double maxX = std::max(-m_contentInset.left, unscaled.width * scale + m_contentInset.right - b.width);
    const double maxY = std::max(-m_contentInset.top, unscaled.height * scale + m_contentInset.bottom - b.height);
    return {std::clamp(wanted.x, -m_contentInset.left, maxX), std::clamp(wanted.y, -m_contentInset.top, maxY)};
}

void ScrollView::applyZoom(double scale, const Point &offset)
{
    View *view = zoomView();
    if (!view || !(scale > 0))
        return;
    const Size unscaled = view->bounds().size;
    view->setTransform(AffineTransform::scale(scale, scale));
    view->setCenter({unscaled.width * scale / 2, unscaled.height * scale / 2});
    m_zoomScale = scale;
    setContentSize({unscaled.width * scale, unscaled.height * scale});
    applyContentOffset(offset);
    if (m_delegate)
        m_delegate->scrollViewDidZoom(*this);
}

void ScrollView::setZoomScale(double scale, bool animated)
{
    View *view = zoomView();
    if (!std::isfinite(scale) || !view)
        return;
    scale = std::clamp(scale, m_minimumZoomScale, std::max(m_minimumZoomScale, m_maximumZoomScale));
    const Size b = bounds().size;
    // Keep the middle of what is visible in the middle.
    const Point viewport{b.width / 2, b.height / 2};
    const Point centre = view->convertPointFromView(contentOffset() + viewport, this);
    const Point offset = offsetForZoom(scale, centre, viewport);
    if (animated) {
        animateZoom(scale, offset, false);
        return;
    }
    stopMotion(false);
    applyZoom(scale, offset);
}

void ScrollView::zoomToRect(const Rect &rect, bool animated)
{
    View *view = zoomView();
    if (!view || rect.isEmpty())
        return;
    const Size b = bounds().size;
    double scale = std::min(b.width / std::abs(rect.width()), b.height / std::abs(rect.height()));
    scale = std::clamp(scale, m_minimumZoomScale, std::max(m_minimumZoomScale, m_maximumZoomScale));
    const Point offset = offsetForZoom(scale, rect.center(), {b.width / 2, b.height / 2});
    if (animated) {
        animateZoom(scale, offset, false);
        return;
    }
    stopMotion(false);
    applyZoom(scale, offset);
    if (m_delegate)
        m_delegate->scrollViewDidEndZooming(*this, view, m_zoomScale);
}

void ScrollView::animateZoom(double scale, const Point &offset, bool bounce)
{
    Motion m;
    m.kind = MotionKind::Zoom;
    m.zoomFrom = m_zoomScale;
    m.zoomTo = scale;
    m.offsetFrom = contentOffset();
    m.offsetTo = offset;
    m.endsZoomBounce = bounce;
    m.x = ScrollAxisMotion::rest(offset.x);
    m.y = ScrollAxisMotion::rest(offset.y);
    if (bounce)
        m_zoomBouncing = true;
    startMotion(std::move(m));
}

void ScrollView::handlePinch()
{
    switch (m_pinch->state()) {
    case GestureRecognizer::State::Began: {
        View *view = zoomView();
        if (!view)
            return;
        stopMotion(false);
        m_zooming = true;
        m_zoomingView = view;
        m_pinchStartScale = m_zoomScale;
        m_pinchAnchor = view->convertPointFromView(m_pinch->locationInView(this), this);
        if (m_delegate)
            m_delegate->scrollViewWillBeginZooming(*this, view);
        break;
    }
    case GestureRecognizer::State::Changed: {
        if (!m_zooming)
            return;
        double scale = m_pinchStartScale * m_pinch->scale();
        const double lo = m_minimumZoomScale, hi = std::max(m_minimumZoomScale, m_maximumZoomScale);
        if (!m_bouncesZoom)
            scale = std::clamp(scale, lo, hi);
        else if (scale > hi)
            scale = hi * std::pow(scale / hi, kZoomRubberBandExponent);
        else if (scale < lo)
            scale = lo * std::pow(scale / lo, kZoomRubberBandExponent);
        const Point viewport = m_pinch->locationInView(this) - contentOffset();
        applyZoom(scale, offsetForZoom(scale, m_pinchAnchor, viewport));
        break;
    }
    case GestureRecognizer::State::Ended:
    case GestureRecognizer::State::Cancelled:
        endZoom();
        break;
    default:
        break;
    }
}

void ScrollView::endZoom()
{
    if (!m_zooming)
        return;
    m_zooming = false;
    const double lo = m_minimumZoomScale, hi = std::max(m_minimumZoomScale, m_maximumZoomScale);
    const double clamped = std::clamp(m_zoomScale, lo, hi);
    if (clamped != m_zoomScale) {
        const Size b = bounds().size;
        const Point viewport = m_pinch->locationInView(this) - contentOffset();
        const Point anchor{std::clamp(viewport.x, 0.0, b.width), std::clamp(viewport.y, 0.0, b.height)};
        View *view = zoomView();
        const Point contentAnchor = view ? view->convertPointFromView(contentOffset() + anchor, this) : Point();
        animateZoom(clamped, offsetForZoom(clamped, contentAnchor, anchor), true);
        return;
    }
    if (m_delegate)
        m_delegate->scrollViewDidEndZooming(*this, zoomView(), m_zoomScale);
}

} // namespace ui
