// The profit board against the development server's bet.betissuerank: the
// order of its two requests, both pages' rows and lines, the empty and
// failed states, the count-down ticked by hand, the tabs and the pager, and
// the rules page.
#include "GuessScreenFixture.h"
#include "RulesPageStandIn.h"

#include "guess/BetRankListDataList.h"
#include "guess/screens/BetRankListCell.h"
#include "guess/screens/BetRankListVC.h"

#include "core/KXAppEngine.h"

#include "foundation/ClassRegistry.h"
#include "foundation/Reachability.h"
#include "foundation/Timer.h"
#include "ui/Screen.h"
#include "ui/controllers/NavigationBar.h"
#include "ui/controls/Button.h"
#include "ui/scroll/ScrollView.h"
#include "ui/testing/TouchInput.h"
#include "ui/text/Label.h"

#include <QUrl>

namespace {

using guessscreenstest::GuessScreenFixture;
using guessscreenstest::RulesPageStandIn;

// Opens the board in a navigation controller and checks it against bet.betissuerank, the one
// action behind both pages; a reply set for it before opening therefore reaches the current and
// the previous period alike. Loading runs on the event loop, so tests wait for something they can
// see, such as filled lists, a row count or a failure view, before they read the results. Network
// state and canned replies are set ahead of the load they should affect. The count-down's text is
// checked by firing its timer, not by waiting out the seconds.
const QString kRankAction = QStringLiteral("bet.betissuerank");

// Takes any JSON value as data, so a test can send an array or null where the board expects an
// object.
QByteArray boardReply(const QJsonValue &data)
{
    return QJsonDocument(QJsonObject{{"code", 200}, {"message", ""}, {"data", data}}).toJson(QJsonDocument::Compact);
}

QJsonObject boardRow(const QString &rank)
{
    return QJsonObject{{"rank", rank}, {"user_nickname", "p" + rank}, {"reward", "10"}, {"status", 1},
                       {"profit_base", "100"}, {"is_self", 0}, {"user_avatar", ""}};
}

class BetRankListVCTest : public GuessScreenFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(GuessScreenFixture::SetUp());
        // As the application's navigation: screens start under the bar.
        navigation->navigationBar()->setTranslucent(false);
    }
    void TearDown() override
    {
        // Reachability is shared by the whole process, and TearDown() also runs after a failed
        // ASSERT, so a test that went offline cannot leave the next one offline.
        fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::WiFi);
        GuessScreenFixture::TearDown();
    }
    BetRankListVC *open()
    {
        auto *screen = new BetRankListVC();
        push(screen);
        return screen;
    }
    // True once both lists hold rows, so it cannot serve a test whose reply has an empty list. It
    // says nothing of the tables or the timer, which need waits of their own.
    static bool loaded(BetRankListVC *screen)
    {
        return ui::test::runUntil(
            [screen] { return !screen->currentDataList().empty() && !screen->lastDataList().empty(); }, 10000);
    }
    static BetRankListCell *row(ui::TableView *table, int index)
    {
        return dynamic_cast<BetRankListCell *>(table->cellForRow(ui::IndexPath::forRow(index, 0)));
    }
};

} // namespace

TEST_F(BetRankListVCTest, LaysOutTheTabBoxThePagerAndTheHeadsOfBothPages)
{
    BetRankListVC *screen = open();
    ASSERT_TRUE(loaded(screen));
    const double w = ui::Screen::bounds().width();
    EXPECT_EQ(screen->title(), "竞猜盈利榜");
    EXPECT_EQ(screen->tabBox()->frame(), ui::Rect((w - 256) / 2, 10, 256, 31));
    EXPECT_EQ(screen->currentList()->frame(), ui::Rect(0, 0, 128, 31));
    EXPECT_EQ(screen->lastList()->frame(), ui::Rect(128, 0, 128, 31));
    EXPECT_TRUE(screen->currentList()->isSelected());
    EXPECT_FALSE(screen->lastList()->isSelected());
    EXPECT_EQ(screen->scrollBg()->frame().y(), 60);
    EXPECT_EQ(screen->scrollBg()->frame().height(), screen->view()->bounds().height() - 60);
    EXPECT_EQ(screen->scrollBg()->contentSize().width, 2 * w);
    EXPECT_EQ(screen->curentTable()->frame().height(), screen->scrollBg()->frame().height() - 72);
    EXPECT_EQ(screen->nodataView1()->frame(), ui::Rect(0, 0, w, screen->scrollBg()->frame().height()));
    EXPECT_EQ(screen->topLine()->frame(), ui::Rect(0, 30, 2 * w, 0.5));
    // The line ends at 71.5 + 0.5 = 72, where the tables begin, which is why a table is 72 shorter
    // than the pager.
    EXPECT_EQ(screen->headLine()->frame(), ui::Rect(0, 71.5, 2 * w, 0.5));
    EXPECT_EQ(screen->curentTable()->frame().y(), 72);
    EXPECT_EQ(screen->lastTable()->frame().x(), w);
    ASSERT_EQ(screen->heads().size(), 6u);
    const double centres[3] = {-0.37333, -0.072, 0.34933};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(screen->heads()[size_t(i)]->frame().y(), 42);
        // i / 3 is an integer division that gives the page, 0 or 1, and i % 3 gives the column. On
        // a 375-point screen head 4 lies at 375 + 187.5 - 27 = 535.5.
        EXPECT_NEAR(screen->heads()[size_t(i)]->center().x, (i / 3) * w + w / 2 + centres[i % 3] * w, 0.01);
    }
}

