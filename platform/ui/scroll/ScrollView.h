#pragma once

#include "ui/Animation.h"
#include "ui/View.h"
#include "ui/scroll/ScrollAxisMotion.h"
#include "ui/scroll/ScrollViewDelegate.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

namespace ui {

class PanGestureRecognizer;
class PinchGestureRecognizer;
class RefreshComponent;
class ScrollIndicator;
class ScrollPanGestureRecognizer;

// A view whose content is larger than itself and moves under the finger: the
// base of tables and grids, pagers and zoomable pictures. The content offset
// is the bounds origin (subviews live in content coordinates); the content
// size and inset bound where the offset may rest.
//
// The finger drags the content (with a rubber band past the edges when
// bouncing), and a release coasts with friction, springs back at the edges,
// or snaps to a page. The wheel scrolls at once. Zooming scales the
// delegate's view for zooming by pinch (or Ctrl+wheel) or by code.
// Coasting, springs and animated moves run on a frame timer and, like view
// animations, end at once when Animation::setCompleteImmediately(true) is on
// (tests), with every delegate call made in its usual order.
class ScrollView : public View {
    Q_OBJECT

public:
    explicit ScrollView(const Rect &frame = Rect());
    ~ScrollView() override;

    // --- Content ------------------------------------------------------------
    Size contentSize() const { return m_contentSize; }
    void setContentSize(const Size &size);
    Point contentOffset() const { return bounds().origin; }
    // Stops any motion and moves at once (didScroll follows when it changed).
    void setContentOffset(const Point &offset);
    // Animated: moves over a short ease (didScroll on every frame) and ends
    // with didEndScrollingAnimation, then the completion (finished = false
    // when a touch or another move interrupted it). Without animation, as
    // above, and the completion runs at once.
    void setContentOffset(const Point &offset, bool animated, Animation::Completion completion = {});
    EdgeInsets contentInset() const { return m_contentInset; }
    // Widens the range the offset may rest in; the offset itself stays.
    void setContentInset(const EdgeInsets &inset);
    EdgeInsets scrollIndicatorInsets() const { return m_indicatorInsets; }
    void setScrollIndicatorInsets(const EdgeInsets &inset);

    // The offsets the content rests between (the minimum is -inset; the
    // maximum never goes below it).
    Point minimumContentOffset() const;
    Point maximumContentOffset() const;
    // Scrolls the least distance that shows `rect` (content coordinates).
    void scrollRectToVisible(const Rect &rect, bool animated);

    // --- Behaviour ----------------------------------------------------------
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool on);
    // Rests only on multiples of the bounds size.
    bool isPagingEnabled() const { return m_pagingEnabled; }
    void setPagingEnabled(bool on) { m_pagingEnabled = on; }
    // Past the edges: a rubber band while dragging and a spring back after;
    // without it the content stops at the edges.
    bool bounces() const { return m_bounces; }
    void setBounces(bool on) { m_bounces = on; }
    // Drag (and bounce) along an axis even when the content fits.
    bool alwaysBounceVertical() const { return m_alwaysBounceVertical; }
    void setAlwaysBounceVertical(bool on) { m_alwaysBounceVertical = on; }
    bool alwaysBounceHorizontal() const { return m_alwaysBounceHorizontal; }
    void setAlwaysBounceHorizontal(bool on) { m_alwaysBounceHorizontal = on; }
    // Friction per millisecond (DecelerationRateNormal or DecelerationRateFast).
    double decelerationRate() const { return m_decelerationRate; }
    void setDecelerationRate(double rate);
    bool showsVerticalScrollIndicator() const { return m_showsVerticalIndicator; }
    void setShowsVerticalScrollIndicator(bool on);
    bool showsHorizontalScrollIndicator() const { return m_showsHorizontalIndicator; }
    void setShowsHorizontalScrollIndicator(bool on);

    // Scrolls to the top (offset y = -inset top) when scrollsToTop is on and
    // the delegate agrees; answers whether it scrolled. The host's status-bar
    // tap calls it on the key window's scroll view.
    bool scrollsToTop() const { return m_scrollsToTop; }
    void setScrollsToTop(bool on) { m_scrollsToTop = on; }
    bool scrollToTop(bool animated = true);

    // --- State ----------------------------------------------------------------
    // A finger is down on the content (it may not have moved yet).
    bool isTracking() const { return m_tracking; }
    // The finger has moved the content and is still down.
    bool isDragging() const { return m_dragging; }
    // Coasting, springing back or snapping after a release.
    bool isDecelerating() const { return m_decelerating; }
    // Any motion on the frame timer (including animated moves from code).
    bool isScrollAnimating() const { return m_motion.active; }
    bool isZooming() const { return m_zooming; }
    bool isZoomBouncing() const { return m_zoomBouncing; }

    // --- Zoom -----------------------------------------------------------------
    // The delegate's viewForZoomingInScrollView is the view that scales;
    // zooming needs one and a maximum above the minimum.
    double minimumZoomScale() const { return m_minimumZoomScale; }
    void setMinimumZoomScale(double scale);
    double maximumZoomScale() const { return m_maximumZoomScale; }
    void setMaximumZoomScale(double scale);
    double zoomScale() const { return m_zoomScale; }
    // Scales around the centre of what is visible, clamped to the range.
    void setZoomScale(double scale, bool animated = false);
    // Zooms so that `rect` (zoom view coordinates) fills the view as far as
    // the scale range allows, centred.
    void zoomToRect(const Rect &rect, bool animated);
    // A pinch may go past the range and springs back on release.
    bool bouncesZoom() const { return m_bouncesZoom; }
    void setBouncesZoom(bool on) { m_bouncesZoom = on; }

