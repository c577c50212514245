#include "ui/Animation.h"
#include "ui/HostWindow.h"
#include "ui/Window.h"
#include "ui/controls/ImageView.h"
#include "ui/scroll/RefreshGifHeader.h"
#include "ui/scroll/RefreshHeader.h"
#include "ui/scroll/ScrollView.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/TouchInput.h"
#include "ui/text/Label.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace ui;
using State = RefreshComponent::State;

namespace {

QString name(State s)
{
    switch (s) {
    case State::Idle: return "idle";
    case State::Pulling: return "pulling";
    case State::Refreshing: return "refreshing";
    case State::WillRefresh: return "willRefresh";
    case State::NoMoreData: return "noMoreData";
    }
    return "?";
}

// A header that writes down its states, and what the scroll view looked like
// when its action ran.
class LoggingHeader : public RefreshHeader {
public:
    QStringList states;
    int actions = 0;
    double insetTopAtAction = -1;

    LoggingHeader()
    {
        setRefreshingAction([this] {
            ++actions;
            insetTopAtAction = scrollView()->contentInset().top;
        });
    }
    void setState(State s) override
    {
        if (s == state())
            return;
        RefreshHeader::setState(s);
        states << name(s);
    }
};

class RefreshHeaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Animation::setCompleteImmediately(true);
        host.show();
        window.makeKeyAndVisible();
        scroll = new ScrollView(Rect(0, 0, 300, 400));
        scroll->setContentSize({300, 2000});
        header = new LoggingHeader();
        scroll->setRefreshHeader(header);
        window.addSubview(scroll);
    }
    void TearDown() override { Animation::setCompleteImmediately(false); }

    // A finger pulls the content down by `distance` (past the hysteresis) and stays.
    void pullDown(double distance)
    {
        test::press(&window, {150, 50});
        test::moveTo(&window, {150, 70}, 0.05);
        const int steps = 10;
        for (int i = 1; i <= steps; ++i)
            test::moveTo(&window, {150, 70 + distance * i / steps}, 0.05);
        holdAt(70 + distance);
    }
    // The finger stops (so it lifts without speed).
    void holdAt(double y)
    {
        fingerY = y;
        test::moveTo(&window, {150, y}, 0.3);
    }
    void lift() { test::release(&window, {150, fingerY}, 0.2); }

    HostWindow host;
    Window window{&host};
    ScrollView *scroll = nullptr;
    LoggingHeader *header = nullptr;
    double fingerY = 0;
};

TEST_F(RefreshHeaderTest, APullPastTheHeaderRefreshesOnReleaseAndEndsOnRequest)
{
    EXPECT_EQ(header->frame(), Rect(0, -RefreshHeader::DefaultHeight, 300, RefreshHeader::DefaultHeight));
    EXPECT_TRUE(scroll->alwaysBounceVertical()) << "a header makes even short content pullable";

    pullDown(60);
    EXPECT_EQ(header->state(), State::Idle) << "not yet pulled out fully";
    EXPECT_GT(header->pullingPercent(), 0.2);
    EXPECT_LT(header->pullingPercent(), 1.0);

    holdAt(330);
    EXPECT_EQ(header->state(), State::Pulling);
    EXPECT_GT(header->pullingPercent(), 1.0);
    EXPECT_EQ(header->actions, 0) << "nothing starts while the finger is down";

    lift();
    EXPECT_EQ(header->states, (QStringList{"pulling", "willRefresh", "refreshing"}));
    EXPECT_EQ(header->actions, 1);
    EXPECT_EQ(header->insetTopAtAction, RefreshHeader::DefaultHeight) << "the header has its room before the action";
    EXPECT_EQ(scroll->contentOffset(), Point(0, -RefreshHeader::DefaultHeight)) << "rests showing the header";
    EXPECT_TRUE(header->isRefreshing());

    header->endRefreshing();
    EXPECT_EQ(header->states.last(), "idle");
    EXPECT_EQ(scroll->contentInset().top, 0);
    EXPECT_EQ(scroll->contentOffset(), Point(0, 0));
    EXPECT_EQ(header->actions, 1);
}

