#pragma once

namespace ui {

class PageViewController;
class ViewController;

// Where a page view controller finds the pages beside the one it shows.
class PageViewControllerDataSource {
public:
    virtual ~PageViewControllerDataSource() = default;

    // Null: no page on that side.
    virtual ViewController *pageViewControllerBefore(PageViewController &pager, ViewController *page) = 0;
    virtual ViewController *pageViewControllerAfter(PageViewController &pager, ViewController *page) = 0;
    // The number of dots a page indicator would show (0: none).
    virtual int presentationCountForPageViewController(PageViewController &) { return 0; }
};

} // namespace ui
