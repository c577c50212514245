#include "PageViewControllerFixture.h"

#include "ui/controllers/PageScrollView.h"
#include "ui/controllers/PageViewController.h"
#include "ui/testing/EventLoop.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The window's size, which the root pager takes.
constexpr double kPagerW = 375;
constexpr double kPagerH = 667;

// Three pages in a row; records what the pager reports.
class PagerPages : public pagertest::PagesInARow {
public:
    struct Finish {
        ui::ViewController *previous;
        bool completed;
    };
    std::vector<Finish> finishes;

    int presentationCountForPageViewController(ui::PageViewController &) override { return int(pages.size()); }
    void pageViewControllerDidFinishAnimating(ui::PageViewController &, bool finished,
                                              const std::vector<ui::ViewController *> &previous,
                                              bool completed) override
    {
        EXPECT_TRUE(finished);
        finishes.push_back({previous.empty() ? nullptr : previous.front(), completed});
    }
};

class PageViewControllerTest : public pagertest::PagerFixture<PagerPages> {};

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
