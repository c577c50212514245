// The load-more footer's two ends: nothing more to load, and ready again.
#include "core/kxrefresh.h"

#include "core/KXRefreshFooter.h"

#include "ui/Animation.h"
#include "ui/HostWindow.h"
#include "ui/Window.h"
#include "ui/scroll/ScrollView.h"
#include "ui/text/Label.h"

#include <gtest/gtest.h>

namespace {

using FooterState = ui::RefreshComponent::State;

class KXRefreshFooterEndsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::Animation::setCompleteImmediately(true);
        window.makeKeyAndVisible();
        scroll = new ui::ScrollView(ui::Rect(0, 0, 375, 600));
        scroll->setContentSize(ui::Size(375, 1200));
        window.addSubview(scroll);
    }
    void TearDown() override { ui::Animation::setCompleteImmediately(false); }

    ui::HostWindow host;
    ui::Window window{&host};
    ui::ScrollView *scroll = nullptr;

    void scrollToEnd()
    {
        const double bottom = scroll->contentSize().height - scroll->bounds().height() + scroll->contentInset().bottom;
        scroll->setContentOffset(ui::Point(0, bottom));
    }
};

} // namespace

TEST_F(KXRefreshFooterEndsTest, NoMoreDataStopsTheFooterUntilItIsReset)
{
    int loads = 0;
    kxrefresh::addFooterWithCallback(scroll, [&] { ++loads; });
    auto *footer = dynamic_cast<KXRefreshFooter *>(scroll->refreshFooter());
    ASSERT_NE(footer, nullptr);

    kxrefresh::footerBeginRefreshing(scroll);
    ASSERT_EQ(loads, 1);
    kxrefresh::footerEndRefreshingWithNoMoreData(scroll);
    EXPECT_EQ(footer->state(), FooterState::NoMoreData);
    EXPECT_FALSE(kxrefresh::footerRefreshing(scroll));
    EXPECT_EQ(footer->stateLabel()->text(), "没有更多了...");

    scrollToEnd();
    EXPECT_EQ(loads, 1) << "scrolling to the end does not start a footer with nothing more";
    EXPECT_EQ(footer->state(), FooterState::NoMoreData);

    scroll->setContentOffset(ui::Point(0, 0));
    kxrefresh::footerResetNoMoreData(scroll);
    EXPECT_EQ(footer->state(), FooterState::Idle);
    scrollToEnd();
    EXPECT_EQ(loads, 2) << "ready again after the reset";
    EXPECT_TRUE(kxrefresh::footerRefreshing(scroll));

    kxrefresh::footerResetNoMoreData(scroll);
    EXPECT_EQ(footer->state(), FooterState::Refreshing) << "the reset leaves a loading footer alone";
    kxrefresh::footerEndRefreshing(scroll);
    EXPECT_EQ(footer->state(), FooterState::Idle);
}

TEST_F(KXRefreshFooterEndsTest, WithoutAFooterBothEndsDoNothing)
{
    kxrefresh::footerEndRefreshingWithNoMoreData(scroll);
    kxrefresh::footerResetNoMoreData(scroll);
    kxrefresh::footerEndRefreshingWithNoMoreData(nullptr);
    kxrefresh::footerResetNoMoreData(nullptr);
    EXPECT_EQ(scroll->refreshFooter(), nullptr);
    EXPECT_FALSE(kxrefresh::footerRefreshing(scroll));
}
