#pragma once

#include "ui/View.h"

#include <QPointer>

#include <functional>

namespace ui {

class ScrollView;

// Something a scroll view shows at an end of its content to refresh it:
// the base of pull-to-refresh headers and load-more footers. A component
// sits in a slot of its scroll view (ScrollView::setRefreshHeader/Footer),
// follows the offset, the content size and the finger, and moves through
// its states; entering Refreshing runs the refreshing action.
//
// beginRefreshing() always passes through WillRefresh: a component on
// screen goes straight on to Refreshing, one not yet in a window waits there
// until it is. endRefreshing() returns to Idle from any state.
//
// Subclasses style themselves in hooks: prepare() once (create subviews, set
// the height), placeSubviews() after every layout, and setState() /
// setPullingPercent() overrides that call the base first.
class RefreshComponent : public View {
    Q_OBJECT

public:
    enum class State { Idle, Pulling, Refreshing, WillRefresh, NoMoreData };
    using Action = std::function<void()>;

    explicit RefreshComponent(Action action = {});
    ~RefreshComponent() override;

    // The refreshing action: a function, or one bound to a receiver's
    // lifetime (it is dropped when `context` is destroyed).
    void setRefreshingAction(Action action);
    void setRefreshingTarget(QObject *context, Action action);

    void beginRefreshing();
    void endRefreshing();
    // Refreshing or about to (WillRefresh).
    bool isRefreshing() const;

    State state() const { return m_state; }
    // Overrides call the base first; the same state again changes nothing.
    virtual void setState(State state);

    // How far the header is pulled out, 1 when fully out (it may go past 1).
    double pullingPercent() const { return m_pullingPercent; }
    virtual void setPullingPercent(double percent);
    // The component fades in with the pull (opaque while refreshing).
    bool automaticallyChangesAlpha() const { return m_autoAlpha; }
    void setAutomaticallyChangesAlpha(bool on);

    ScrollView *scrollView() const;

    // Hiding a footer also gives back the room it takes below the content.
    void setHidden(bool hidden);

    void layoutSubviews() override;

protected:
    // Runs once, before the component is first placed or changes state.
    virtual void prepare() {}
    // Lays out the subviews after the component's frame is set.
    virtual void placeSubviews() {}
    // The scroll view moved, its content size changed, or its pan changed
    // state (began, ended...).
    virtual void scrollViewContentOffsetDidChange() {}
    virtual void scrollViewContentSizeDidChange() {}
    virtual void scrollViewPanStateDidChange() {}
    // Where the component sits in the scroll view's content coordinates.
    virtual Rect frameInScrollView() const = 0;
    virtual void hiddenStateDidChange() {}
    // The component joined (non-null) or left its scroll view.
    virtual void scrollViewDidChange(ScrollView *previous) {}

    // setState(Refreshing) overrides call this; the action then runs once the
    // state change (with every override's restyling) is complete.
    void requestRefreshingAction() { m_actionPending = true; }
    // Moves to a state from inside the component: runs the action if asked.
    void transition(State state);
    void ensurePrepared();
    void placeInScrollView();
    // Moves the scroll view's content without telling its delegate that an
    // animation ended (inset changes of a refresh are not the owner's moves);
    // the completion hears whether the move ran to its end.
    void scrollContentTo(const Point &offset, std::function<void(bool)> completion = {});
    // Brings the content back inside its resting range the same way.
    void settleScrollView();

    void didMoveToWindow() override;

private:
    friend class ScrollView;

    void attachToScrollView(ScrollView *scrollView);
    void detachFromScrollView();
    void applyAutomaticAlpha();
    void runRefreshingAction();

    QPointer<ScrollView> m_scrollView;
    State m_state = State::Idle;
    double m_pullingPercent = 0;
    bool m_autoAlpha = false;
    bool m_prepared = false;
    bool m_actionPending = false;
    Action m_action;
    QPointer<QObject> m_context;
    bool m_hasContext = false;
};

} // namespace ui
