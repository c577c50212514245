#include "ui/Animation.h"
#include "ui/HostWindow.h"
#include "ui/Window.h"
#include "ui/scroll/RefreshAutoFooter.h"
#include "ui/scroll/ScrollView.h"
#include "ui/testing/TouchInput.h"

#include <gtest/gtest.h>

using namespace ui;
using State = RefreshComponent::State;

namespace {

class RefreshAutoFooterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Animation::setCompleteImmediately(true);
        host.show();
        window.makeKeyAndVisible();
        scroll = new ScrollView(Rect(0, 0, 300, 400));
        scroll->setContentSize({300, 1000});
        window.addSubview(scroll);
        footer = new RefreshAutoFooter([this] { ++loads; });
        scroll->setRefreshFooter(footer);
    }
    void TearDown() override { Animation::setCompleteImmediately(false); }

    void scrollTo(double y) { scroll->setContentOffset({0, y}); }

    HostWindow host;
    Window window{&host};
    ScrollView *scroll = nullptr;
    RefreshAutoFooter *footer = nullptr;
    int loads = 0;
};

TEST_F(RefreshAutoFooterTest, ItSitsBelowTheContentAndTakesRoomThere)
{
    EXPECT_EQ(footer->frame(), Rect(0, 1000, 300, RefreshFooter::DefaultHeight));
    EXPECT_EQ(scroll->contentInset().bottom, RefreshFooter::DefaultHeight);
    scroll->setContentSize({300, 1500});
    EXPECT_EQ(footer->frame().y(), 1500) << "follows the end of the content";

    footer->setHidden(true);
    EXPECT_EQ(scroll->contentInset().bottom, 0) << "hidden, it gives its room back";
    footer->setHidden(false);
    EXPECT_EQ(scroll->contentInset().bottom, RefreshFooter::DefaultHeight);

    scroll->setRefreshFooter(nullptr);
    EXPECT_EQ(scroll->contentInset().bottom, 0) << "removed, too";
}

TEST_F(RefreshAutoFooterTest, ReachingTheEndLoadsOnceUntilTheLoadEnds)
{
    // The end of the content plus the whole footer in view: 1000 - 400 + 44.
    const double trigger = 644;
    scrollTo(trigger - 1);
    EXPECT_EQ(loads, 0) << "part of the footer is still out of view";
    scrollTo(trigger);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(footer->state(), State::Refreshing);
    for (double y : {trigger - 20, trigger, trigger - 5, trigger})
        scrollTo(y);
    EXPECT_EQ(loads, 1) << "not again while it refreshes";

    footer->endRefreshing();
    EXPECT_EQ(footer->state(), State::Idle);
    scrollTo(trigger - 10);
    EXPECT_EQ(loads, 1);
    scrollTo(trigger);
    EXPECT_EQ(loads, 2) << "the end reached again asks again";
}

TEST_F(RefreshAutoFooterTest, NoMoreDataStopsLoadingUntilReset)
{
    footer->endRefreshingWithNoMoreData();
    EXPECT_EQ(footer->state(), State::NoMoreData);
    scrollTo(644);
    EXPECT_EQ(loads, 0);

    footer->resetNoMoreData();
    EXPECT_EQ(footer->state(), State::Idle);
    scrollTo(600);
    scrollTo(644);
    EXPECT_EQ(loads, 1);

    footer->endRefreshingWithNoMoreData();
    footer->endRefreshing();
    EXPECT_EQ(footer->state(), State::Idle) << "ending a refresh also clears no-more-data";
}

TEST_F(RefreshAutoFooterTest, WhenToStart)
{
    struct Case {
        const char *desc;
        double percent;
        bool hidden;
        bool automatic;
        double offset;
        int loads;
    } cases[] = {
        {"trigger 0: its top edge in view", 0, false, true, 600, 1},
        {"trigger 0: just before", 0, false, true, 599, 0},
        {"half of it in view", 0.5, false, true, 622, 1},
        {"hidden", 0, true, true, 700, 0},
        {"automatic loading off", 0, false, false, 700, 0},
    };
    for (const Case &c : cases) {
        loads = 0;
        footer->endRefreshing();
        scrollTo(0);
        footer->setTriggerAutomaticallyRefreshPercent(c.percent);
        footer->setHidden(c.hidden);
        footer->setAutomaticallyRefresh(c.automatic);
        scrollTo(c.offset);
        EXPECT_EQ(loads, c.loads) << c.desc;
    }
}

TEST_F(RefreshAutoFooterTest, ShortContentLoadsWhenADragUpIsReleased)
{
    scroll->setContentSize({300, 200});
    scroll->setAlwaysBounceVertical(true);
    scrollTo(0);
    EXPECT_EQ(loads, 0) << "short content never reaches the end by scrolling";
    test::pan(&window, {150, 300}, {150, 150}, 0.3);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(scroll->contentOffset(), Point(0, 0));

    footer->endRefreshing();
    test::pan(&window, {150, 100}, {150, 250}, 0.3);
    EXPECT_EQ(loads, 1) << "a pull down does not load more";
}

} // namespace
