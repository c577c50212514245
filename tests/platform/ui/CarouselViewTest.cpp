// The paged carousel: the centred page at full size and its neighbours at the
// minimum scale and opacity, one settle report per new page, and page views
// that left the screen handed back for reuse.
#include "ui/Animation.h"
#include "ui/HostWindow.h"
#include "ui/Window.h"
#include "ui/collection/CarouselView.h"
#include "ui/scroll/ScrollView.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/TouchInput.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace ui;

namespace {

// Both data source and delegate for the carousel. It makes a new view when none is offered for
// reuse, so made holds each distinct view once and reusedOffered counts the requests met with an
// old one.
class CarouselLog : public CarouselDataSource, public CarouselDelegate {
public:
    int count = 6;
    std::vector<int> settled;
    std::set<View *> made;
    int reusedOffered = 0;

    int numberOfPagesInCarousel(CarouselView &) override { return count; }
    Size pageSizeInCarousel(CarouselView &) override { return {200, 300}; }
    View *carouselPageViewAtIndex(CarouselView &, int index, View *reusable) override
    {
        View *page = reusable;
        if (page)
            ++reusedOffered;
        else
            made.insert(page = new View());
        // The tag is rewritten on reused views too, because a view coming back still carries the
        // index of the page it showed before.
        page->setTag(index);
        return page;
    }
    void carouselDidChangeCurrentPage(CarouselView &, int index) override { settled.push_back(index); }
};

class CarouselViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A process-wide switch, so TearDown has to turn it off again or later suites would run
        // without real animations.
        Animation::setCompleteImmediately(true);
        host.show();
        window.makeKeyAndVisible();
        carousel = new CarouselView(Rect(0, 0, 400, 360));
        carousel->setDataSource(&log);
        carousel->setDelegate(&log);
        carousel->setMinimumPageScale(0.9);
        carousel->setMinimumPageAlpha(0.5);
        window.addSubview(carousel);
        carousel->reloadData();
    }
    void TearDown() override { Animation::setCompleteImmediately(false); }
    // Pans along y 180, the carousel's mid-height, then waits until the scroll view neither
    // decelerates nor animates, so callers can check the settled page straight away.
    void drag(double fromX, double toX, double seconds)
    {
        test::pan(&window, {fromX, 180}, {toX, 180}, seconds);
        test::runUntil([&] {
            return !carousel->scrollView()->isDecelerating() && !carousel->scrollView()->isScrollAnimating();
        });
    }

    HostWindow host;
    Window window{&host};
    CarouselView *carousel = nullptr;
    CarouselLog log;
};

TEST_F(CarouselViewTest, TheCentredPageIsWholeAndItsNeighboursAtTheMinimumScaleAndOpacity)
{
    const auto &pages = carousel->visiblePages();
    ASSERT_EQ(pages.size(), 2u) << "the first page and its right neighbour";
    View *centre = pages.at(0);
    View *side = pages.at(1);
    // A 200 by 300 page centred in 400 by 360 leaves 100 points at each side and 30 above and
    // below.
    EXPECT_EQ(centre->convertRectToView(centre->bounds(), &window), Rect(100, 30, 200, 300));
    EXPECT_DOUBLE_EQ(centre->alpha(), 1);
    const Rect sideOnScreen = side->convertRectToView(side->bounds(), &window);
    EXPECT_NEAR(sideOnScreen.width(), 180, 0.01);
    EXPECT_NEAR(sideOnScreen.height(), 270, 0.01);
    // The middle is at x 200 and pages are 200 wide, so the neighbour's centre lies at 400.
    // Scaling to 0.9 shrinks it to 180 by 270 around that centre without moving it.
    EXPECT_NEAR(sideOnScreen.center().x, 400, 0.01) << "its centre one page right of the middle";
    EXPECT_DOUBLE_EQ(side->alpha(), 0.5);
}

TEST_F(CarouselViewTest, ADragReportsEachNewPageOnceAndOneEndingOnTheSamePageNothing)
{
    drag(300, 280, 2.0);
    EXPECT_TRUE(log.settled.empty()) << "a short slow drag falls back";
    drag(350, 100, 0.1);
    EXPECT_EQ(log.settled, std::vector<int>({1}));
    EXPECT_EQ(carousel->currentPage(), 1);
    // The touch starts at x 50, left of the centred page, which spans 100 to 300, so touches
    // beside that page must scroll as well.
    drag(50, 350, 0.1);
    EXPECT_EQ(log.settled, std::vector<int>({1, 0})) << "dragged from beside the middle page";
    carousel->scrollToPage(4, false);
    EXPECT_EQ(log.settled.back(), 4);
    // Page 4 of 6 has a neighbour on both sides, unlike page 0, which shows only two views.
    EXPECT_EQ(carousel->visiblePages().size(), 3u);
}

TEST_F(CarouselViewTest, PagesThatLeftTheScreenComeBackForReuse)
{
    log.count = 40;
    carousel->reloadData();
    for (int page = 1; page < 40; ++page)
        carousel->scrollToPage(page, false);
    // The set also holds the views made by the first load in SetUp, so that load and the second
    // one share the limit of four.
    EXPECT_LE(log.made.size(), 4u) << "only as many views as show at once, and one spare";
    EXPECT_GT(log.reusedOffered, 30);
    for (const auto &[index, view] : carousel->visiblePages())
        EXPECT_EQ(view->tag(), index) << "each view filled for its index";
}

} // namespace
