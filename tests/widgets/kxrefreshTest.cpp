#include "core/kxrefresh.h"

#include "core/KXRefreshFooter.h"
#include "core/KXRefreshHeader.h"
#include "core/ZIdovuvRefreshGifHeader.h"

#include "ui/Animation.h"
#include "ui/HostWindow.h"
#include "ui/Window.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/scroll/ScrollView.h"
#include "ui/text/Label.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using State = ui::RefreshComponent::State;

class KXRefreshTest : public ::testing::Test {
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

TEST_F(KXRefreshTest, TheVersionPicksTheHeaderKind)
{
    struct Case {
        QString version; // null: never set
        bool animated;
    } cases[] = {{"V2", true}, {"V1", false}, {"v2", false}, {"V3", false}, {QString(), false}};
    for (const Case &c : cases) {
        if (!c.version.isNull())
            kxrefresh::setHeaderRefreshVersion(scroll, c.version);
        else
            kxrefresh::setHeaderRefreshVersion(scroll, QString());
        EXPECT_EQ(kxrefresh::headerRefreshVersion(scroll), c.version) << c.version.toStdString();
        kxrefresh::addHeaderWithTarget(scroll, scroll, [] {});
        ui::RefreshComponent *header = scroll->refreshHeader();
        ASSERT_NE(header, nullptr) << c.version.toStdString();
        if (c.animated) {
            EXPECT_NE(dynamic_cast<ZIdovuvRefreshGifHeader *>(header), nullptr);
            EXPECT_EQ(header->frame().height(), ZIdovuvRefreshGifHeader::Height);
        } else {
            EXPECT_NE(dynamic_cast<KXRefreshHeader *>(header), nullptr) << c.version.toStdString();
        }
    }

    kxrefresh::setHeaderRefreshVersion(scroll, "V2");
    kxrefresh::addHeaderWithCallback(scroll, [] {});
    EXPECT_NE(dynamic_cast<KXRefreshHeader *>(scroll->refreshHeader()), nullptr)
        << "the block form is always the plain header";
}

TEST_F(KXRefreshTest, HeaderStartsStopsAndGoes)
{
    int refreshes = 0;
    kxrefresh::addHeaderWithCallback(scroll, [&] { ++refreshes; });
    EXPECT_FALSE(kxrefresh::headerRefreshing(scroll));
    kxrefresh::headerBeginRefreshing(scroll);
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(kxrefresh::headerRefreshing(scroll));
    kxrefresh::headerEndRefreshing(scroll);
    EXPECT_FALSE(kxrefresh::headerRefreshing(scroll));

    kxrefresh::removeHeader(scroll);
    EXPECT_EQ(scroll->refreshHeader(), nullptr);
    kxrefresh::headerBeginRefreshing(scroll);
    kxrefresh::headerEndRefreshing(scroll);
    EXPECT_FALSE(kxrefresh::headerRefreshing(scroll));
    EXPECT_EQ(refreshes, 1) << "an empty slot does nothing";
}

TEST_F(KXRefreshTest, FooterStartsStopsAndGoes)
{
    int byBlock = 0, byTarget = 0;
    kxrefresh::addFooterWithCallback(scroll, [&] { ++byBlock; });
    EXPECT_NE(dynamic_cast<KXRefreshFooter *>(scroll->refreshFooter()), nullptr);
    kxrefresh::footerBeginRefreshing(scroll);
    EXPECT_TRUE(kxrefresh::footerRefreshing(scroll));
    kxrefresh::footerEndRefreshing(scroll);
    EXPECT_FALSE(kxrefresh::footerRefreshing(scroll));

    auto target = std::make_unique<QObject>();
    kxrefresh::addFooterWithTarget(scroll, target.get(), [&] { ++byTarget; });
    kxrefresh::footerBeginRefreshing(scroll);
    kxrefresh::footerEndRefreshing(scroll);
    target.reset();
    kxrefresh::footerBeginRefreshing(scroll);
    kxrefresh::footerEndRefreshing(scroll);
    EXPECT_EQ(byBlock, 1);
    EXPECT_EQ(byTarget, 1) << "the action goes with its target";

    kxrefresh::removeFooter(scroll);
    kxrefresh::footerBeginRefreshing(scroll);
    EXPECT_FALSE(kxrefresh::footerRefreshing(scroll));
    EXPECT_EQ(kxrefresh::headerRefreshVersion(nullptr), QString());
}

TEST_F(KXRefreshTest, HeaderTitlesReplaceTheStateTextsOfTheHeaderInTheSlot)
{
    kxrefresh::addHeaderWithCallback(scroll, [] {});
    auto *header = dynamic_cast<KXRefreshHeader *>(scroll->refreshHeader());
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->stateLabel()->text(), "下拉即可刷新...");
    kxrefresh::setHeaderTitle(scroll, "加载更多", State::Idle);
    kxrefresh::setHeaderTitle(scroll, "加载中...", State::Refreshing);
    EXPECT_EQ(header->stateLabel()->text(), "加载更多") << "the current state's text changes at once";
    header->setState(State::Pulling);
    EXPECT_EQ(header->stateLabel()->text(), "释放即可刷新...") << "a state without a title keeps its text";
    kxrefresh::setHeaderTitle(scroll, "加载更多", State::Pulling);
    EXPECT_EQ(header->stateLabel()->text(), "加载更多");
    kxrefresh::headerBeginRefreshing(scroll);
    EXPECT_EQ(header->stateLabel()->text(), "加载中...");
    kxrefresh::headerEndRefreshing(scroll);
    EXPECT_EQ(header->stateLabel()->text(), "加载更多");

