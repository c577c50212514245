#pragma once

// A pager at the root of a key window over three plain pages, the first one
// shown, animations finishing at once; swipes go through the window as the
// finger makes them.

#include "ui/Animation.h"
#include "ui/HostWindow.h"
#include "ui/Window.h"
#include "ui/controllers/PageScrollView.h"
#include "ui/controllers/PageViewController.h"
#include "ui/controllers/ViewController.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/TouchInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace pagertest {

// Pages in a row, each one's neighbours the pages beside it; a test's own
// data source adds what it records of the pager's reports.
class PagesInARow : public ui::PageViewControllerDataSource, public ui::PageViewControllerDelegate {
public:
    std::vector<ui::ViewController *> pages;

    ui::ViewController *pageViewControllerBefore(ui::PageViewController &, ui::ViewController *page) override
    {
        const long at = indexOf(page);
        return at > 0 ? pages[size_t(at - 1)] : nullptr;
    }
    ui::ViewController *pageViewControllerAfter(ui::PageViewController &, ui::ViewController *page) override
    {
        const long at = indexOf(page);
        return at >= 0 && size_t(at + 1) < pages.size() ? pages[size_t(at + 1)] : nullptr;
    }

private:
    long indexOf(ui::ViewController *page) const
    {
        const auto it = std::find(pages.begin(), pages.end(), page);
        return it == pages.end() ? -1 : long(it - pages.begin());
    }
};

// The pager with `Pages` (a PagesInARow) as its data source and delegate.
template <class Pages>
class PagerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::Animation::setCompleteImmediately(true);
        host.show();
        window.makeKeyAndVisible();
        for (int i = 0; i < 3; ++i)
            source.pages.push_back(new ui::ViewController());
        pager = new ui::PageViewController();
        pager->setDataSource(&source);
        pager->setDelegate(&source);
        window.setRootViewController(pager);
        pager->setViewControllers({source.pages[0]}, ui::PageViewControllerNavigationDirection::Forward, false);
        window.layoutIfNeeded();
    }
    void TearDown() override { ui::Animation::setCompleteImmediately(false); }

    ui::ViewController *shown() const
    {
        const auto pages = pager->viewControllers();
        return pages.empty() ? nullptr : pages.front();
    }
    // A swipe across the window; the page shown is under the finger's end.
    void swipe(double fromX, double toX, double seconds)
    {
        ui::test::pan(&window, {fromX, 200}, {toX, 200}, seconds);
        ui::test::runUntil(
            [&] { return !pager->scrollView()->isDecelerating() && !pager->scrollView()->isScrollAnimating(); });
        window.layoutIfNeeded();
    }

    ui::HostWindow host;
    ui::Window window{&host};
    Pages source;
    ui::PageViewController *pager = nullptr;
};

} // namespace pagertest
