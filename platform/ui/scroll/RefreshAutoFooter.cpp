#include "ui/scroll/RefreshAutoFooter.h"

#include "ui/PanGestureRecognizer.h"
#include "ui/scroll/ScrollView.h"

namespace ui {

RefreshAutoFooter::RefreshAutoFooter(Action action)
    : RefreshFooter(std::move(action))
{
}

RefreshAutoFooter::~RefreshAutoFooter() = default;

void RefreshAutoFooter::syncInset(ScrollView *sv, bool wanted)
{
    if (!sv)
        return;
    const double want = wanted ? frame().height() : 0;
    if (want == m_insetAdded)
        return;
    EdgeInsets inset = sv->contentInset();
    inset.bottom += want - m_insetAdded;
    m_insetAdded = want;
    sv->setContentInset(inset);
}

void RefreshAutoFooter::scrollViewDidChange(ScrollView *previous)
{
    syncInset(previous, false);
    syncInset(scrollView(), !isHidden());
}

void RefreshAutoFooter::hiddenStateDidChange()
{
    syncInset(scrollView(), !isHidden());
    if (isHidden())
        settleScrollView();
}

void RefreshAutoFooter::scrollViewContentSizeDidChange()
{
    RefreshFooter::scrollViewContentSizeDidChange();
    syncInset(scrollView(), !isHidden());
}

void RefreshAutoFooter::scrollViewContentOffsetDidChange()
{
    ScrollView *sv = scrollView();
    if (!sv)
        return;
    syncInset(sv, !isHidden());
    if (state() != State::Idle || !m_automaticallyRefresh || isHidden())
        return;
    const double contentHeight = sv->contentSize().height;
    if (contentHeight <= 0)
        return;
    const EdgeInsets inset = sv->contentInset();
    const double viewHeight = sv->bounds().height();
    if (inset.top + contentHeight <= viewHeight)
        return; // short content starts on release instead
    const double h = frame().height();
    const double trigger = contentHeight - viewHeight + inset.bottom - h + h * m_triggerPercent;
    if (sv->contentOffset().y >= trigger - 1e-6)
        beginRefreshing();
}

void RefreshAutoFooter::scrollViewPanStateDidChange()
{
    ScrollView *sv = scrollView();
    if (!sv || state() != State::Idle || !m_automaticallyRefresh || isHidden())
        return;
    if (sv->panGestureRecognizer()->state() != GestureRecognizer::State::Ended)
        return;
    const EdgeInsets inset = sv->contentInset();
    const double contentHeight = sv->contentSize().height;
    const double viewHeight = sv->bounds().height();
    const double offsetY = sv->contentOffset().y;
    if (inset.top + contentHeight <= viewHeight) {
        // All of the content is in view: a drag upwards asks for more.
        if (offsetY >= -inset.top + 1e-6 && contentHeight > 0)
            beginRefreshing();
    } else if (offsetY >= contentHeight + inset.bottom - viewHeight - 1e-6) {
        beginRefreshing();
    }
}

void RefreshAutoFooter::setState(State newState)
{
    if (newState == state())
        return;
    RefreshFooter::setState(newState);
    if (newState == State::Refreshing)
        requestRefreshingAction();
}

} // namespace ui