TEST_F(BetRankListVCTest, AsksForThePreviousPeriodFirstAndFillsBothPages)
{
    BetRankListVC *screen = open();
    ASSERT_TRUE(loaded(screen));
    const QList<QJsonObject> sent = server().requestsFor(kRankAction);
    ASSERT_EQ(sent.size(), 2);
    // Type 1 is the previous period and type 0 the current one; the order they are sent in is part
    // of what is checked.
    EXPECT_EQ(sent[0].value("params").toObject().value("type").toString(), "1");
    EXPECT_EQ(sent[1].value("params").toObject().value("type").toString(), "0");
    EXPECT_EQ(screen->timeLabel2()->text(), "2016/05/02至2016/05/08");
    EXPECT_EQ(screen->currentDataList().size(), 12u);
    EXPECT_EQ(screen->lastDataList().size(), 5u);
    EXPECT_TRUE(screen->nodataView3()->isHidden());
    EXPECT_TRUE(screen->nodataView4()->isHidden());
    EXPECT_EQ(screen->curentTable()->numberOfRows(0), 12);
}

TEST_F(BetRankListVCTest, RowsTakeHeightColourAndIconFromTheirPositionNotTheirRank)
{
    // Ranks 5, 1, 2, 3 disagree with positions 0 to 3, so taking the style from the rank would
    // show: the fourth row has rank 3 but must be a plain one, 62 high and without an icon. A
    // time_length of 0 keeps the count-down out of it.
    server().setReply(kRankAction, 200,
                      boardReply(QJsonObject{{"list", QJsonArray{boardRow("5"), boardRow("1"), boardRow("2"),
                                                                 boardRow("3")}},
                                             {"time_length", 0}}));
    BetRankListVC *screen = open();
    ASSERT_TRUE(ui::test::runUntil([screen] { return screen->curentTable()->numberOfRows(0) == 4; }, 10000));
    ui::TableView *table = screen->curentTable();
    table->layoutIfNeeded();
    const struct {
        int index;
        double height;
        const char *rewardKey;
        QString icon;
    } cases[] = {{0, 75, "T7", "排行榜-图标1"}, {1, 75, "T7", "排行榜-图标2"}, {2, 75, "T7", "排行榜-图标3"},
                 {3, 62, "T6", ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        BetRankListCell *cell = row(table, c.index);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->frame().height(), c.height);
        EXPECT_EQ(cell->rewardColor(), KXAppEngine::colorForColorKey(c.rewardKey));
        EXPECT_EQ(cell->paipaiName(), c.icon);
        EXPECT_EQ(cell->rankBg()->image().isNull(), c.icon.isEmpty());
    }
    EXPECT_EQ(row(table, 0)->data()->rank, "5") << "a first row of rank 5 wears icon 1";
}

