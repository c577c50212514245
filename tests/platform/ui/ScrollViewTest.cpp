#include "ui/Animation.h"
#include "ui/HostWindow.h"
#include "ui/Window.h"
#include "ui/scroll/ScrollView.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/TouchInput.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <cmath>

using namespace ui;

namespace {

// Writes down the delegate calls, repeated didScroll collapsed into one.
class DelegateLog : public ScrollViewDelegate {
public:
    QStringList calls;
    Point lastVelocity;
    Point lastTarget;
    std::optional<Point> redirectTo;
    int didEndDecelerating = 0;
    View *zoomView = nullptr;
    int zooms = 0;
    std::vector<Point> offsets;

    void scrollViewDidScroll(ScrollView &s) override
    {
        offsets.push_back(s.contentOffset());
        note("didScroll");
    }
    void scrollViewWillBeginDragging(ScrollView &) override { note("willBeginDragging"); }
    void scrollViewWillEndDragging(ScrollView &, const Point &velocity, Point &target) override
    {
        lastVelocity = velocity;
        if (redirectTo)
            target = *redirectTo;
        lastTarget = target;
        note("willEndDragging");
    }
    void scrollViewDidEndDragging(ScrollView &, bool decelerate) override
    {
        note(decelerate ? "didEndDragging(decelerate)" : "didEndDragging(stop)");
    }
    void scrollViewWillBeginDecelerating(ScrollView &) override { note("willBeginDecelerating"); }
    void scrollViewDidEndDecelerating(ScrollView &) override
    {
        ++didEndDecelerating;
        note("didEndDecelerating");
    }
    void scrollViewDidEndScrollingAnimation(ScrollView &) override { note("didEndScrollingAnimation"); }
    View *viewForZoomingInScrollView(ScrollView &) override { return zoomView; }
    void scrollViewDidZoom(ScrollView &) override { ++zooms; }
    void scrollViewDidEndZooming(ScrollView &, View *, double) override { note("didEndZooming"); }

private:
    void note(const QString &call)
    {
        if (call == "didScroll" && !calls.isEmpty() && calls.last() == call)
            return;
        calls << call;
    }
};

class ScrollViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.show();
        window.makeKeyAndVisible();
        scroll = new ScrollView(Rect(0, 0, 300, 400));
        scroll->setContentSize({300, 2000});
        scroll->setDelegate(&log);
        window.addSubview(scroll);
    }
    void TearDown() override
    {
        Animation::setCompleteImmediately(false);
        scroll->setDelegate(nullptr);
    }
    // Drags through the window (its coordinates do not move with the content).
    void drag(const Point &from, const Point &to, double seconds, int steps = 10)
    {
        test::pan(&window, from, to, seconds, steps);
    }
    bool settle(int timeoutMs = 4000)
    {
        return test::runUntil([&] { return !scroll->isDecelerating() && !scroll->isScrollAnimating(); }, timeoutMs);
    }

    HostWindow host;
    Window window{&host};
    ScrollView *scroll = nullptr;
    DelegateLog log;
};

TEST_F(ScrollViewTest, AFlickRunsTheDelegateCallsInOrderAndRestsWhereItSaid)
{
    Animation::setCompleteImmediately(true);
    drag({150, 350}, {150, 150}, 0.1);
    const QStringList expected{"willBeginDragging", "didScroll", "willEndDragging", "didEndDragging(decelerate)",
                               "willBeginDecelerating", "didScroll", "didEndDecelerating"};
    EXPECT_EQ(log.calls, expected);
    EXPECT_GT(log.lastVelocity.y, 1.0) << "points per millisecond, upward flick grows the offset";
    EXPECT_DOUBLE_EQ(log.lastVelocity.x, 0) << "the content cannot move sideways";
    EXPECT_EQ(scroll->contentOffset(), log.lastTarget) << "comes to rest on the announced target";
    EXPECT_GT(scroll->contentOffset().y, 200) << "coasted past the dragged distance";
    EXPECT_FALSE(scroll->isDragging());
    EXPECT_FALSE(scroll->isDecelerating());
}