    // --- Delegate and recognisers -------------------------------------------------
    // Not owned; clear it before the delegate dies.
    ScrollViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(ScrollViewDelegate *delegate) { m_delegate = delegate; }
    PanGestureRecognizer *panGestureRecognizer() const;
    PinchGestureRecognizer *pinchGestureRecognizer() const { return m_pinch; }

    // --- Pull to refresh -------------------------------------------------------------
    // The header sits above the content, the footer below it. Setting one
    // replaces (and deletes) the one in the slot; null empties it.
    RefreshComponent *refreshHeader() const;
    void setRefreshHeader(RefreshComponent *header);
    RefreshComponent *refreshFooter() const;
    void setRefreshFooter(RefreshComponent *footer);

    // Points one wheel notch scrolls.
    static constexpr double WheelNotchPoints = 40;
    // Release speed (points/s) below which a paging view stays on the nearest page.
    static constexpr double PagingFlickVelocity = 250;

    bool handleWheel(const QWheelEvent &event, const Point &location) override;
    bool gestureRecognizerShouldBegin(GestureRecognizer &recognizer) override;
    void layoutSubviews() override;

    // The last touch-down stopped a motion: the touch only stops the content
    // (lists do not select on it).
    bool touchStoppedScrolling() const { return m_touchStoppedMotion; }

signals:
    // After every change of the content size (a table's after each reload or
    // row update), once the subclass's own hook has run: views that place
    // native content around a scroll view's content follow it here.
    void contentSizeChanged(ui::Size size);

protected:
    // Lists place their content for the new offset; runs before the delegate
    // hears didScroll.
    virtual void contentOffsetDidChange() {}
    virtual void contentSizeDidChange() {}
    // Moves the content without stopping a motion (the frame timer, drags).
    void applyContentOffset(const Point &offset);
    // Which axes the finger may move.
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;

private:
    friend class ScrollPanGestureRecognizer;
    friend class RefreshComponent;

    enum class MotionKind { Deceleration, Animation, Silent, Zoom };
    struct Motion {
        bool active = false;
        MotionKind kind = MotionKind::Animation;
        ScrollAxisMotion x = ScrollAxisMotion::rest(0);
        ScrollAxisMotion y = ScrollAxisMotion::rest(0);
        double duration = 0;
        QElapsedTimer clock;
        Animation::Completion completion;
        bool scrollToTop = false;
        // Zoom animations
        double zoomFrom = 1, zoomTo = 1;
        Point offsetFrom, offsetTo;
        bool endsZoomBounce = false;
    };

    // Touch and drag (ScrollViewDragging.cpp)
    void touchDown();
    void touchUpWithoutDrag();
    void handlePan();
    void beginDrag();
    void continueDrag();
    void endDrag(bool cancelled);
    Point rubberBandedOffset(const Point &unconstrained) const;
    Point unconstrainedOffset(const Point &shown) const;
    Point pagingTarget(const Point &velocity, bool limitToNeighbours) const;
    Point clampedOffset(const Point &offset) const;
    // Springs or eases back into the resting range (and onto a page).
    bool settleIntoRange(MotionKind kind = MotionKind::Deceleration);

    // Motion on the frame timer
    void startMotion(Motion motion);
    void stopMotion(bool finished);
    void tick();
    void finishMotion();
    void animateOffset(const Point &target, MotionKind kind, Animation::Completion completion, bool toTop = false);

    // Zoom (ScrollViewZoom.cpp)
    View *zoomView() const;
    void handlePinch();
    void applyZoom(double scale, const Point &offset);
    void animateZoom(double scale, const Point &offset, bool bounce);
    Point offsetForZoom(double scale, const Point &contentAnchor, const Point &viewportPoint) const;
    void endZoom();

    // Indicators and refresh components
    void updateIndicators();
    void showIndicators();
    void scheduleIndicatorFade();
    void placeRefreshComponents();
    void refreshContentSizeChanged();
    void refreshOffsetChanged();
    void refreshPanStateChanged();
    void setRefreshSlot(QPointer<RefreshComponent> &slot, RefreshComponent *component);

    Size m_contentSize;
    EdgeInsets m_contentInset;
    EdgeInsets m_indicatorInsets;
    bool m_scrollEnabled = true;
    bool m_pagingEnabled = false;
    bool m_bounces = true;
    bool m_alwaysBounceVertical = false;
    bool m_alwaysBounceHorizontal = false;
    double m_decelerationRate = DecelerationRateNormal;
    bool m_showsVerticalIndicator = true;
    bool m_showsHorizontalIndicator = true;
    bool m_scrollsToTop = true;

    bool m_tracking = false;
    bool m_dragging = false;
    bool m_decelerating = false;
    bool m_touchStoppedMotion = false;
    Point m_dragStartOffset;   // unconstrained offset at the start of the drag
    Point m_dragStartShown;

    double m_minimumZoomScale = 1;
    double m_maximumZoomScale = 1;
    double m_zoomScale = 1;
    bool m_bouncesZoom = true;
    bool m_zooming = false;
    bool m_zoomBouncing = false;
    double m_pinchStartScale = 1;
    Point m_pinchAnchor;       // zoom view coordinates, unscaled
    QPointer<View> m_zoomingView;

    ScrollViewDelegate *m_delegate = nullptr;
    ScrollPanGestureRecognizer *m_pan = nullptr;
    PinchGestureRecognizer *m_pinch = nullptr;

    Motion m_motion;
    QTimer m_ticker;

    ScrollIndicator *m_verticalIndicator = nullptr;
    ScrollIndicator *m_horizontalIndicator = nullptr;
    QTimer m_indicatorFade;

    QPointer<RefreshComponent> m_refreshHeader;
    QPointer<RefreshComponent> m_refreshFooter;
};

} // namespace ui
