#include "ui/scroll/ScrollView.h"

#include "ui/PinchGestureRecognizer.h"
#include "ui/scroll/RefreshComponent.h"
#include "ui/scroll/ScrollIndicator.h"
#include "ui/scroll/ScrollPanGestureRecognizer.h"

#include <QWheelEvent>

#include <algorithm>
#include <cmath>

// Content, offsets, motion on the frame timer, wheel, indicators and the
// refresh slots. Dragging is in ScrollViewDragging.cpp, zooming in
// ScrollViewZoom.cpp.

namespace ui {

namespace {

constexpr int kFrameIntervalMs = 16;
constexpr double kAnimatedScrollDuration = 0.3;
// Indicators stay this long after the content stops, then fade.
constexpr int kIndicatorLingerMs = 400;
constexpr double kIndicatorFadeDuration = 0.25;

} // namespace

ScrollView::ScrollView(const Rect &frame)
    : View(frame)
{
    setClipsToBounds(true);
    m_pan = new ScrollPanGestureRecognizer(this);
    m_pan->addTarget(this, [this](GestureRecognizer &) { handlePan(); });
    addGestureRecognizer(m_pan);
    m_pinch = new PinchGestureRecognizer();
    m_pinch->addTarget(this, [this](GestureRecognizer &) { handlePinch(); });
    addGestureRecognizer(m_pinch);

    m_ticker.setInterval(kFrameIntervalMs);
    m_ticker.setTimerType(Qt::PreciseTimer);
    connect(&m_ticker, &QTimer::timeout, this, [this] { tick(); });
    m_indicatorFade.setSingleShot(true);
    m_indicatorFade.setInterval(kIndicatorLingerMs);
    connect(&m_indicatorFade, &QTimer::timeout, this, [this] {
        for (ScrollIndicator *indicator : {m_verticalIndicator, m_horizontalIndicator})
            if (indicator)
                Animation::animate(kIndicatorFadeDuration, [indicator] { indicator->setAlpha(0); });
    });
}

ScrollView::~ScrollView()
{
    m_ticker.stop();
    m_delegate = nullptr;
}

PanGestureRecognizer *ScrollView::panGestureRecognizer() const
{
    return m_pan;
}

// --- Content --------------------------------------------------------------

void ScrollView::setContentSize(const Size &size)
{
    const Size s{std::isfinite(size.width) ? std::max(0.0, size.width) : 0.0,
                 std::isfinite(size.height) ? std::max(0.0, size.height) : 0.0};
    if (s == m_contentSize)
        return;
    m_contentSize = s;
    contentSizeDidChange();
    refreshContentSizeChanged();
    updateIndicators();
    emit contentSizeChanged(m_contentSize);
}

void ScrollView::setContentInset(const EdgeInsets &inset)
{
    if (inset == m_contentInset)
        return;
    m_contentInset = inset;
    setNeedsLayout();
    updateIndicators();
}

void ScrollView::setScrollIndicatorInsets(const EdgeInsets &inset)
{
    m_indicatorInsets = inset;
    updateIndicators();
}

Point ScrollView::minimumContentOffset() const
{
    return {-m_contentInset.left, -m_contentInset.top};
}

Point ScrollView::maximumContentOffset() const
{
    const Size b = bounds().size;
    const Point min = minimumContentOffset();
    return {std::max(min.x, m_contentSize.width + m_contentInset.right - b.width),
            std::max(min.y, m_contentSize.height + m_contentInset.bottom - b.height)};
}

Point ScrollView::clampedOffset(const Point &offset) const
{
    const Point min = minimumContentOffset(), max = maximumContentOffset();
    return {std::clamp(offset.x, min.x, max.x), std::clamp(offset.y, min.y, max.y)};
}

bool ScrollView::canScrollHorizontally() const
{
    return m_scrollEnabled
           && (m_alwaysBounceHorizontal
               || m_contentSize.width + m_contentInset.left + m_contentInset.right > bounds().width() + 1e-6);
}

bool ScrollView::canScrollVertically() const
{
    return m_scrollEnabled
           && (m_alwaysBounceVertical
               || m_contentSize.height + m_contentInset.top + m_contentInset.bottom > bounds().height() + 1e-6);
}

void ScrollView::setContentOffset(const Point &offset)
{
    setContentOffset(offset, false, {});
}

void ScrollView::setContentOffset(const Point &offset, bool animated, Animation::Completion completion)
{
    const Point target{std::isfinite(offset.x) ? offset.x : 0, std::isfinite(offset.y) ? offset.y : 0};
    if (!animated) {
        stopMotion(false);
        applyContentOffset(target);
        if (completion)
            completion(true);
        return;
    }
    animateOffset(target, MotionKind::Animation, std::move(completion));
}

void ScrollView::applyContentOffset(const Point &offset)
{
    const Rect b = bounds();
    if (offset == b.origin)
        return;
    setBounds({offset, b.size});
    updateIndicators();
    contentOffsetDidChange();
    refreshOffsetChanged();
    if (m_delegate)
        m_delegate->scrollViewDidScroll(*this);
}

void ScrollView::scrollRectToVisible(const Rect &rect, bool animated)
{
    const Rect visible = bounds().inset(m_contentInset);
    Point offset = contentOffset();
    if (rect.minX() < visible.minX())
        offset.x -= visible.minX() - rect.minX();
    else if (rect.maxX() > visible.maxX())
        offset.x += std::min(rect.maxX() - visible.maxX(), rect.minX() - visible.minX());
    if (rect.minY() < visible.minY())
        offset.y -= visible.minY() - rect.minY();
    else if (rect.maxY() > visible.maxY())
        offset.y += std::min(rect.maxY() - visible.maxY(), rect.minY() - visible.minY());
    setContentOffset(clampedOffset(offset), animated);
}

// --- Behaviour ------------------------------------------------------------------

void ScrollView::setScrollEnabled(bool on)
{
    if (on == m_scrollEnabled)
        return;
    m_scrollEnabled = on;
    m_pan->setEnabled(on);
}

void ScrollView::setDecelerationRate(double rate)
{
    if (std::isfinite(rate) && rate > 0 && rate < 1)
        m_decelerationRate = rate;
}

void ScrollView::setShowsVerticalScrollIndicator(bool on)
{
    m_showsVerticalIndicator = on;
    if (!on && m_verticalIndicator)
        m_verticalIndicator->setHidden(true);
}

void ScrollView::setShowsHorizontalScrollIndicator(bool on)
{
    m_showsHorizontalIndicator = on;
    if (!on && m_horizontalIndicator)
        m_horizontalIndicator->setHidden(true);
}

bool ScrollView::scrollToTop(bool animated)
{
    if (!m_scrollsToTop || (m_delegate && !m_delegate->scrollViewShouldScrollToTop(*this)))
        return false;
    const Point top{contentOffset().x, -m_contentInset.top};
    if (!animated) {
        setContentOffset(top);
        if (m_delegate)
            m_delegate->scrollViewDidScrollToTop(*this);
        return true;
    }
    animateOffset(top, MotionKind::Animation, {}, true);
    return true;
}

// --- Motion -------------------------------------------------------------------------

void ScrollView::animateOffset(const Point &target, MotionKind kind, Animation::Completion completion, bool toTop)
{
    Motion m;
    m.kind = kind;
    const Point from = contentOffset();
    m.x = ScrollAxisMotion::easeTo(from.x, target.x, 0, ScrollAxisMotion::Curve::EaseInOut, kAnimatedScrollDuration);
    m.y = ScrollAxisMotion::easeTo(from.y, target.y, 0, ScrollAxisMotion::Curve::EaseInOut, kAnimatedScrollDuration);
    m.completion = std::move(completion);
    m.scrollToTop = toTop;
    startMotion(std::move(m));
}

void ScrollView::startMotion(Motion motion)
{
    stopMotion(false);
    motion.active = true;
    motion.duration = std::max(motion.x.duration(), motion.y.duration());
    if (motion.kind == MotionKind::Zoom)
        motion.duration = std::max(motion.duration, kAnimatedScrollDuration);
    m_motion = std::move(motion);
    if (m_motion.kind == MotionKind::Deceleration) {
        m_decelerating = true;
        if (m_delegate)
            m_delegate->scrollViewWillBeginDecelerating(*this);
    }
    if (m_motion.kind != MotionKind::Silent)
        showIndicators();
    if (Animation::completeImmediately() || m_motion.duration <= 0) {
        finishMotion();
        return;
    }
    m_motion.clock.start();
    m_ticker.start();
}

void ScrollView::tick()
{
    if (!m_motion.active) {
        m_ticker.stop();
        return;
    }
    const double t = m_motion.clock.nsecsElapsed() / 1e9;
    if (t >= m_motion.duration) {
        finishMotion();
        return;
    }
    if (m_motion.kind == MotionKind::Zoom) {
        const double s = std::clamp(t / m_motion.duration, 0.0, 1.0);
        const double p = s < 0.5 ? 4 * s * s * s : 1 - std::pow(-2 * s + 2, 3) / 2;
        applyZoom(m_motion.zoomFrom + (m_motion.zoomTo - m_motion.zoomFrom) * p,
                  m_motion.offsetFrom + (m_motion.offsetTo - m_motion.offsetFrom) * p);
        return;
    }
    applyContentOffset({m_motion.x.position(t), m_motion.y.position(t)});
}

void ScrollView::finishMotion()
{
    m_ticker.stop();
    if (!m_motion.active)
        return;
    // The motion ends before anyone hears of it, so a delegate may start another.
    Motion m = std::move(m_motion);
    m_motion = Motion();
    if (m.kind == MotionKind::Zoom)
        applyZoom(m.zoomTo, m.offsetTo);
    else
        applyContentOffset({m.x.finalPosition(), m.y.finalPosition()});
    QPointer<ScrollView> self(this);
    switch (m.kind) {
    case MotionKind::Deceleration:
        m_decelerating = false;
        if (m_delegate)
            m_delegate->scrollViewDidEndDecelerating(*this);
        break;
    case MotionKind::Animation:
        if (m_delegate)
            m_delegate->scrollViewDidEndScrollingAnimation(*this);
        if (self && m.scrollToTop && m_delegate)
            m_delegate->scrollViewDidScrollToTop(*this);
        break;
    case MotionKind::Zoom:
        if (m.endsZoomBounce)
            m_zoomBouncing = false;
        if (m_delegate)
            m_delegate->scrollViewDidEndZooming(*this, zoomView(), m_zoomScale);
        break;
    case MotionKind::Silent:
        break;
    }
    if (!self)
        return;
    if (m.completion)
        m.completion(true);
    if (self && !m_motion.active)
        scheduleIndicatorFade();
}

void ScrollView::stopMotion(bool finished)
{
    m_ticker.stop();
    if (!m_motion.active)
        return;
    Motion m = std::move(m_motion);
    m_motion = Motion();
    if (m.kind == MotionKind::Deceleration)
        m_decelerating = false;
    if (m.kind == MotionKind::Zoom && m.endsZoomBounce)
        m_zoomBouncing = false;
    if (m.completion)
        m.completion(finished);
}

// --- Wheel ------------------------------------------------------------------------------

bool ScrollView::handleWheel(const QWheelEvent &event, const Point &)
{
    if (!m_scrollEnabled || m_dragging)
        return false;
    Point delta;
    if (!event.pixelDelta().isNull())
        delta = Point(-event.pixelDelta().x(), -event.pixelDelta().y());
    else
        delta = Point(-event.angleDelta().x(), -event.angleDelta().y()) * (WheelNotchPoints / 120.0);
    const bool horizontal = canScrollHorizontally();
    const bool vertical = canScrollVertically();
    // A sideways list turns the usual vertical wheel into sideways movement.
    if (horizontal && !vertical && delta.x == 0)
        delta = Point(delta.y, 0);
    if (!horizontal)
        delta.x = 0;
    if (!vertical)
        delta.y = 0;
    if (delta == Point())
        return false;

    const Point from = m_motion.active && m_motion.kind != MotionKind::Zoom
                           ? Point(m_motion.x.finalPosition(), m_motion.y.finalPosition())
                           : contentOffset();
    if (m_pagingEnabled) {
        // A notch is a page, and ends like a swipe would.
        const Size page = bounds().size;
        Point target = from;
        if (delta.x != 0 && page.width > 0)
            target.x = (std::round(from.x / page.width) + (delta.x > 0 ? 1 : -1)) * page.width;
        if (delta.y != 0 && page.height > 0)
            target.y = (std::round(from.y / page.height) + (delta.y > 0 ? 1 : -1)) * page.height;
        target = clampedOffset(target);
        if (target == clampedOffset(from))
            return false;
        Motion m;
        m.kind = MotionKind::Deceleration;
        m.x = ScrollAxisMotion::easeTo(contentOffset().x, target.x, 0, ScrollAxisMotion::Curve::EaseOut, 0.3);
        m.y = ScrollAxisMotion::easeTo(contentOffset().y, target.y, 0, ScrollAxisMotion::Curve::EaseOut, 0.3);
        startMotion(std::move(m));
        return true;
    }
    const Point target = clampedOffset(from + delta);
    if (target == contentOffset() && !m_motion.active)
        return false;
    stopMotion(false);
    showIndicators();
    applyContentOffset(target);
    scheduleIndicatorFade();
    return true;
}

// --- Layout, indicators -------------------------------------------------------------------

void ScrollView::layoutSubviews()
{
    placeRefreshComponents();
    updateIndicators();
}

void ScrollView::showIndicators()
{
    m_indicatorFade.stop();
    const bool vertical = m_showsVerticalIndicator && canScrollVertically()
                          && m_contentSize.height > 0;
    const bool horizontal = m_showsHorizontalIndicator && canScrollHorizontally()
                            && m_contentSize.width > 0;
    if (vertical && !m_verticalIndicator) {
        m_verticalIndicator = new ScrollIndicator(ScrollIndicator::Axis::Vertical);
        addSubview(m_verticalIndicator);
    }
    if (horizontal && !m_horizontalIndicator) {
        m_horizontalIndicator = new ScrollIndicator(ScrollIndicator::Axis::Horizontal);
        addSubview(m_horizontalIndicator);
    }
    for (auto [indicator, shown] : {std::pair{m_verticalIndicator, vertical}, std::pair{m_horizontalIndicator, horizontal}}) {
        if (!indicator)
            continue;
        indicator->setHidden(!shown);
        if (!shown)
            continue;
        Animation::performWithoutAnimation([indicator = indicator] { indicator->setAlpha(1); });
        if (subviews().back() != indicator)
            bringSubviewToFront(indicator);
    }
    updateIndicators();
}

void ScrollView::scheduleIndicatorFade()
{
    if (m_dragging || m_motion.active)
        return;
    m_indicatorFade.start();
}

void ScrollView::updateIndicators()
{
    const Rect visible = bounds();
    const Rect track = visible.inset(m_indicatorInsets);
    if (m_verticalIndicator && !m_verticalIndicator->isHidden()) {
        Rect t = track;
        if (m_horizontalIndicator && !m_horizontalIndicator->isHidden())
            t.size.height -= ScrollIndicator::EdgeGap + ScrollIndicator::Thickness;
        t = t.insetBy(0, ScrollIndicator::EdgeGap);
        m_verticalIndicator->setFrame(ScrollIndicator::barFrame(
            ScrollIndicator::Axis::Vertical, t, -m_contentInset.top,
            m_contentSize.height + m_contentInset.top + m_contentInset.bottom, visible.height(), visible.y()));
    }
    if (m_horizontalIndicator && !m_horizontalIndicator->isHidden()) {
        Rect t = track;
        if (m_verticalIndicator && !m_verticalIndicator->isHidden())
            t.size.width -= ScrollIndicator::EdgeGap + ScrollIndicator::Thickness;
        t = t.insetBy(ScrollIndicator::EdgeGap, 0);
        m_horizontalIndicator->setFrame(ScrollIndicator::barFrame(
            ScrollIndicator::Axis::Horizontal, t, -m_contentInset.left,
            m_contentSize.width + m_contentInset.left + m_contentInset.right, visible.width(), visible.x()));
    }
}

// --- Refresh slots ---------------------------------------------------------------------------

RefreshComponent *ScrollView::refreshHeader() const
{
    return m_refreshHeader;
}

RefreshComponent *ScrollView::refreshFooter() const
{
    return m_refreshFooter;
}

void ScrollView::setRefreshHeader(RefreshComponent *header)
{
    setRefreshSlot(m_refreshHeader, header);
}

void ScrollView::setRefreshFooter(RefreshComponent *footer)
{
    setRefreshSlot(m_refreshFooter, footer);
}

void ScrollView::setRefreshSlot(QPointer<RefreshComponent> &slot, RefreshComponent *component)
{
    if (slot == component)
        return;
    if (RefreshComponent *old = slot) {
        slot = nullptr;
        old->detachFromScrollView();
        // Later: the slot may be emptied from inside the component's own action.
        old->deleteLater();
    }
    if (!component)
        return;
    if (component->scrollView() && component->scrollView() != this) {
        ScrollView *other = component->scrollView();
        if (other->m_refreshHeader == component)
            other->m_refreshHeader = nullptr;
        if (other->m_refreshFooter == component)
            other->m_refreshFooter = nullptr;
        component->detachFromScrollView();
    }
    slot = component;
    // Pulling needs room to bounce even when the content is short.
    if (&slot == &m_refreshHeader)
        setAlwaysBounceVertical(true);
    insertSubviewAtIndex(component, 0);
    component->attachToScrollView(this);
    placeRefreshComponents();
}

void ScrollView::placeRefreshComponents()
{
    for (RefreshComponent *c : {m_refreshHeader.data(), m_refreshFooter.data()})
        if (c)
            c->placeInScrollView();
}

void ScrollView::refreshContentSizeChanged()
{
    QPointer<RefreshComponent> header = m_refreshHeader, footer = m_refreshFooter;
    if (header)
        header->scrollViewContentSizeDidChange();
    if (footer)
        footer->scrollViewContentSizeDidChange();
}

void ScrollView::refreshOffsetChanged()
{
    QPointer<RefreshComponent> header = m_refreshHeader, footer = m_refreshFooter;
    if (header)
        header->scrollViewContentOffsetDidChange();
    if (footer)
        footer->scrollViewContentOffsetDidChange();
}

void ScrollView::refreshPanStateChanged()
{
    QPointer<RefreshComponent> header = m_refreshHeader, footer = m_refreshFooter;
    if (header)
        header->scrollViewPanStateDidChange();
    if (footer)
        footer->scrollViewPanStateDidChange();
}

} // namespace ui
