#pragma once

#include <vector>

namespace ui {

class PageViewController;
class ViewController;

// What a page view controller tells its delegate after a swipe.
class PageViewControllerDelegate {
public:
    virtual ~PageViewControllerDelegate() = default;

    // After a swipe settles: `completed` false when the user gave it up and
    // the previous page still shows.
    virtual void pageViewControllerDidFinishAnimating(PageViewController &pager, bool finished,
                                                      const std::vector<ViewController *> &previousViewControllers,
                                                      bool completed)
    {
    }
};

} // namespace ui
