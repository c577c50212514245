#include "ui/scroll/RefreshHeader.h"

#include "ui/PanGestureRecognizer.h"
#include "ui/scroll/ScrollView.h"

namespace ui {

RefreshHeader::RefreshHeader(Action action)
    : RefreshComponent(std::move(action))
{
    setFrame({0, -DefaultHeight, 0, DefaultHeight});
}

Rect RefreshHeader::frameInScrollView() const
{
    const ScrollView *sv = scrollView();
    const double h = frame().height();
    return {0, -h, sv ? sv->bounds().width() : frame().width(), h};
}

void RefreshHeader::scrollViewContentOffsetDidChange()
{
    ScrollView *sv = scrollView();
    if (!sv || isRefreshing() || isHidden())
        return;
    const double height = frame().height();
    if (height <= 0)
        return;
    // Not refreshing, so the inset is the scroll view's own.
    const double restingY = -sv->contentInset().top;
    const double offsetY = sv->contentOffset().y;
    const double pulledOutY = restingY - height;
    const double percent = (restingY - offsetY) / height;
    if (offsetY >= restingY) {
        if (state() == State::Pulling)
            transition(State::Idle);
        setPullingPercent(0);
        return;
    }
    if (sv->isDragging()) {
        setPullingPercent(percent);
        if (state() == State::Idle && offsetY < pulledOutY)
            transition(State::Pulling);
        else if (state() == State::Pulling && offsetY >= pulledOutY)
            transition(State::Idle);
    } else if (state() == State::Pulling) {
        releasedWhilePulling();
    } else if (percent < 1) {
        setPullingPercent(percent);
    }
}

void RefreshHeader::scrollViewPanStateDidChange()
{
    ScrollView *sv = scrollView();
    if (!sv)
        return;
    const auto panState = sv->panGestureRecognizer()->state();
    if ((panState == GestureRecognizer::State::Ended || panState == GestureRecognizer::State::Cancelled)
        && state() == State::Pulling)
        releasedWhilePulling();
}

void RefreshHeader::releasedWhilePulling()
{
    beginRefreshing();
}

void RefreshHeader::setState(State newState)
{
    const State old = state();
    if (newState == old)
        return;
    RefreshComponent::setState(newState);
    ScrollView *sv = scrollView();
    if (!sv)
        return;
    if (newState == State::Refreshing) {
        const double height = frame().height();
        EdgeInsets inset = sv->contentInset();
        inset.top += height - m_insetAdded;
        m_insetAdded = height;
        sv->setContentInset(inset);
        // From code (no finger involved) the header comes into view by itself;
        // after a release the scroll view springs back to the new inset.
        if (!sv->isDragging() && !sv->isTracking() && !sv->isDecelerating())
            reveal({sv->contentOffset().x, -inset.top});
        requestRefreshingAction();
    } else if (old == State::Refreshing || old == State::WillRefresh) {
        giveBackInset();
        setPullingPercent(0);
    }
}

void RefreshHeader::giveBackInset()
{
    ScrollView *sv = scrollView();
    if (!sv || m_insetAdded == 0)
        return;
    EdgeInsets inset = sv->contentInset();
    inset.top -= m_insetAdded;
    m_insetAdded = 0;
    sv->setContentInset(inset);
    if (sv->isDragging() || sv->isTracking())
        return;
    // A refresh that ends while the header is still on its way into view
    // (a quick reply to a refresh begun far down the list): the way now
    // ends at the top of the content, not at the header above it.
    if (m_revealing)
        reveal({sv->contentOffset().x, -inset.top});
    else
        settleScrollView();
}

void RefreshHeader::reveal(const Point &offset)
{
    m_revealing = true;
    const quint64 generation = ++m_revealGeneration;
    QPointer<RefreshHeader> self(this);
    // Any other move of the content (a finger, a settle) ends this one; a
    // newer reveal that replaces it keeps the flag.
    scrollContentTo(offset, [self, generation](bool) {
        if (self && self->m_revealGeneration == generation)
            self->m_revealing = false;
    });
}

} // namespace ui