TEST_F(ScrollViewTest, AReleaseWithoutSpeedStopsWhereTheFingerLeftIt)
{
    test::press(&window, {150, 300});
    for (int y = 290; y >= 200; y -= 10)
        test::moveTo(&window, {150, double(y)}, 0.05);
    test::moveTo(&window, {150, 200}, 0.3); // held still before lifting
    test::release(&window, {150, 200}, 0.2);
    EXPECT_EQ(log.calls, (QStringList{"willBeginDragging", "didScroll", "willEndDragging", "didEndDragging(stop)"}));
    EXPECT_FALSE(scroll->isDecelerating());
    EXPECT_NEAR(scroll->contentOffset().y, 80, 0.001) << "the content follows from where the pan began (at 20 points)";
}

TEST_F(ScrollViewTest, TheDelegateCanMoveTheTarget)
{
    Animation::setCompleteImmediately(true);
    log.redirectTo = Point(0, 120);
    drag({150, 350}, {150, 150}, 0.1);
    EXPECT_EQ(scroll->contentOffset(), Point(0, 120));
}

TEST_F(ScrollViewTest, PagingSnapsToOnePageAtATime)
{
    Animation::setCompleteImmediately(true);
    scroll->setContentSize({1500, 400});
    scroll->setPagingEnabled(true);
    struct Case {
        const char *desc;
        double startPage;
        double fromX, toX, seconds;
        double expectedPage;
    } cases[] = {
        {"a slow short drag falls back", 0, 250, 150, 2.0, 0},
        {"a slow drag past half a page turns it", 0, 280, 60, 2.0, 1},
        {"a quick flick turns a page though short", 1, 200, 150, 0.05, 2},
        {"a hard flick turns only one page", 1, 290, 10, 0.05, 2},
        {"a flick back turns back", 2, 100, 200, 0.05, 1},
        {"a flick before the first page bounces back to it", 0, 50, 250, 0.05, 0},
        {"a flick past the last page stays on it", 4, 250, 50, 0.05, 4},
    };
    for (const Case &c : cases) {
        scroll->setContentOffset({c.startPage * 300, 0});
        drag({c.fromX, 200}, {c.toX, 200}, c.seconds);
        EXPECT_EQ(scroll->contentOffset(), Point(c.expectedPage * 300, 0)) << c.desc;
        EXPECT_EQ(log.lastTarget, scroll->contentOffset()) << c.desc << ": the target announced is the page";
    }
}

TEST_F(ScrollViewTest, TheInsetWidensWhereTheContentRests)
{
    Animation::setCompleteImmediately(true);
    scroll->setContentInset({50, 0, 30, 0});
    EXPECT_EQ(scroll->minimumContentOffset(), Point(0, -50));
    EXPECT_EQ(scroll->maximumContentOffset(), Point(0, 2000 + 30 - 400));

    scroll->setContentOffset({0, 0});
    drag({150, 100}, {150, 380}, 0.05);
    EXPECT_EQ(scroll->contentOffset(), Point(0, -50)) << "a pull past the top rests at the top inset";

    scroll->setContentOffset({0, 1500});
    drag({150, 380}, {150, 20}, 0.05);
    EXPECT_EQ(scroll->contentOffset(), Point(0, 1630)) << "a flick to the end rests at the bottom inset";

    scroll->setContentSize({300, 100});
    EXPECT_EQ(scroll->maximumContentOffset(), Point(0, -50)) << "short content never rests below its top";
}

TEST_F(ScrollViewTest, PastTheEdgeTheContentGivesLessAndSpringsBack)
{
    test::press(&window, {150, 100});
    for (int i = 1; i <= 10; ++i)
        test::moveTo(&window, {150, 100 + 20.0 * i}, 0.05);
    const double shown = -scroll->contentOffset().y;
    EXPECT_GT(shown, 20) << "the content follows the finger past the top";
    EXPECT_LT(shown, 150) << "but by less than the finger moved";
    test::moveTo(&window, {150, 300}, 0.3);
    test::release(&window, {150, 300}, 0.2);
    EXPECT_TRUE(scroll->isDecelerating()) << "the spring back counts as decelerating";
    ASSERT_TRUE(settle());
    EXPECT_EQ(scroll->contentOffset(), Point(0, 0));
    EXPECT_EQ(log.didEndDecelerating, 1);
    for (const Point &p : log.offsets)
        EXPECT_LE(p.y, 0.0) << "springs straight back without crossing the edge";

    // Without bouncing the content stops at the edge.
    scroll->setBounces(false);
    drag({150, 100}, {150, 300}, 0.3);
    EXPECT_EQ(scroll->contentOffset(), Point(0, 0));
}