TEST_F(BetRankListVCTest, ADataThatIsNoObjectShowsTheEmptyViewAnEmptyListOnlyHeadsAndFooter)
{
    // An object with an empty list is a valid answer and keeps the heads and footer; data that is
    // no object brings up the empty views 3 and 4. Neither counts as a failure, so view 1 stays
    // hidden.
    const struct {
        const char *name;
        QJsonValue data;
        bool emptyView;
    } cases[] = {{"array", QJsonArray{}, true}, {"null", QJsonValue::Null, true},
                 {"empty list", QJsonObject{{"list", QJsonArray{}}}, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server().setReply(kRankAction, 200, boardReply(c.data));
        BetRankListVC *screen = open();
        ASSERT_TRUE(waitRequests(kRankAction, 2));
        // loaded() would time out here, since the lists stay empty. The test waits for no deadline
        // and no timer instead, then gives the replies a little longer to be handled.
        ASSERT_TRUE(ui::test::runUntil([screen] { return screen->deadline().isEmpty() && !screen->timer(); }, 10000));
        ui::test::runFor(50);
        EXPECT_EQ(screen->nodataView3()->isHidden(), !c.emptyView);
        EXPECT_EQ(screen->nodataView4()->isHidden(), !c.emptyView);
        EXPECT_TRUE(screen->nodataView1()->isHidden());
        EXPECT_EQ(screen->curentTable()->numberOfRows(0), 0);
        EXPECT_NE(screen->curentTable()->tableFooterView(), nullptr);
        EXPECT_EQ(screen->timeLabel1()->text(), "距离封榜");
        // The board is closed and the loop turned before the server is reset, so the next case
        // starts with a board and a reply of its own.
        navigation->popViewControllerAnimated(false);
        ui::test::runFor(0);
        server().reset();
    }
}

TEST_F(BetRankListVCTest, OfflineShowsBothFailureViewsAndATapOnceOnlineReloadsBoth)
{
    // Forced before open(): the failure views and the toast are expected right after the push,
    // without a wait.
    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::NotReachable);
    BetRankListVC *screen = open();
    EXPECT_FALSE(screen->nodataView1()->isHidden());
    EXPECT_FALSE(screen->nodataView2()->isHidden());
    EXPECT_EQ(ui::Toast::status(), "网络已断开，请连接后重试");
    EXPECT_EQ(ui::Toast::kind(), ui::Toast::Kind::Error);
    EXPECT_TRUE(server().requestsFor(kRankAction).isEmpty()) << "nothing sent offline";
    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::WiFi);
    ui::test::tap(screen->nodataView1());
    ASSERT_TRUE(loaded(screen));
    EXPECT_EQ(server().requestsFor(kRankAction).size(), 2);
    EXPECT_TRUE(screen->nodataView1()->isHidden());
    EXPECT_TRUE(screen->nodataView2()->isHidden());
}

TEST_F(BetRankListVCTest, AFailedRequestShowsThatPagesFailureViewAndKeepsItsRows)
{
    BetRankListVC *screen = open();
    ASSERT_TRUE(loaded(screen));
    server().setReply(kRankAction, 200, R"({"code":500,"message":"busy","data":{}})");
    // The table passed in picks the page to reload: only the previous period is asked again, so
    // only view 2 may appear.
    screen->reloadData(screen->lastTable());
    ASSERT_TRUE(ui::test::runUntil([screen] { return !screen->nodataView2()->isHidden(); }, 10000));
    EXPECT_TRUE(screen->nodataView1()->isHidden());
    EXPECT_EQ(screen->lastDataList().size(), 5u) << "the rows stay under the failure view";
    EXPECT_EQ(screen->timeLabel2()->text(), "2016/05/02至2016/05/08");
}

