#pragma once

#include "ui/View.h"
#include "ui/scroll/ScrollViewDelegate.h"

#include <map>
#include <vector>

namespace ui {

class CarouselView;
class ScrollView;

// What a carousel shows: how many pages, one size for all, and the view of
// a page. `reusable` is a page view that left the screen (or null): fill it
// and hand it back, or make a new one.
class CarouselDataSource {
public:
    virtual ~CarouselDataSource() = default;
    virtual int numberOfPagesInCarousel(CarouselView &carousel) = 0;
    virtual Size pageSizeInCarousel(CarouselView &carousel) = 0;
    virtual View *carouselPageViewAtIndex(CarouselView &carousel, int index, View *reusable) = 0;
};

class CarouselDelegate {
public:
    virtual ~CarouselDelegate() = default;
    // A scroll came to rest with another page centred.
    virtual void carouselDidChangeCurrentPage(CarouselView &carousel, int index) {}
};

// A horizontal pager of equal pages, one centred and its neighbours beside
// it, scaled down and faded towards the minimum scale and opacity as they
// move off centre. Paging snaps a page into the centre; a drag anywhere on
// the carousel moves the pages. Pages that leave the visible area go to a
// pool and come back through the data source.
class CarouselView : public View, public ScrollViewDelegate {
    Q_OBJECT

public:
    explicit CarouselView(const Rect &frame = Rect());
    ~CarouselView() override;

    void setDataSource(CarouselDataSource *source) { m_dataSource = source; }
    void setDelegate(CarouselDelegate *delegate) { m_delegate = delegate; }
    double minimumPageAlpha() const { return m_minimumAlpha; }
    void setMinimumPageAlpha(double alpha);
    double minimumPageScale() const { return m_minimumScale; }
    void setMinimumPageScale(double scale);

    // Asks the data source again; the current page stays where it can.
    void reloadData();
    int numberOfPages() const { return m_count; }
    int currentPage() const { return m_current; }
    void scrollToPage(int index, bool animated);
    // The page views on screen, by index.
    const std::map<int, View *> &visiblePages() const { return m_visible; }
    ScrollView *scrollView() const { return m_scroll; }

    void layoutSubviews() override;
    View *hitTest(const Point &point, const Event *event = nullptr) override;

    void scrollViewDidScroll(ScrollView &scrollView) override;
    void scrollViewDidEndDragging(ScrollView &scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ScrollView &scrollView) override;
    void scrollViewDidEndScrollingAnimation(ScrollView &scrollView) override;

private:
    void layoutScroll();
    void tilePages();
    void shapePage(int index, View *page) const;
    void settle();

    ScrollView *m_scroll = nullptr;
    CarouselDataSource *m_dataSource = nullptr;
    CarouselDelegate *m_delegate = nullptr;
    double m_minimumAlpha = 1;
    double m_minimumScale = 1;
    int m_count = 0;
    int m_current = 0;
    Size m_pageSize;
    std::map<int, View *> m_visible;
    std::vector<View *> m_pool;
};

} // namespace ui
