#include "ui/collection/CarouselView.h"

#include "ui/scroll/ScrollView.h"

#include <algorithm>
#include <cmath>

namespace ui {

CarouselView::CarouselView(const Rect &frame) : View(frame)
{
    m_scroll = new ScrollView();
    m_scroll->setPagingEnabled(true);
    m_scroll->setClipsToBounds(false);
    m_scroll->setShowsHorizontalScrollIndicator(false);
    m_scroll->setShowsVerticalScrollIndicator(false);
    m_scroll->setDelegate(this);
    addSubview(m_scroll);
    setClipsToBounds(true);
}

CarouselView::~CarouselView()
{
    m_scroll->setDelegate(nullptr);
    // Pooled pages are off every tree: they go with the carousel.
    for (View *page : m_pool)
        delete page;
}

void CarouselView::setMinimumPageAlpha(double alpha)
{
    m_minimumAlpha = std::clamp(alpha, 0.0, 1.0);
    tilePages();
}

void CarouselView::setMinimumPageScale(double scale)
{
    m_minimumScale = std::clamp(scale, 0.0, 1.0);
    tilePages();
}

void CarouselView::reloadData()
{
    for (auto &[index, page] : m_visible) {
        page->removeFromSuperview();
        m_pool.push_back(page);
    }
    m_visible.clear();
    m_count = m_dataSource ? std::max(0, m_dataSource->numberOfPagesInCarousel(*this)) : 0;
    m_pageSize = m_dataSource && m_count > 0 ? m_dataSource->pageSizeInCarousel(*this) : Size();
    m_current = std::clamp(m_current, 0, std::max(0, m_count - 1));
    layoutScroll();
    tilePages();
}

void CarouselView::scrollToPage(int index, bool animated)
{
    if (index < 0 || index >= m_count)
        return;
    m_scroll->setContentOffset(Point(index * m_pageSize.width, 0), animated);
    if (!animated)
        settle();
}

void CarouselView::layoutSubviews()
{
    View::layoutSubviews();
    layoutScroll();
    tilePages();
}

// The scroll view is one page wide in the middle, so paging snaps pages into
// the centre; its neighbours show beside it because it does not clip.
void CarouselView::layoutScroll()
{
    const Size size = bounds().size;
    const double pageWidth = m_pageSize.width > 0 ? m_pageSize.width : size.width;
    m_scroll->setFrame(Rect((size.width - pageWidth) / 2, 0, pageWidth, size.height));
    m_scroll->setContentSize(Size(pageWidth * m_count, size.height));
    m_scroll->setContentOffset(Point(m_current * pageWidth, 0));
}

void CarouselView::tilePages()
{
    if (m_count == 0 || m_pageSize.width <= 0 || !m_dataSource)
        return;
    const double offset = m_scroll->contentOffset().x;
    const double margin = (bounds().width() - m_pageSize.width) / 2;
    const int first = std::max(0, int(std::floor((offset - margin) / m_pageSize.width)));
    const int last = std::min(m_count - 1, int(std::floor((offset + m_pageSize.width + margin) / m_pageSize.width)));
    for (auto it = m_visible.begin(); it != m_visible.end();) {
        if (it->first < first || it->first > last) {
            it->second->removeFromSuperview();
            m_pool.push_back(it->second);
            it = m_visible.erase(it);
        } else {
            ++it;
        }
    }
    for (int index = first; index <= last; ++index) {
        if (!m_visible.count(index)) {
            View *reusable = nullptr;
            if (!m_pool.empty()) {
                reusable = m_pool.back();
                m_pool.pop_back();
            }
            View *page = m_dataSource->carouselPageViewAtIndex(*this, index, reusable);
            if (reusable && page != reusable)
                delete reusable;
            if (!page)
                continue;
            m_scroll->addSubview(page);
            m_visible[index] = page;
        }
        shapePage(index, m_visible[index]);
    }
}

// Full size in the centre, the minimum scale and opacity one page away.
void CarouselView::shapePage(int index, View *page) const
{
    const double height = bounds().height();
    page->setTransform(AffineTransform::identity());
    page->setFrame(Rect(index * m_pageSize.width, (height - m_pageSize.height) / 2, m_pageSize.width,
                        m_pageSize.height));
    const double distance =
        std::min(1.0, std::abs(index * m_pageSize.width - m_scroll->contentOffset().x) / m_pageSize.width);
    const double scale = 1 - (1 - m_minimumScale) * distance;
    page->setTransform(AffineTransform::scale(scale, scale));
    page->setAlpha(1 - (1 - m_minimumAlpha) * distance);
}

void CarouselView::settle()
{
    if (m_count == 0 || m_pageSize.width <= 0)
        return;
    const int index = std::clamp(int(std::lround(m_scroll->contentOffset().x / m_pageSize.width)), 0, m_count - 1);
    if (index == m_current)
        return;
    m_current = index;
    if (m_delegate)
        m_delegate->carouselDidChangeCurrentPage(*this, index);
}

// Touches beside the middle page still drag the pages.
View *CarouselView::hitTest(const Point &point, const Event *event)
{
    View *hit = View::hitTest(point, event);
    if (hit == this)
        return m_scroll;
    return hit;
}

void CarouselView::scrollViewDidScroll(ScrollView &)
{
    tilePages();
}

void CarouselView::scrollViewDidEndDragging(ScrollView &, bool willDecelerate)
{
    if (!willDecelerate)
        settle();
}

void CarouselView::scrollViewDidEndDecelerating(ScrollView &)
{
    settle();
}

void CarouselView::scrollViewDidEndScrollingAnimation(ScrollView &)
{
    settle();
}

} // namespace ui