TEST_F(RefreshHeaderTest, AShortOrTakenBackPullDoesNotRefresh)
{
    struct Case {
        const char *desc;
        double pull;
        double backTo; // the finger goes back up to this y before lifting (0: stays)
        QStringList states;
    } cases[] = {
        {"released before the header is out", 60, 0, {}},
        {"pulled out, then pushed back", 260, 120, {"pulling", "idle"}},
    };
    for (const Case &c : cases) {
        header->states.clear();
        pullDown(c.pull);
        if (c.backTo > 0)
            holdAt(c.backTo);
        lift();
        EXPECT_EQ(header->states, c.states) << c.desc;
        EXPECT_EQ(header->actions, 0) << c.desc;
        EXPECT_EQ(scroll->contentOffset(), Point(0, 0)) << c.desc;
    }
}

TEST_F(RefreshHeaderTest, RefreshingFromCodeWaitsUntilTheHeaderIsOnScreen)
{
    auto *offscreen = new ScrollView(Rect(0, 0, 300, 400));
    auto *later = new LoggingHeader();
    offscreen->setRefreshHeader(later);
    later->beginRefreshing();
    EXPECT_EQ(later->state(), State::WillRefresh);
    EXPECT_TRUE(later->isRefreshing());
    EXPECT_EQ(later->actions, 0);

    window.addSubview(offscreen);
    EXPECT_EQ(later->states, (QStringList{"willRefresh", "refreshing"}));
    EXPECT_EQ(later->actions, 1);
    EXPECT_EQ(offscreen->contentOffset(), Point(0, -RefreshHeader::DefaultHeight)) << "it scrolls itself into view";

    later->beginRefreshing();
    EXPECT_EQ(later->actions, 1) << "a second begin while refreshing changes nothing";

    offscreen->setRefreshHeader(nullptr);
    EXPECT_EQ(offscreen->contentInset().top, 0) << "a removed header gives its room back";
    EXPECT_EQ(offscreen->refreshHeader(), nullptr);
}

TEST_F(RefreshHeaderTest, AnActionThatEndsAtOnceLeavesTheHeaderIdle)
{
    header->setRefreshingAction([this] { header->endRefreshing(); });
    header->beginRefreshing();
    EXPECT_EQ(header->states, (QStringList{"willRefresh", "refreshing", "idle"}));
    EXPECT_EQ(header->state(), State::Idle);
    EXPECT_EQ(scroll->contentInset().top, 0);
}

TEST_F(RefreshHeaderTest, ARefreshBegunFarDownEndsShowingTheTopOfTheContentWithoutTheHeader)
{
    // Real scrolling: the header takes a while to scroll itself into view.
    Animation::setCompleteImmediately(false);
    struct Case {
        const char *desc;
        bool waitForTheHeader;
    } cases[] = {
        {"the reply comes while the header is still on its way", false},
        {"the reply comes once the header shows", true},
    };
    for (const Case &c : cases) {
        scroll->setContentOffset({0, 1000});
        header->beginRefreshing();
        ASSERT_TRUE(header->isRefreshing()) << c.desc;
        if (c.waitForTheHeader)
            ASSERT_TRUE(test::runUntil([&] { return scroll->contentOffset().y == -RefreshHeader::DefaultHeight; }))
                << c.desc;
        header->endRefreshing();
        ASSERT_TRUE(test::runUntil([&] { return scroll->contentOffset().y == 0; }, 3000))
            << c.desc << ": stopped at " << scroll->contentOffset().y;
        test::runFor(400);
        EXPECT_EQ(scroll->contentOffset(), Point(0, 0)) << c.desc << ": stays at the top";
        EXPECT_EQ(scroll->contentInset().top, 0) << c.desc;
        EXPECT_EQ(header->state(), State::Idle) << c.desc;
    }
}

