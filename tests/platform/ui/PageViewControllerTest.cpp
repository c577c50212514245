#include "ui/Animation.h"
#include "ui/HostWindow.h"
#include "ui/Window.h"
#include "ui/controllers/PageScrollView.h"
#include "ui/controllers/PageViewController.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/TouchInput.h"

#include <gtest/gtest.h>

#include <QPointer>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The window's size, which the root pager takes.
constexpr double kPagerW = 375;
constexpr double kPagerH = 667;

// Three pages in a row; records what the pager reports.
class PagerPages : public ui::PageViewControllerDataSource, public ui::PageViewControllerDelegate {
public:
    std::vector<ui::ViewController *> pages;
    struct Finish {
        ui::ViewController *previous;
        bool completed;
    };
    std::vector<Finish> finishes;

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
    int presentationCountForPageViewController(ui::PageViewController &) override { return int(pages.size()); }
    void pageViewControllerDidFinishAnimating(ui::PageViewController &, bool finished,
                                              const std::vector<ui::ViewController *> &previous,
                                              bool completed) override
    {
        EXPECT_TRUE(finished);
        finishes.push_back({previous.empty() ? nullptr : previous.front(), completed});
    }

private:
    long indexOf(ui::ViewController *page) const
    {
        const auto it = std::find(pages.begin(), pages.end(), page);
        return it == pages.end() ? -1 : long(it - pages.begin());
    }
};

class PageViewControllerTest : public ::testing::Test {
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
    PagerPages source;
    ui::PageViewController *pager = nullptr;
};

} // namespace

TEST_F(PageViewControllerTest, PagesSitBesideTheShownOneOnTheFirstPagingScrollView)
{
    ui::PageScrollView *scroll = pager->scrollView();
    ASSERT_EQ(pager->view()->subviews().front(), scroll);
    EXPECT_TRUE(scroll->isPagingEnabled());
    EXPECT_EQ(shown(), source.pages[0]);
    EXPECT_EQ(scroll->contentSize(), ui::Size(2 * kPagerW, kPagerH)) << "no page before the first";
    EXPECT_EQ(scroll->contentOffset(), ui::Point(0, 0));

    pager->setViewControllers({source.pages[1]}, ui::PageViewControllerNavigationDirection::Forward, false);
    EXPECT_EQ(scroll->contentSize(), ui::Size(3 * kPagerW, kPagerH));
    EXPECT_EQ(scroll->contentOffset(), ui::Point(kPagerW, 0));
    EXPECT_EQ(source.pages[1]->view()->frame(), ui::Rect(kPagerW, 0, kPagerW, kPagerH));

    bool done = false;
    pager->setViewControllers({source.pages[2]}, ui::PageViewControllerNavigationDirection::Forward, true,
                              [&](bool finished) { done = finished; });
    ui::test::runUntil([&] { return done; });
    EXPECT_TRUE(done);
    EXPECT_EQ(shown(), source.pages[2]);
    EXPECT_EQ(scroll->contentSize(), ui::Size(2 * kPagerW, kPagerH)) << "no page after the last";
    EXPECT_EQ(scroll->contentOffset(), ui::Point(kPagerW, 0));
    EXPECT_TRUE(source.finishes.empty()) << "only swipes are reported";
}

TEST_F(PageViewControllerTest, ASwipeTurnsThePageOrIsGivenUpAndTheOffsetIsAnnounced)
{
    std::vector<double> offsets;
    QObject::connect(pager->scrollView(), &ui::PageScrollView::contentOffsetChanged,
                     [&](const ui::Point &offset) { offsets.push_back(offset.x); });
    swipe(280, 40, 1.5);
    EXPECT_EQ(shown(), source.pages[1]);
    ASSERT_EQ(source.finishes.size(), 1u);
    EXPECT_EQ(source.finishes[0].previous, source.pages[0]);
    EXPECT_TRUE(source.finishes[0].completed);
    EXPECT_FALSE(offsets.empty());

    swipe(150, 220, 2.0);
    EXPECT_EQ(shown(), source.pages[1]) << "a short slow swipe falls back";
    ASSERT_EQ(source.finishes.size(), 2u);
    EXPECT_FALSE(source.finishes[1].completed);
    EXPECT_EQ(pager->scrollView()->contentOffset(), ui::Point(kPagerW, 0));

    swipe(40, 280, 1.5);
    EXPECT_EQ(shown(), source.pages[0]);
    EXPECT_TRUE(source.finishes.back().completed);
    EXPECT_EQ(source.pages[1]->parentViewController(), pager) << "the neighbour stays a child";
    EXPECT_EQ(source.pages[2]->parentViewController(), nullptr);
    EXPECT_EQ(source.pages[2]->parent(), pager) << "a page that left is kept";
}
