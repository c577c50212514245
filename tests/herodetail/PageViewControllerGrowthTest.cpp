// The pager's announcement of where a swipe heads, and pages set without
// animation in either direction.
#include "../platform/ui/PageViewControllerFixture.h"

#include "ui/Animation.h"
#include "ui/controllers/PageScrollView.h"
#include "ui/controllers/PageViewController.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Swipes a pager over a short row of pages and reads back a log kept by the page source. The
// source stores each announced page along with the number of finished transitions at that moment,
// so a test can tell afterwards which came first. The log is never cleared within a test, so later
// expectations build on earlier swipes. Placing pages without animation uses the same log to show
// that nothing was announced.
constexpr double kGrowthPagerW = 375;

// Three pages in a row; records what the pager announces and when.
class GrowthPagerPages : public pagertest::PagesInARow {
public:
    std::vector<ui::ViewController *> pending; // one entry per announcement
    // Runs parallel to the list of pending pages: entry i is the finish count when page i of that
    // list was announced.
    std::vector<int> finishesAtAnnouncement;
    int finishes = 0;

    void pageViewControllerWillTransitionTo(ui::PageViewController &,
                                            const std::vector<ui::ViewController *> &next) override
    {
        // Stops before front(), which is undefined on an empty vector, and leaves both lists at
        // equal length.
        ASSERT_EQ(next.size(), 1u);
        pending.push_back(next.front());
        finishesAtAnnouncement.push_back(finishes);
    }
    void pageViewControllerDidFinishAnimating(ui::PageViewController &, bool, const std::vector<ui::ViewController *> &,
                                              bool) override
    {
        ++finishes;
    }
};

class PageViewControllerGrowthTest : public pagertest::PagerFixture<GrowthPagerPages> {};

} // namespace

TEST_F(PageViewControllerGrowthTest, ASwipeAnnouncesItsNeighbourOnceBeforeItSettles)
{
    // A finger moving right, from x 40 to 280, heads for the previous page; the opposite direction
    // heads for the next.
    swipe(40, 280, 1.5);
    EXPECT_TRUE(source.pending.empty()) << "nothing lies before the first page";
    EXPECT_EQ(shown(), source.pages[0]);

    // Taken as a baseline instead of assuming 0, so it doesn't matter whether the swipe against
    // the edge counted as a finish.
    const int settled = source.finishes;
    swipe(280, 40, 1.5);
    ASSERT_EQ(source.pending.size(), 1u) << "once a swipe, however many steps it moves";
    EXPECT_EQ(source.pending[0], source.pages[1]);
    EXPECT_EQ(source.finishesAtAnnouncement[0], settled) << "told when it begins, not when it ends";
    EXPECT_EQ(source.finishes, settled + 1);
    EXPECT_EQ(shown(), source.pages[1]);

    // Travels 70 points of a 375-point page, too little to turn it, so the announced page never
    // becomes the shown one.
    swipe(150, 220, 2.0);
    ASSERT_EQ(source.pending.size(), 2u) << "a swipe that is given up was still announced";
    EXPECT_EQ(source.pending[1], source.pages[0]);
    EXPECT_EQ(shown(), source.pages[1]);

    pager->setViewControllers({source.pages[2]}, ui::PageViewControllerNavigationDirection::Forward, false);
    swipe(280, 40, 1.5);
    EXPECT_EQ(source.pending.size(), 2u) << "nothing after the last page: no wrapping";
    EXPECT_EQ(shown(), source.pages[2]);
}

TEST_F(PageViewControllerGrowthTest, PagesSetWithoutAnimationShowAtOnceInEitherDirectionAndAreNotAnnounced)
{
    // With this off, an animated move would still be running at the checks below, so they pass
    // only if the pages were really set without animation.
    ui::Animation::setCompleteImmediately(false);
    pager->setViewControllers({source.pages[2]}, ui::PageViewControllerNavigationDirection::Forward, false);
    EXPECT_EQ(shown(), source.pages[2]);
    EXPECT_FALSE(pager->scrollView()->isScrollAnimating());
    // The offset depends on the neighbours, not on the page's index. The third page has only a
    // page before it and so sits one width in, at 375 rather than 750; the first has none before
    // it and sits at 0.
    EXPECT_EQ(pager->scrollView()->contentOffset(), ui::Point(kGrowthPagerW, 0));
    pager->setViewControllers({source.pages[0]}, ui::PageViewControllerNavigationDirection::Reverse, false);
    EXPECT_EQ(shown(), source.pages[0]);
    EXPECT_EQ(pager->scrollView()->contentOffset(), ui::Point(0, 0));
    EXPECT_EQ(source.pages[0]->parentViewController(), pager) << "pages are the pager's children";
    EXPECT_TRUE(source.pending.empty());
}

TEST_F(PageViewControllerGrowthTest, APageHandedOverIsLoadedOnlyOnceThePagerPlacesIt)
{
    auto *late = new ui::ViewController();
    source.pages.push_back(late);
    EXPECT_FALSE(late->isViewLoaded()) << "the fourth page is nobody's neighbour yet";
    // Showing the third page makes the fourth its neighbour, and that alone loads its view: it has
    // not been shown itself.
    pager->setViewControllers({source.pages[2]}, ui::PageViewControllerNavigationDirection::Forward, false);
    EXPECT_TRUE(late->isViewLoaded()) << "placed beside the third page";
    pager->setViewControllers({source.pages[0]}, ui::PageViewControllerNavigationDirection::Reverse, false);
}
