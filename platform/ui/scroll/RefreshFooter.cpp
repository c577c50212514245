#include "ui/scroll/RefreshFooter.h"

#include "ui/scroll/ScrollView.h"

namespace ui {

RefreshFooter::RefreshFooter(Action action)
    : RefreshComponent(std::move(action))
{
    setFrame({0, 0, 0, DefaultHeight});
}

Rect RefreshFooter::frameInScrollView() const
{
    const ScrollView *sv = scrollView();
    const double h = frame().height();
    return {0, sv ? sv->contentSize().height : 0, sv ? sv->bounds().width() : frame().width(), h};
}

void RefreshFooter::scrollViewContentSizeDidChange()
{
    placeInScrollView();
}

void RefreshFooter::endRefreshingWithNoMoreData()
{
    transition(State::NoMoreData);
}

void RefreshFooter::resetNoMoreData()
{
    if (state() == State::NoMoreData)
        transition(State::Idle);
}

} // namespace ui
