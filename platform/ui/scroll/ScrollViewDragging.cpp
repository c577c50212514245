#include "ui/scroll/ScrollView.h"

#include "ui/PanGestureRecognizer.h"
#include "ui/PinchGestureRecognizer.h"
#include "ui/scroll/ScrollPanGestureRecognizer.h"

#include <cmath>

// The finger on the content: touch-down stops a motion, the pan drags the
// offset (with the rubber band past the edges), and the release hands over
// to a coast, a spring back or a page snap.

namespace ui {

namespace {

// Release speeds (points/s) below this count as none: a finger that stopped
// before lifting should not nudge the content.
constexpr double kMinimumReleaseVelocity = 20;

} // namespace

void ScrollView::touchDown()
{
    m_tracking = true;
    m_touchStoppedMotion = m_motion.active && m_motion.kind != MotionKind::Zoom;
    if (m_touchStoppedMotion)
        stopMotion(false);
}

void ScrollView::touchUpWithoutDrag()
{
    if (!m_tracking)
        return;
    m_tracking = false;
    // A touch that stopped a bounce or a page snap lets it finish.
    if (!m_dragging && !m_zooming && !m_motion.active)
        settleIntoRange();
}

void ScrollView::handlePan()
{
    switch (m_pan->state()) {
    case GestureRecognizer::State::Began:
        beginDrag();
        break;
    case GestureRecognizer::State::Changed:
        continueDrag();
        break;
    case GestureRecognizer::State::Ended:
        endDrag(false);
        break;
    case GestureRecognizer::State::Cancelled:
        endDrag(true);
        break;
    default:
        break;
    }
}

void ScrollView::beginDrag()
{
    if (m_zooming)
        return;
    stopMotion(false);
    m_tracking = true;
    m_dragging = true;
    m_dragStartShown = contentOffset();
    m_dragStartOffset = unconstrainedOffset(m_dragStartShown);
    // The content follows from here on, without the jump of the first few
    // points the pan needed to begin.
    m_pan->setTranslation(Point(), this);
    showIndicators();
    QPointer<ScrollView> self(this);
    if (m_delegate)
        m_delegate->scrollViewWillBeginDragging(*this);
    if (self)
        refreshPanStateChanged();
}

void ScrollView::continueDrag()
{
    if (!m_dragging)
        return;
    const Point t = m_pan->translationInView(this);
    Point target = m_dragStartOffset;
    if (canScrollHorizontally())
        target.x -= t.x;
    if (canScrollVertically())
        target.y -= t.y;
    applyContentOffset(rubberBandedOffset(target));
}

void ScrollView::endDrag(bool cancelled)
{
    if (!m_dragging)
        return;
    QPointer<ScrollView> self(this);
    m_tracking = false;
    Point velocity = cancelled ? Point() : -m_pan->velocityInView(this);
    if (!canScrollHorizontally() || std::abs(velocity.x) < kMinimumReleaseVelocity)
        velocity.x = 0;
    if (!canScrollVertically() || std::abs(velocity.y) < kMinimumReleaseVelocity)
        velocity.y = 0;

    // A refresh header that was pulled far enough widens the inset now, so
    // the content springs back to rest below it.
    refreshPanStateChanged();
    if (!self)
        return;

    const Point current = contentOffset();
    const Point min = minimumContentOffset(), max = maximumContentOffset();
    Point natural;
    if (m_pagingEnabled) {
        natural = pagingTarget(velocity, true);
    } else {
        natural = {std::clamp(projectedRestingPosition(current.x, velocity.x, m_decelerationRate), min.x, max.x),
                   std::clamp(projectedRestingPosition(current.y, velocity.y, m_decelerationRate), min.y, max.y)};
    }
    Point target = natural;
    if (m_delegate)
        m_delegate->scrollViewWillEndDragging(*this, velocity / 1000.0, target);
    if (!self)
        return;

    Motion motion;
    motion.kind = MotionKind::Deceleration;
    const bool redirected = std::abs(target.x - natural.x) > 0.5 || std::abs(target.y - natural.y) > 0.5;
    if (m_pagingEnabled || redirected) {
        motion.x = ScrollAxisMotion::easeTo(current.x, target.x, velocity.x, ScrollAxisMotion::Curve::EaseOut);
        motion.y = ScrollAxisMotion::easeTo(current.y, target.y, velocity.y, ScrollAxisMotion::Curve::EaseOut);
    } else {
        motion.x = canScrollHorizontally()
                       ? ScrollAxisMotion::decelerate(current.x, velocity.x, min.x, max.x, m_decelerationRate, m_bounces)
                       : ScrollAxisMotion::rest(current.x);
        motion.y = canScrollVertically()
                       ? ScrollAxisMotion::decelerate(current.y, velocity.y, min.y, max.y, m_decelerationRate, m_bounces)
                       : ScrollAxisMotion::rest(current.y);
    }
    const bool decelerate = motion.x.isMoving() || motion.y.isMoving();
    m_dragging = false;
    if (m_delegate)
        m_delegate->scrollViewDidEndDragging(*this, decelerate);
    if (!self)
        return;
    if (decelerate)
        startMotion(std::move(motion));
    else
        scheduleIndicatorFade();
}

Point ScrollView::rubberBandedOffset(const Point &u) const
{
    const Point min = minimumContentOffset(), max = maximumContentOffset();
    const Size b = bounds().size;
    auto axis = [this](double value, double lo, double hi, double dimension) {
        if (value < lo)
            return m_bounces ? lo - rubberBand(lo - value, dimension) : lo;
        if (value > hi)
            return m_bounces ? hi + rubberBand(value - hi, dimension) : hi;
        return value;
    };
    return {axis(u.x, min.x, max.x, b.width), axis(u.y, min.y, max.y, b.height)};
}

Point ScrollView::unconstrainedOffset(const Point &shown) const
{
    const Point min = minimumContentOffset(), max = maximumContentOffset();
    const Size b = bounds().size;
    auto axis = [this](double value, double lo, double hi, double dimension) {
        if (!m_bounces)
            return value;
        if (value < lo)
            return lo - rubberBandInverse(lo - value, dimension);
        if (value > hi)
            return hi + rubberBandInverse(value - hi, dimension);
        return value;
    };
    return {axis(shown.x, min.x, max.x, b.width), axis(shown.y, min.y, max.y, b.height)};
}

Point ScrollView::pagingTarget(const Point &velocity, bool limitToNeighbours) const
{
    const Point current = contentOffset();
    const Size page = bounds().size;
    auto axis = [&](double offset, double v, double pageLength, double start, bool scrolls) {
        if (!scrolls || pageLength <= 0)
            return offset;
        const double p = offset / pageLength;
        double target;
        if (v > PagingFlickVelocity)
            target = std::floor(p + 1e-9) + 1;
        else if (v < -PagingFlickVelocity)
            target = std::ceil(p - 1e-9) - 1;
        else
            target = std::round(p);
        if (limitToNeighbours) {
            // One swipe turns one page, however hard.
            const double startPage = std::round(start / pageLength);
            target = std::clamp(target, startPage - 1, startPage + 1);
        }
        return target * pageLength;
    };
    const Point raw{axis(current.x, velocity.x, page.width, m_dragStartShown.x, canScrollHorizontally()),
                    axis(current.y, velocity.y, page.height, m_dragStartShown.y, canScrollVertically())};
    return clampedOffset(raw);
}

bool ScrollView::settleIntoRange(MotionKind kind)
{
    const Point current = contentOffset();
    const Point target = m_pagingEnabled ? pagingTarget(Point(), false) : clampedOffset(current);
    if (std::abs(target.x - current.x) < 0.01 && std::abs(target.y - current.y) < 0.01) {
        if (target != current)
            applyContentOffset(target);
        return false;
    }
    const Point min = minimumContentOffset(), max = maximumContentOffset();
    Motion motion;
    motion.kind = kind;
    auto axis = [&](double from, double to, double lo, double hi) {
        if (from < lo || from > hi)
            return ScrollAxisMotion::decelerate(from, 0, lo, hi, m_decelerationRate, true);
        return ScrollAxisMotion::easeTo(from, to, 0, ScrollAxisMotion::Curve::EaseOut);
    };
    motion.x = axis(current.x, target.x, min.x, max.x);
    motion.y = axis(current.y, target.y, min.y, max.y);
    startMotion(std::move(motion));
    return true;
}

} // namespace ui