TEST_F(RefreshHeaderTest, ATargetActionGoesWithItsReceiver)
{
    int calls = 0;
    auto *receiver = new QObject();
    header->setRefreshingTarget(receiver, [&] { ++calls; });
    delete receiver;
    header->beginRefreshing();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(header->state(), State::Refreshing) << "the header still refreshes";
}

TEST(RefreshStateHeaderTest, TheStateTextFollowsTheStateAndTheLastUpdate)
{
    Animation::setCompleteImmediately(true);
    HostWindow host;
    Window window(&host);
    window.makeKeyAndVisible();
    auto *scroll = new ScrollView(Rect(0, 0, 300, 400));
    window.addSubview(scroll);
    auto *header = new RefreshStateHeader();
    header->setLastUpdatedTimeKey("RefreshStateHeaderTest");
    header->setTitle("下拉刷新…", State::Idle);
    header->setTitle("正在加载", State::Refreshing);
    scroll->setRefreshHeader(header);
    EXPECT_EQ(header->stateLabel()->text(), "下拉刷新…");
    EXPECT_EQ(header->lastUpdatedTimeLabel()->text(), "最后更新：无记录");
    header->beginRefreshing();
    EXPECT_EQ(header->stateLabel()->text(), "正在加载");
    header->endRefreshing();
    EXPECT_EQ(header->stateLabel()->text(), "下拉刷新…");
    EXPECT_TRUE(header->lastUpdatedTime().isValid());
    EXPECT_TRUE(header->lastUpdatedTimeLabel()->text().startsWith("最后更新：今天 "));
    Animation::setCompleteImmediately(false);

    const QDateTime now(QDate(2024, 5, 6), QTime(18, 30));
    struct Case {
        QDateTime time;
        QString text;
    } cases[] = {
        {QDateTime(), "最后更新：无记录"},
        {QDateTime(QDate(2024, 5, 6), QTime(9, 5)), "最后更新：今天 09:05"},
        {QDateTime(QDate(2024, 1, 2), QTime(23, 59)), "最后更新：01-02 23:59"},
        {QDateTime(QDate(2023, 12, 31), QTime(8, 0)), "最后更新：2023-12-31 08:00"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RefreshStateHeader::lastUpdatedText(c.time, now), c.text) << c.text.toStdString();
}

TEST(RefreshGifHeaderTest, EachStateShowsItsPictures)
{
    Animation::setCompleteImmediately(true);
    HostWindow host;
    Window window(&host);
    window.makeKeyAndVisible();
    auto *scroll = new ScrollView(Rect(0, 0, 300, 400));
    window.addSubview(scroll);
    auto frame = [](int i) { return Image::filled(QColor::fromHsv(i * 40, 255, 255), {10, 10}); };
    std::vector<Image> idle{frame(0), frame(1), frame(2), frame(3)};
    std::vector<Image> busy;
    for (int i = 0; i < 7; ++i)
        busy.push_back(frame(i));
    auto *header = new RefreshGifHeader();
    header->setImages(idle, State::Idle);
    header->setImages({frame(5)}, State::Pulling);
    header->setImages(busy, State::Refreshing);
    scroll->setRefreshHeader(header);

    header->setPullingPercent(0.6);
    EXPECT_EQ(header->gifView()->image(), idle[2]) << "idle pictures follow the pull";
    EXPECT_FALSE(header->gifView()->isAnimating());

    header->setState(State::Pulling);
    EXPECT_EQ(header->gifView()->image(), frame(5)) << "a single picture just shows";

    header->beginRefreshing();
    EXPECT_TRUE(header->gifView()->isAnimating());
    EXPECT_EQ(header->gifView()->animationImages().size(), 7u);
    EXPECT_DOUBLE_EQ(header->gifView()->animationDuration(), 7 * RefreshGifHeader::FrameDuration);

    header->endRefreshing();
    EXPECT_FALSE(header->gifView()->isAnimating());
    EXPECT_EQ(header->gifView()->image(), idle[0]);
    Animation::setCompleteImmediately(false);
}

} // namespace