TEST_F(BetRankListVCTest, TheCountDownTicksByHandAndStopsAfterOneSecond)
{
    // 3725 is 1 hour, 2 minutes and 5 seconds, and 360000 is 100 hours, which are neither wrapped
    // at 24 nor cut to two digits. From 2 the text goes to 00:00:01 and stays there without
    // reaching zero. With 0 or an empty string no time is shown at all.
    const struct {
        QJsonValue left;
        QStringList shown; // on successive ticks, the first at the start
    } cases[] = {
        {3725, {"距离封榜 01:02:05", "距离封榜 01:02:04"}},
        {360000, {"距离封榜 100:00:00"}},
        {2, {"距离封榜 00:00:02", "距离封榜 00:00:01", "距离封榜 00:00:01"}},
        {0, {"距离封榜"}},
        {"", {"距离封榜"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.left.toVariant().toString().toStdString());
        server().setReply(kRankAction, 200,
                          boardReply(QJsonObject{{"list", QJsonArray{boardRow("1")}}, {"time_length", c.left}}));
        BetRankListVC *screen = open();
        // The count-down starts with the table's reload, after the rows came.
        ASSERT_TRUE(ui::test::runUntil([screen] { return screen->curentTable()->numberOfRows(0) == 1; }, 10000));
        for (int tick = 0; tick < c.shown.size(); ++tick) {
            // Tick 0 reads the text as it starts; the later ones fire the timer by hand, if the
            // board still has one.
            if (tick > 0 && screen->timer())
                screen->timer()->fire();
            EXPECT_EQ(screen->timeLabel1()->text(), c.shown[tick]) << "tick " << tick;
        }
        // An empty string has a toInt() of 0, so it falls under the second condition; 3725 and
        // 360000 have time left and are not expected to stop.
        if (c.shown.size() == 3 || c.left.toInt() <= 0)
            EXPECT_EQ(screen->timer(), nullptr) << "stopped";
        navigation->popViewControllerAnimated(false);
        ui::test::runFor(0);
        server().reset();
    }
}

TEST_F(BetRankListVCTest, ClosingTheBoardStopsItsCountDown)
{
    BetRankListVC *screen = open();
    ASSERT_TRUE(loaded(screen));
    // loaded() looks at the lists only, so the timer needs a wait of its own.
    ASSERT_TRUE(ui::test::runUntil([screen] { return screen->timer() != nullptr; }, 10000));
    // QPointer turns null when its QObject is destroyed, so the test can watch both go without
    // touching freed memory.
    QPointer<fnd::Timer> timer(screen->timer());
    EXPECT_TRUE(timer->isActive());
    QPointer<BetRankListVC> board(screen);
    navigation->popViewControllerAnimated(false);
    EXPECT_TRUE(ui::test::runUntil([&] { return board.isNull() && timer.isNull(); }, 10000))
        << "the count-down keeps no closed board alive";
}

TEST_F(BetRankListVCTest, TabsMoveThePagerAtOnceAndASwipeSelectsTheTab)
{
    BetRankListVC *screen = open();
    ASSERT_TRUE(loaded(screen));
    const double w = ui::Screen::bounds().width();
    ui::test::tap(screen->lastList());
    EXPECT_EQ(screen->scrollBg()->contentOffset().x, w);
    EXPECT_TRUE(screen->lastList()->isSelected());
    EXPECT_FALSE(screen->currentList()->isSelected());
    ui::test::tap(screen->currentList());
    EXPECT_EQ(screen->scrollBg()->contentOffset().x, 0);
    EXPECT_TRUE(screen->currentList()->isSelected());
    // A swipe that comes to rest on the second page.
    screen->scrollBg()->setContentOffset(ui::Point(w, 0));
    // Setting the offset makes no gesture, so the end of the swipe is reported by hand; an offset
    // of w means the second page.
    screen->scrollViewDidEndDecelerating(*screen->scrollBg());
    EXPECT_TRUE(screen->lastList()->isSelected());
    EXPECT_FALSE(screen->currentList()->isSelected());
    // A table's own deceleration changes nothing.
    screen->scrollViewDidEndDecelerating(*screen->curentTable());
    // The second tab must stay selected: the handler has to tell the pager from a table by the
    // view it is given.
    EXPECT_TRUE(screen->lastList()->isSelected());
}

TEST_F(BetRankListVCTest, RulesOpenTheGuessingRulesPageTitled)
{
    // If registering returns false, a WebVC that is already registered will do.
    ASSERT_TRUE((fnd::ClassRegistry::registerClass<RulesPageStandIn, ui::ViewController>(QStringLiteral("WebVC"))) ||
                fnd::ClassRegistry::contains(QStringLiteral("WebVC")));
    BetRankListVC *screen = open();
    ASSERT_TRUE(loaded(screen));
    screen->onRoleClick();
    ASSERT_TRUE(ui::test::runUntil([this] { return dynamic_cast<RulesPageStandIn *>(navigation->topViewController()); }, 10000));
    auto *page = static_cast<RulesPageStandIn *>(navigation->topViewController());
    EXPECT_EQ(page->title(), "玩法介绍");
    EXPECT_EQ(page->url().path(), "/webapp/app/guess/index.src.html");
    EXPECT_EQ(page->url().scheme(), "http");
    int status = 0;
    // The path is fetched as well, so an address that looks right but that the server does not
    // serve still fails.
    EXPECT_TRUE(server().get(page->url().path(), &status).contains("玩法介绍"));
    EXPECT_EQ(status, 200) << "the site serves the rules page";
}

