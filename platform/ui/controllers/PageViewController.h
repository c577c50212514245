#pragma once

#include "ui/controllers/PageViewControllerDataSource.h"
#include "ui/controllers/PageViewControllerDelegate.h"
#include "ui/controllers/ViewController.h"
#include "ui/scroll/ScrollViewDelegate.h"

#include <QPointer>

#include <functional>
#include <vector>

namespace ui {

class PageScrollView;

enum class PageViewControllerNavigationDirection { Forward, Reverse };

// A pager in the scrolling style: the page shown, with the pages before and
// after it from the data source, side by side on a horizontal paging scroll
// view (the first subview of its view). A swipe that settles on a neighbour
// makes it the page shown; either way the delegate hears when it settles.
// Pages that leave stay owned by the pager (as QObject children) until it goes.
class PageViewController : public ViewController, public ScrollViewDelegate {
    Q_OBJECT

public:
    using SetCompletion = std::function<void(bool finished)>;

    PageViewController();
    ~PageViewController() override;

    PageViewControllerDataSource *dataSource() const { return m_dataSource; }
    void setDataSource(PageViewControllerDataSource *dataSource) { m_dataSource = dataSource; }
    PageViewControllerDelegate *delegate() const { return m_delegate; }
    void setDelegate(PageViewControllerDelegate *delegate) { m_delegate = delegate; }

    // The page shown (the first of the list). Animated, the new page slides
    // in from the side of the direction; unanimated it shows at once, in
    // either direction.
    void setViewControllers(const std::vector<ViewController *> &controllers,
                            PageViewControllerNavigationDirection direction, bool animated,
                            SetCompletion completion = {});
    std::vector<ViewController *> viewControllers() const;

    PageScrollView *scrollView();

    void loadView() override;

    void scrollViewDidScroll(ScrollView &scrollView) override;
    void scrollViewWillBeginDragging(ScrollView &scrollView) override;
    void scrollViewDidEndDragging(ScrollView &scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ScrollView &scrollView) override;

protected:
    // Only the page shown appears with the pager; the pages placed beside it
    // for a swipe appear when they become the shown one.
    void forwardAppearanceBegin(bool appearing, bool animated) override;
    void forwardAppearanceEnd() override;

private:
    void showPage(ViewController *page);
    // The shown page becomes `page`: while the pager is visible the old one
    // disappears and the new one appears around the move.
    void changeCurrent(ViewController *page, const std::function<void()> &move);
    // Places the pages beside the current one and rests on it.
    void layoutPages();
    void adopt(ViewController *page);
    void release(ViewController *page);
    void swipeSettled();

    PageViewControllerDataSource *m_dataSource = nullptr;
    PageViewControllerDelegate *m_delegate = nullptr;
    QPointer<PageScrollView> m_scroll; // goes with the view, which may go first
    QPointer<ViewController> m_current;
    std::vector<QPointer<ViewController>> m_slots; // before (optional), current, after (optional)
    bool m_swiping = false;
    bool m_swipeAnnounced = false; // the delegate heard where this swipe heads
    double m_restOffsetX = 0;      // the offset that shows the current page
    double m_pageWidth = -1;
};

} // namespace ui