TEST_F(ScrollViewTest, ACoastIntoTheEndOvershootsAndComesBack)
{
    scroll->setContentOffset({0, 1500});
    log.offsets.clear();
    drag({150, 380}, {150, 80}, 0.05);
    ASSERT_TRUE(settle());
    const double maxY = scroll->maximumContentOffset().y;
    double furthest = 0;
    for (const Point &p : log.offsets)
        furthest = std::max(furthest, p.y);
    EXPECT_GT(furthest, maxY + 1) << "the coast carries past the end";
    EXPECT_EQ(scroll->contentOffset(), Point(0, maxY)) << "and rests at it";
}

TEST_F(ScrollViewTest, ATouchStopsACoastingScroll)
{
    drag({150, 350}, {150, 100}, 0.05);
    ASSERT_TRUE(scroll->isDecelerating());
    test::runFor(50);
    test::press(&window, {150, 200});
    const Point stopped = scroll->contentOffset();
    EXPECT_FALSE(scroll->isDecelerating());
    EXPECT_TRUE(scroll->isTracking());
    EXPECT_TRUE(scroll->touchStoppedScrolling());
    test::runFor(50);
    EXPECT_EQ(scroll->contentOffset(), stopped);
    test::release(&window, {150, 200});
    EXPECT_FALSE(scroll->isTracking());
    EXPECT_EQ(log.didEndDecelerating, 0) << "an interrupted coast does not report its end";
}

TEST_F(ScrollViewTest, WheelScrollsAtOnceWithinTheContent)
{
    struct Case {
        const char *desc;
        Point start, angle, expected;
    } cases[] = {
        {"a notch down", {0, 0}, {0, -120}, {0, ScrollView::WheelNotchPoints}},
        {"three notches up", {0, 500}, {0, 360}, {0, 500 - 3 * ScrollView::WheelNotchPoints}},
        {"up at the top stays", {0, 0}, {0, 120}, {0, 0}},
        {"down near the end stops at the end", {0, 1590}, {0, -240}, {0, 1600}},
    };
    for (const Case &c : cases) {
        scroll->setContentOffset(c.start);
        test::wheel(&window, {150, 200}, c.angle);
        EXPECT_EQ(scroll->contentOffset(), c.expected) << c.desc;
        EXPECT_FALSE(scroll->isDecelerating()) << c.desc;
    }

    // A sideways list takes the usual wheel sideways.
    scroll->setContentSize({3000, 400});
    scroll->setContentOffset({0, 0});
    test::wheel(&window, {150, 200}, {0, -120});
    EXPECT_EQ(scroll->contentOffset(), Point(ScrollView::WheelNotchPoints, 0));
}

TEST_F(ScrollViewTest, AnAnimatedMoveReportsEveryFrameAndCompletesOnce)
{
    int completions = 0;
    bool finished = false;
    scroll->setContentOffset({0, 600}, true, [&](bool f) {
        ++completions;
        finished = f;
    });
    EXPECT_EQ(scroll->contentOffset(), Point(0, 0)) << "nothing moves inside the call";
    ASSERT_TRUE(settle());
    test::runFor(20);
    EXPECT_EQ(scroll->contentOffset(), Point(0, 600));
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(finished);
    EXPECT_GT(log.offsets.size(), 3u) << "intermediate frames";
    EXPECT_EQ(log.calls, (QStringList{"didScroll", "didEndScrollingAnimation"}));

    // Another move without animation interrupts it.
    scroll->setContentOffset({0, 0}, true, [&](bool f) {
        ++completions;
        finished = f;
    });
    scroll->setContentOffset({0, 100});
    EXPECT_EQ(completions, 2);
    EXPECT_FALSE(finished);
    EXPECT_EQ(scroll->contentOffset(), Point(0, 100));
}