    kxrefresh::addHeaderWithCallback(scroll, [] {});
    auto *fresh = dynamic_cast<KXRefreshHeader *>(scroll->refreshHeader());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->stateLabel()->text(), "下拉即可刷新...") << "a new header has its usual texts";

    // Titles set before the header's views exist are the ones they start with.
    KXRefreshHeader early;
    early.setTitle("加载更多", State::Idle);
    EXPECT_EQ(early.stateLabel()->text(), "加载更多");

    kxrefresh::setHeaderRefreshVersion(scroll, "V2");
    kxrefresh::addHeaderWithTarget(scroll, scroll, [] {});
    auto *animated = dynamic_cast<ZIdovuvRefreshGifHeader *>(scroll->refreshHeader());
    ASSERT_NE(animated, nullptr);
    kxrefresh::setHeaderTitle(scroll, "加载更多", State::Idle);
    EXPECT_EQ(animated->title(State::Idle), "加载更多");

    kxrefresh::removeHeader(scroll);
    kxrefresh::setHeaderTitle(scroll, "x", State::Idle);
    kxrefresh::setHeaderTitle(nullptr, "x", State::Idle);
    EXPECT_EQ(scroll->refreshHeader(), nullptr) << "an empty slot does nothing";
}

TEST_F(KXRefreshTest, AnimatedHeaderPlaysSevenFramesWhilePullingAndRefreshing)
{
    ZIdovuvRefreshGifHeader header;
    std::vector<ui::Image> seven;
    for (int i = 1; i <= 7; ++i)
        seven.push_back(ui::imageNamed(QString("刷新动画%1").arg(i)));
    for (const ui::Image &frame : seven)
        ASSERT_FALSE(frame.isNull());
    const std::vector<ui::Image> first{seven.front()};
    EXPECT_EQ(header.images(State::Idle), first);
    EXPECT_EQ(header.images(State::Pulling), seven);
    EXPECT_EQ(header.images(State::WillRefresh), first);
    EXPECT_EQ(header.images(State::Refreshing), seven);
}

TEST_F(KXRefreshTest, AnimatedHeaderPlacesPictureAndTextsAroundTheMiddle)
{
    kxrefresh::setHeaderRefreshVersion(scroll, "V2");
    kxrefresh::addHeaderWithTarget(scroll, scroll, [] {});
    auto *header = dynamic_cast<ZIdovuvRefreshGifHeader *>(scroll->refreshHeader());
    ASSERT_NE(header, nullptr);
    scroll->layoutIfNeeded();
    header->layoutIfNeeded();
    ASSERT_EQ(header->frame(), ui::Rect(0, -100, 375, 100));

    const double middle = 375.0 / 2;
    EXPECT_EQ(header->stateLabel()->frame(), ui::Rect(middle - 75, 20, 150, 20));
    EXPECT_EQ(header->lastUpdatedTimeLabel()->frame(), ui::Rect(middle - 150, 40 + 18, 300, 40));
    EXPECT_EQ(header->gifView()->bounds().size, ui::Size(70, 85));
    EXPECT_EQ(header->gifView()->center(), ui::Point(middle - 80, 30));
}

} // namespace

// The load-more footer's two ends: nothing more to load, and ready again.
TEST_F(KXRefreshTest, NoMoreDataStopsTheFooterUntilItIsReset)
{
    int loads = 0;
    kxrefresh::addFooterWithCallback(scroll, [&] { ++loads; });
    auto *footer = dynamic_cast<KXRefreshFooter *>(scroll->refreshFooter());
    ASSERT_NE(footer, nullptr);

    kxrefresh::footerBeginRefreshing(scroll);
    ASSERT_EQ(loads, 1);
    kxrefresh::footerEndRefreshingWithNoMoreData(scroll);
    EXPECT_EQ(footer->state(), State::NoMoreData);
    EXPECT_FALSE(kxrefresh::footerRefreshing(scroll));
    EXPECT_EQ(footer->stateLabel()->text(), "没有更多了...");

    scrollToEnd();
    EXPECT_EQ(loads, 1) << "scrolling to the end does not start a footer with nothing more";
    EXPECT_EQ(footer->state(), State::NoMoreData);

    scroll->setContentOffset(ui::Point(0, 0));
    kxrefresh::footerResetNoMoreData(scroll);
    EXPECT_EQ(footer->state(), State::Idle);
    scrollToEnd();
    EXPECT_EQ(loads, 2) << "ready again after the reset";
    EXPECT_TRUE(kxrefresh::footerRefreshing(scroll));

    kxrefresh::footerResetNoMoreData(scroll);
    EXPECT_EQ(footer->state(), State::Refreshing) << "the reset leaves a loading footer alone";
    kxrefresh::footerEndRefreshing(scroll);
    EXPECT_EQ(footer->state(), State::Idle);
}

TEST_F(KXRefreshTest, WithoutAFooterBothEndsDoNothing)
{
    kxrefresh::footerEndRefreshingWithNoMoreData(scroll);
    kxrefresh::footerResetNoMoreData(scroll);
    kxrefresh::footerEndRefreshingWithNoMoreData(nullptr);
    kxrefresh::footerResetNoMoreData(nullptr);
    EXPECT_EQ(scroll->refreshFooter(), nullptr);
    EXPECT_FALSE(kxrefresh::footerRefreshing(scroll));
}
