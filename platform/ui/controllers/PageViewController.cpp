#include "ui/controllers/PageViewController.h"

#include "ui/controllers/PageScrollView.h"

#include <algorithm>
#include <cmath>

namespace ui {

PageViewController::PageViewController() = default;

PageViewController::~PageViewController()
{
    if (m_scroll)
        m_scroll->setDelegate(nullptr);
}

void PageViewController::loadView()
{
    ViewController::loadView();
    m_scroll = new PageScrollView(view()->bounds());
    m_scroll->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    m_scroll->setPagingEnabled(true);
    m_scroll->setShowsHorizontalScrollIndicator(false);
    m_scroll->setDelegate(this);
    m_scroll->setLayoutHook([this] {
        // Only a new size re-places the pages: a layout during a swipe must
        // not pull the offset back.
        if (m_scroll->bounds().width() != m_pageWidth && !m_swiping)
            layoutPages();
    });
    view()->insertSubviewAtIndex(m_scroll, 0);
}

PageScrollView *PageViewController::scrollView()
{
    view();
    return m_scroll;
}

std::vector<ViewController *> PageViewController::viewControllers() const
{
    if (!m_current)
        return {};
    return {m_current.data()};
}

void PageViewController::setViewControllers(const std::vector<ViewController *> &controllers,
                                            PageViewControllerNavigationDirection direction, bool animated,
                                            SetCompletion completion)
{
    view();
    ViewController *page = controllers.empty() ? nullptr : controllers.front();
    if (!animated || !page || !m_current || page == m_current) {
        showPage(page);
        if (completion)
            completion(true);
        return;
    }
    // The new page goes beside the current one on the side it comes from,
    // and the pager slides to it.
    const bool forward = direction == PageViewControllerNavigationDirection::Forward;
    for (const QPointer<ViewController> &slot : m_slots) {
        if (slot && slot != m_current)
            release(slot);
    }
    adopt(page);
    m_slots = forward ? std::vector<QPointer<ViewController>>{m_current, page}
                      : std::vector<QPointer<ViewController>>{page, m_current};
    const double width = m_scroll->bounds().width();
    const double height = m_scroll->bounds().height();
    for (size_t i = 0; i < m_slots.size(); ++i)
        m_slots[i]->view()->setFrame(Rect(double(i) * width, 0, width, height));
    m_scroll->setContentSize({width * 2, height});
    m_scroll->setContentOffset({forward ? 0 : width, 0});
    m_scroll->setContentOffset({forward ? width : 0, 0}, true,
                               [this, page = QPointer<ViewController>(page), completion](bool finished) {
                                   showPage(page);
                                   if (completion)
                                       completion(finished);
                               });
}

void PageViewController::showPage(ViewController *page)
{
    changeCurrent(page, [this, page] {
        if (m_current && m_current != page)
            release(m_current);
        m_current = page;
        if (page)
            adopt(page);
        layoutPages();
    });
}

void PageViewController::changeCurrent(ViewController *page, const std::function<void()> &move)
{
    const QPointer<ViewController> previous = m_current;
    const QPointer<ViewController> next = page;
    const bool switching = previous != next && isVisible();
    if (switching && previous)
        previous->beginAppearanceTransition(false, false);
    if (switching && next)
        next->beginAppearanceTransition(true, false);
    move();
    if (switching && previous)
        previous->endAppearanceTransition();
    if (switching && next)
        next->endAppearanceTransition();
}

void PageViewController::forwardAppearanceBegin(bool appearing, bool animated)
{
    if (m_current)
        m_current->beginAppearanceTransition(appearing, animated);
}

void PageViewController::forwardAppearanceEnd()
{
    if (m_current)
        m_current->endAppearanceTransition();
}

void PageViewController::adopt(ViewController *page)
{
    if (page->parentViewController() != this)
        addChildViewController(page);
    if (page->view()->superview() != m_scroll)
        m_scroll->addSubview(page->view());
    page->didMoveToParentViewController(this);
}

void PageViewController::release(ViewController *page)
{
    if (!page || page->parentViewController() != this)
        return;
    page->willMoveToParentViewController(nullptr);
    page->view()->removeFromSuperview();
    page->removeFromParentViewController();
    page->setParent(this);
}

void PageViewController::layoutPages()
{
    const double width = m_scroll->bounds().width();
    const double height = m_scroll->bounds().height();
    m_pageWidth = width;
    ViewController *before = nullptr;
    ViewController *after = nullptr;
    if (m_current && m_dataSource) {
        before = m_dataSource->pageViewControllerBefore(*this, m_current);
        after = m_dataSource->pageViewControllerAfter(*this, m_current);
    }
    for (const QPointer<ViewController> &slot : m_slots) {
        if (slot && slot != m_current && slot != before && slot != after)
            release(slot);
    }
    m_slots.clear();
    for (ViewController *page : {before, m_current.data(), after}) {
        if (!page)
            continue;
        adopt(page);
        page->view()->setFrame(Rect(double(m_slots.size()) * width, 0, width, height));
        m_slots.emplace_back(page);
    }
    m_scroll->setContentSize({width * double(m_slots.size()), height});
    m_restOffsetX = before ? width : 0;
    m_scroll->setContentOffset({m_restOffsetX, 0});
}

void PageViewController::scrollViewWillBeginDragging(ScrollView &)
{
    m_swiping = true;
    m_swipeAnnounced = false;
}

void PageViewController::scrollViewDidScroll(ScrollView &)
{
    if (!m_swiping || m_swipeAnnounced || !m_current)
        return;
    const double moved = m_scroll->contentOffset().x - m_restOffsetX;
    if (moved == 0)
        return;
    // The slot beside the current one on the side the finger pulls towards;
    // pulling towards a side without a page announces nothing (yet).
    const auto at = std::find(m_slots.begin(), m_slots.end(), m_current);
    if (at == m_slots.end())
        return;
    const long index = long(at - m_slots.begin()) + (moved > 0 ? 1 : -1);
    if (index < 0 || size_t(index) >= m_slots.size() || !m_slots[size_t(index)])
        return;
    m_swipeAnnounced = true;
    if (m_delegate)
        m_delegate->pageViewControllerWillTransitionTo(*this, {m_slots[size_t(index)].data()});
}

void PageViewController::scrollViewDidEndDragging(ScrollView &, bool willDecelerate)
{
    if (!willDecelerate)
        swipeSettled();
}

void PageViewController::scrollViewDidEndDecelerating(ScrollView &)
{
    swipeSettled();
}

void PageViewController::swipeSettled()
{
    if (!m_swiping)
        return;
    m_swiping = false;
    m_swipeAnnounced = false;
    const double width = m_scroll->bounds().width();
    const size_t slot =
        width > 0 ? size_t(std::clamp(std::lround(m_scroll->contentOffset().x / width), 0L, long(m_slots.size()) - 1))
                  : 0;
    ViewController *previous = m_current;
    ViewController *landed = slot < m_slots.size() ? m_slots[slot].data() : nullptr;
    const bool completed = landed && landed != previous;
    if (completed)
        changeCurrent(landed, [this, landed] {
            m_current = landed;
            layoutPages();
        });
    else
        layoutPages();
    if (m_delegate)
        m_delegate->pageViewControllerDidFinishAnimating(*this, true, {previous}, completed);
}

} // namespace ui