TEST_F(ScrollViewTest, ScrollToTopAsksTheDelegate)
{
    ScrollViewCallbacks callbacks;
    bool allow = false;
    int atTop = 0;
    callbacks.shouldScrollToTop = [&](ScrollView &) { return allow; };
    callbacks.didScrollToTop = [&](ScrollView &) { ++atTop; };
    scroll->setDelegate(&callbacks);
    scroll->setContentInset({20, 0, 0, 0});
    scroll->setContentOffset({0, 700});
    EXPECT_FALSE(scroll->scrollToTop(false));
    EXPECT_EQ(scroll->contentOffset().y, 700);
    allow = true;
    EXPECT_TRUE(scroll->scrollToTop(false));
    EXPECT_EQ(scroll->contentOffset().y, -20);
    EXPECT_EQ(atTop, 1);
    scroll->setScrollsToTop(false);
    scroll->setContentOffset({0, 700});
    EXPECT_FALSE(scroll->scrollToTop(false));
}

TEST_F(ScrollViewTest, AListAlongOneAxisLeavesCrossDragsToThePagerAroundIt)
{
    Animation::setCompleteImmediately(true);
    scroll->setContentSize({900, 400});
    scroll->setPagingEnabled(true);
    ScrollView *lists[2];
    for (int i = 0; i < 2; ++i) {
        lists[i] = new ScrollView(Rect(300.0 * i, 0, 300, 400));
        lists[i]->setContentSize({300, 3000});
        scroll->addSubview(lists[i]);
    }

    drag({250, 200}, {50, 210}, 0.1);
    EXPECT_EQ(scroll->contentOffset(), Point(300, 0)) << "the pager turned";
    EXPECT_EQ(lists[0]->contentOffset(), Point(0, 0)) << "the list under the finger did not move";

    drag({150, 350}, {140, 150}, 0.3);
    EXPECT_GT(lists[1]->contentOffset().y, 100) << "a vertical drag scrolls the list";
    EXPECT_EQ(scroll->contentOffset(), Point(300, 0)) << "and leaves the pager";
}

TEST_F(ScrollViewTest, ZoomingScalesTheDelegatesViewWithinItsRange)
{
    Animation::setCompleteImmediately(true);
    auto *picture = new View(Rect(0, 0, 300, 400));
    scroll->setContentSize({300, 400});
    scroll->addSubview(picture);
    log.zoomView = picture;
    scroll->setMinimumZoomScale(1);
    scroll->setMaximumZoomScale(2.5);

    scroll->zoomToRect({150, 200, 60, 80}, true);
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 2.5) << "as far as the maximum allows";
    EXPECT_EQ(scroll->contentSize(), Size(750, 1000));
    EXPECT_EQ(picture->frame(), Rect(0, 0, 750, 1000));
    // The rect's centre (180, 240) is in the middle: 180 * 2.5 - 150, 240 * 2.5 - 200.
    EXPECT_EQ(scroll->contentOffset(), Point(300, 400));
    EXPECT_GT(log.zooms, 0);
    EXPECT_EQ(log.calls.last(), "didEndZooming");

    scroll->setZoomScale(0.2);
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 1) << "clamped to the minimum";
    EXPECT_EQ(scroll->contentOffset(), Point(0, 0));

    // A pinch past the maximum shows more, then springs back to it.
    test::pinch(&window, {150, 200}, 40, 200);
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 2.5);
    EXPECT_FALSE(scroll->isZoomBouncing());
    EXPECT_EQ(log.calls.last(), "didEndZooming");
    const Point offset = scroll->contentOffset();
    EXPECT_NEAR(offset.x, 150 * 2.5 - 150, 1) << "the point under the fingers stays under them";
    EXPECT_NEAR(offset.y, 200 * 2.5 - 200, 1);
}

} // namespace
