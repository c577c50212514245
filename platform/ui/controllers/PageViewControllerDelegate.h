#pragma once

#include <vector>

namespace ui {

class PageViewController;
class ViewController;

// What a page view controller tells its delegate about a swipe.
class PageViewControllerDelegate {
public:
    virtual ~PageViewControllerDelegate() = default;

    // Once a swipe, as soon as it moves towards a neighbour: the page it is
    // heading for. Pages set with setViewControllers are not announced.
    virtual void pageViewControllerWillTransitionTo(PageViewController &pager,
                                                    const std::vector<ViewController *> &pendingViewControllers)
    {
    }

    // After a swipe settles: `completed` false when the user gave it up and
    // the previous page still shows.
    virtual void pageViewControllerDidFinishAnimating(PageViewController &pager, bool finished,
                                                      const std::vector<ViewController *> &previousViewControllers,
                                                      bool completed)
    {
    }
};

} // namespace ui
