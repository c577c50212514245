#include "ui/scroll/RefreshComponent.h"

#include "ui/scroll/ScrollView.h"

namespace ui {

RefreshComponent::RefreshComponent(Action action)
    : m_action(std::move(action))
{
    setBackgroundColor(QColor());
}

RefreshComponent::~RefreshComponent() = default;

ScrollView *RefreshComponent::scrollView() const
{
    return m_scrollView;
}

void RefreshComponent::setRefreshingAction(Action action)
{
    m_action = std::move(action);
    m_context = nullptr;
    m_hasContext = false;
}

void RefreshComponent::setRefreshingTarget(QObject *context, Action action)
{
    m_action = std::move(action);
    m_context = context;
    m_hasContext = context != nullptr;
}

void RefreshComponent::ensurePrepared()
{
    if (m_prepared)
        return;
    m_prepared = true;
    prepare();
}

void RefreshComponent::attachToScrollView(ScrollView *scrollView)
{
    ScrollView *previous = m_scrollView;
    m_scrollView = scrollView;
    ensurePrepared();
    scrollViewDidChange(previous);
    placeInScrollView();
    if (m_state == State::WillRefresh && window())
        transition(State::Refreshing);
}

void RefreshComponent::detachFromScrollView()
{
    ScrollView *previous = m_scrollView;
    if (!previous)
        return;
    // Give back what a refresh took (the inset) before leaving.
    if (isRefreshing())
        transition(State::Idle);
    m_scrollView = nullptr;
    scrollViewDidChange(previous);
    if (superview() == previous)
        removeFromSuperview();
}

void RefreshComponent::placeInScrollView()
{
    if (!m_scrollView)
        return;
    ensurePrepared();
    setFrame(frameInScrollView());
    setNeedsLayout();
}

void RefreshComponent::scrollContentTo(const Point &offset, std::function<void(bool)> completion)
{
    if (m_scrollView)
        m_scrollView->animateOffset(offset, ScrollView::MotionKind::Silent, std::move(completion));
}

void RefreshComponent::settleScrollView()
{
    if (m_scrollView)
        m_scrollView->settleIntoRange(ScrollView::MotionKind::Silent);
}

void RefreshComponent::layoutSubviews()
{
    ensurePrepared();
    placeSubviews();
}

void RefreshComponent::setHidden(bool hidden)
{
    if (hidden == isHidden())
        return;
    View::setHidden(hidden);
    hiddenStateDidChange();
}

bool RefreshComponent::isRefreshing() const
{
    return m_state == State::Refreshing || m_state == State::WillRefresh;
}

void RefreshComponent::setState(State state)
{
    ensurePrepared();
    if (state == m_state)
        return;
    m_state = state;
    applyAutomaticAlpha();
    setNeedsLayout();
}

void RefreshComponent::transition(State state)
{
    if (state == m_state)
        return;
    QPointer<RefreshComponent> self(this);
    setState(state);
    if (self && m_actionPending) {
        m_actionPending = false;
        runRefreshingAction();
    }
}

void RefreshComponent::runRefreshingAction()
{
    if (m_hasContext && !m_context)
        return;
    if (m_action) {
        // The action may replace itself or delete this component.
        const Action action = m_action;
        action();
    }
}

void RefreshComponent::beginRefreshing()
{
    ensurePrepared();
    if (m_state == State::Refreshing)
        return;
    QPointer<RefreshComponent> self(this);
    transition(State::WillRefresh);
    if (self && m_scrollView && window())
        transition(State::Refreshing);
}

void RefreshComponent::endRefreshing()
{
    transition(State::Idle);
}

void RefreshComponent::didMoveToWindow()
{
    if (m_state == State::WillRefresh && m_scrollView && window())
        transition(State::Refreshing);
}

void RefreshComponent::setPullingPercent(double percent)
{
    m_pullingPercent = percent;
    applyAutomaticAlpha();
}

void RefreshComponent::setAutomaticallyChangesAlpha(bool on)
{
    m_autoAlpha = on;
    applyAutomaticAlpha();
}

void RefreshComponent::applyAutomaticAlpha()
{
    if (!m_autoAlpha)
        return;
    setAlpha(isRefreshing() ? 1.0 : std::clamp(m_pullingPercent, 0.0, 1.0));
}

} // namespace ui
