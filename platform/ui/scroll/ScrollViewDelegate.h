#pragma once

#include "ui/Geometry.h"

#include <functional>

namespace ui {

class ScrollView;
class View;

// What a scroll view tells its delegate while it moves. Every message has a
// no-op default, so a delegate overrides only what it follows.
//
// A drag that the finger releases with speed runs, in order:
//   willBeginDragging, didScroll..., willEndDragging (velocity, target),
//   didEndDragging (willDecelerate = true), willBeginDecelerating,
//   didScroll..., didEndDecelerating.
// A release without speed inside the content ends with didEndDragging(false).
// Offsets moved from code with animation end with didEndScrollingAnimation.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;

    virtual void scrollViewDidScroll(ScrollView &scrollView) {}
    virtual void scrollViewWillBeginDragging(ScrollView &scrollView) {}
    // `velocity` is in points per millisecond, as the platform reports it
    // (positive when the offset grows). `targetContentOffset` is where the
    // motion will come to rest; the delegate may move it.
    virtual void scrollViewWillEndDragging(ScrollView &scrollView, const Point &velocity, Point &targetContentOffset) {}
    virtual void scrollViewDidEndDragging(ScrollView &scrollView, bool willDecelerate) {}
    virtual void scrollViewWillBeginDecelerating(ScrollView &scrollView) {}
    virtual void scrollViewDidEndDecelerating(ScrollView &scrollView) {}
    virtual void scrollViewDidEndScrollingAnimation(ScrollView &scrollView) {}
    // Asked before scrolling to the top on a status-bar tap; true allows it.
    virtual bool scrollViewShouldScrollToTop(ScrollView &scrollView) { return true; }
    virtual void scrollViewDidScrollToTop(ScrollView &scrollView) {}

    // Zooming: the view that zooms (null: the scroll view does not zoom).
    virtual View *viewForZoomingInScrollView(ScrollView &scrollView) { return nullptr; }
    virtual void scrollViewWillBeginZooming(ScrollView &scrollView, View *view) {}
    virtual void scrollViewDidZoom(ScrollView &scrollView) {}
    virtual void scrollViewDidEndZooming(ScrollView &scrollView, View *view, double scale) {}
};

// A delegate made of functions, for owners that would rather not subclass.
// Unset functions do nothing (viewForZooming answers null, shouldScrollToTop
// answers true).
class ScrollViewCallbacks : public ScrollViewDelegate {
public:
    std::function<void(ScrollView &)> didScroll;
    std::function<void(ScrollView &)> willBeginDragging;
    std::function<void(ScrollView &, const Point &velocity, Point &targetContentOffset)> willEndDragging;
    std::function<void(ScrollView &, bool willDecelerate)> didEndDragging;
    std::function<void(ScrollView &)> willBeginDecelerating;
    std::function<void(ScrollView &)> didEndDecelerating;
    std::function<void(ScrollView &)> didEndScrollingAnimation;
    std::function<bool(ScrollView &)> shouldScrollToTop;
    std::function<void(ScrollView &)> didScrollToTop;
    std::function<View *(ScrollView &)> viewForZooming;
    std::function<void(ScrollView &, View *)> willBeginZooming;
    std::function<void(ScrollView &)> didZoom;
    std::function<void(ScrollView &, View *, double scale)> didEndZooming;

    void scrollViewDidScroll(ScrollView &s) override { call(didScroll, s); }
    void scrollViewWillBeginDragging(ScrollView &s) override { call(willBeginDragging, s); }
    void scrollViewWillEndDragging(ScrollView &s, const Point &velocity, Point &target) override
    {
        if (willEndDragging)
            willEndDragging(s, velocity, target);
    }
    void scrollViewDidEndDragging(ScrollView &s, bool decelerate) override
    {
        if (didEndDragging)
            didEndDragging(s, decelerate);
    }
    void scrollViewWillBeginDecelerating(ScrollView &s) override { call(willBeginDecelerating, s); }
    void scrollViewDidEndDecelerating(ScrollView &s) override { call(didEndDecelerating, s); }
    void scrollViewDidEndScrollingAnimation(ScrollView &s) override { call(didEndScrollingAnimation, s); }
    bool scrollViewShouldScrollToTop(ScrollView &s) override { return shouldScrollToTop ? shouldScrollToTop(s) : true; }
    void scrollViewDidScrollToTop(ScrollView &s) override { call(didScrollToTop, s); }
    View *viewForZoomingInScrollView(ScrollView &s) override { return viewForZooming ? viewForZooming(s) : nullptr; }
    void scrollViewWillBeginZooming(ScrollView &s, View *v) override
    {
        if (willBeginZooming)
            willBeginZooming(s, v);
    }
    void scrollViewDidZoom(ScrollView &s) override { call(didZoom, s); }
    void scrollViewDidEndZooming(ScrollView &s, View *v, double scale) override
    {
        if (didEndZooming)
            didEndZooming(s, v, scale);
    }

private:
    static void call(const std::function<void(ScrollView &)> &f, ScrollView &s)
    {
        if (f)
            f(s);
    }
};

} // namespace ui
