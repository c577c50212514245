// The schedule screen against the development server: the first load and
// both pagings, the failure and empty states, the filter bar and panels,
// the status timer, the row and its reminder button, and the detail on a tap.
#include "MatchScreenFixture.h"

#include "match/GameEventDetailVC.h"
#include "match/GameEventMachCell2.h"
#include "match/MatchReminders.h"

#include "../core/QStringPrinter.h"

#include "core/KXAppEngine.h"
#include "core/UCGetMoreCell.h"
#include "core/kxwebimage.h"
#include "foundation/ClassRegistry.h"
#include "ui/LocalNotificationCenter.h"
#include "ui/Screen.h"
#include "widgets/YJSelectListView.h"
#include "foundation/UserDefaults.h"
#include "ui/controls/ImageNamed.h"

#include <QEvent>

#include <initializer_list>

using namespace matchtest;

namespace {

// The second that tests with a clock of their own fix as the present. Match times are offsets from
// it: kNow - 7200 began two hours ago, kNow + 3600 begins in an hour.
const qint64 kNow = 1'800'000'000;

class GameEventMatchListVCTest : public MatchScreenFixture {
protected:
    // Makes the screen by its registered name and pushes it on the navigation stack. A result of
    // another class records a failure and returns null, which is why each test asserts the list
    // before touching it.
    GameEventMatchListVC *open()
    {
        auto *list = dynamic_cast<GameEventMatchListVC *>(
            fnd::ClassRegistry::create<ui::ViewController>("GameEventMatchListVC").release());
        EXPECT_NE(list, nullptr);
        if (list)
            push(list);
        return list;
    }
    // Five matches over two days; row takes id, competition, start time and an optional status.
    // Yesterday holds two in competition 11 and then one in 12, today two in 11. The earliest
    // start is kNow - 7200 and the latest kNow + 7200, the two times the pagings must send back.
    // The true on the second day marks it as the current one.
    static QJsonArray twoDays()
    {
        return QJsonArray{day("昨天", {row("1", "11", kNow - 7200, 2), row("2", "11", kNow - 3600, 1), row("3", "12", kNow - 1800, 2)}),
                          day("今天", {row("4", "11", kNow + 3600), row("5", "11", kNow + 7200)}, true)};
    }
    // Takes the cell the table itself holds. Null comes back when the table has none for the path
    // or when the cell is of another class, as for the load-more row.
    static GameEventMachCell2 *cellAt(GameEventMatchListVC *list, int section, int rowIndex)
    {
        return dynamic_cast<GameEventMachCell2 *>(list->tableView()->cellForRow(ui::IndexPath{section, rowIndex}));
    }
};

TEST_F(GameEventMatchListVCTest, FirstLoadAsksForTodayAndShowsTheDaysWithTheLoadMoreRow)
{
    KXClock::setNowProvider([] { return QDateTime::fromSecsSinceEpoch(kNow); });
    server().setReply(ScheduleAction, 200, reply(twoDays()));
    GameEventMatchListVC *list = open();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->title(), "赛事");
    ASSERT_TRUE(waitRequests(ScheduleAction, 1));
    ASSERT_TRUE(waitIdle(list));
    const QJsonObject sent = lastParams(ScheduleAction);
    EXPECT_EQ(sent.value("cid").toString(), "");
    EXPECT_EQ(sent.value("direction").toString(), "old");
    EXPECT_EQ(sent.value("last_time").toString(), "");
    EXPECT_EQ(sent.value("team_id").toString(), "");
    EXPECT_EQ(sent.value("player_id").toString(), "");
    ui::TableView *table = list->tableView();
    ASSERT_EQ(table->numberOfSections(), 2);
    EXPECT_EQ(table->numberOfRows(0), 3);
    EXPECT_EQ(table->numberOfRows(1), 3) << "two matches and the load-more row";
    EXPECT_EQ(table->rectForRow(ui::IndexPath{0, 0}).height(), 143);
    EXPECT_EQ(table->rectForRow(ui::IndexPath{0, 1}).height(), 151);
    EXPECT_EQ(table->rectForRow(ui::IndexPath{1, 2}).height(), 40);
    EXPECT_EQ(table->rectForHeaderInSection(0).height(), 25);
    EXPECT_EQ(list->filterBar()->frame().height(), 41);
    EXPECT_EQ(table->frame().y(), 41);
}

TEST_F(GameEventMatchListVCTest, APullPutsOlderDaysFirstAndTheLoadMoreRowAppendsUntilAnEmptyReply)
{
    KXClock::setNowProvider([] { return QDateTime::fromSecsSinceEpoch(kNow); });
    server().setReply(ScheduleAction, 200, reply(twoDays()));
    GameEventMatchListVC *list = open();
    ASSERT_TRUE(list && waitRequests(ScheduleAction, 1) && waitIdle(list));

    server().setReply(ScheduleAction, 200, reply({day("前天", {row("0", "13", kNow - 90000, 2)})}));
    // A pull pages backwards. It sends the start of the earliest match held, 1800000000 - 7200 =
    // 1799992800, and the day it brings goes in at index 0, ahead of the two already there.
    list->headerRereshing();
    ASSERT_TRUE(waitRequests(ScheduleAction, 2) && waitIdle(list));
    QJsonObject sent = lastParams(ScheduleAction);
    EXPECT_EQ(sent.value("direction").toString(), "old");
    EXPECT_EQ(sent.value("last_time").toString(), QString::number(kNow - 7200));
    ASSERT_EQ(list->tableView()->numberOfSections(), 3);
    EXPECT_EQ(list->gameScheduleList()->data->list.recordAt(0)->title, "前天");

    server().setReply(ScheduleAction, 200, reply({day("明天", {row("6", "11", kNow + 90000)})}));
    // The load-more row pages forwards from the latest start held, 1800000000 + 7200 = 1800007200,
    // and the new day goes to the end, at index 3.
    list->footerRereshing();
    ASSERT_TRUE(waitRequests(ScheduleAction, 3) && waitIdle(list));
    sent = lastParams(ScheduleAction);
    EXPECT_EQ(sent.value("direction").toString(), "new");
    EXPECT_EQ(sent.value("last_time").toString(), QString::number(kNow + 7200));
    ASSERT_EQ(list->tableView()->numberOfSections(), 4);
    EXPECT_EQ(list->gameScheduleList()->data->list.recordAt(3)->title, "明天");
    EXPECT_EQ(list->tableView()->numberOfRows(3), 2);

    // An empty answer to a forward page means that there are no later days. The list records this
    // by making minID null, and the last day then counts only its one match.
    server().setReply(ScheduleAction, 200, reply({}));
    list->footerRereshing();
    ASSERT_TRUE(waitRequests(ScheduleAction, 4) && waitIdle(list));
    EXPECT_TRUE(list->minID().isNull());
    EXPECT_EQ(list->tableView()->numberOfRows(3), 1) << "the load-more row is gone";
}

TEST_F(GameEventMatchListVCTest, AFailureKeepsTheListAndAnEmptyFirstReplyShowsThePlaceholder)
{
    server().setReply(ScheduleAction, 200, reply(twoDays()));
    GameEventMatchListVC *list = open();
    ASSERT_TRUE(list && waitRequests(ScheduleAction, 1) && waitIdle(list));
    // The error status fails the reload. The toast is awaited first because it is the sign that
    // the failure was handled; the two days loaded before must still be there after it.
    server().setReply(ScheduleAction, 500, "<html>down</html>", "text/html");
    list->headerRereshing();
    ASSERT_TRUE(waitRequests(ScheduleAction, 2));
    ASSERT_TRUE(ui::test::runUntil([] { return ui::Toast::status() == GameEventMatchListVC::FailedText; }, 20000));
    ASSERT_TRUE(waitIdle(list));
    EXPECT_EQ(list->tableView()->numberOfSections(), 2);
}

// An empty first reply does not count as the end of the list: minID is "A" here, while an empty
// forward page leaves it null.
TEST_F(GameEventMatchListVCTest, AnEmptyScheduleSaysSo)
{
    server().setReply(ScheduleAction, 200, reply({}));
    GameEventMatchListVC *list = open();
    ASSERT_TRUE(list && waitRequests(ScheduleAction, 1));
    ASSERT_TRUE(ui::test::runUntil([] { return ui::Toast::status() == GameEventMatchListVC::EmptyText; }, 20000));
    EXPECT_EQ(list->tableView()->numberOfSections(), 0);
    EXPECT_EQ(list->minID(), "A");
}

TEST_F(GameEventMatchListVCTest, TheBarShowsItsButtonsOnlyAfterAllThreeLists)
{
    server().setReply("competition.teamlist", 500, "<html>down</html>", "text/html");
    GameEventMatchListVC *list = open();
    ASSERT_TRUE(list && waitRequests("competition.playerlist", 1) && waitRequests("competition.complist", 1));
    // One of the three lists fails, so the count can only reach 2. The short run after this wait
    // gives a wrong third count or an early button time to appear; without it the test could pass
    // too soon.
    ui::test::runUntil([&] { return list->handleCount() == 2; }, 20000);
    ui::test::runFor(200);
    EXPECT_EQ(list->handleCount(), 2);
    EXPECT_EQ(list->matchButton(), nullptr);
}

TEST_F(GameEventMatchListVCTest, PanelsOfferAllAndTheReceivedAndAPickAsksForItsFilter)
{
    server().setReply("competition.teamlist", 200,
                      R"({"code":200,"message":"","data":[{"tid":"21","short_name":"晨曦"},{"tid":"22","short_name":"怒潮"}]})");
    GameEventMatchListVC *list = open();
    ASSERT_TRUE(list);
    ASSERT_TRUE(ui::test::runUntil([&] { return list->matchButton() != nullptr; }, 20000));
    ASSERT_TRUE(waitIdle(list));
    const double third = ui::Screen::bounds().width() / 3;
    EXPECT_DOUBLE_EQ(list->teamButton()->frame().width(), third);
    EXPECT_DOUBLE_EQ(list->teamButton()->frame().x(), third);
    EXPECT_EQ(list->teamButton()->frame().height(), 40);
    // The server sends two teams and the panel puts an entry for all of them first, which makes
    // three. Index 2, picked below, is therefore the second team.
    EXPECT_EQ(list->teamPanel()->selectList().size(), 3);
    EXPECT_EQ(list->teamPanel()->rowCount(), 2);
    EXPECT_EQ(list->matchPanel()->selectList().size(), 5);
    EXPECT_EQ(list->matchPanel()->rowCount(), 4);

    list->yjTeamBtnClicked(list->teamButton());
    EXPECT_FALSE(list->teamPanel()->isHidden());
    EXPECT_TRUE(list->teamButton()->isSelected());
    EXPECT_TRUE(list->line1()->isHidden() && list->line2()->isHidden());

    // A pick while the previous request runs: that one gives way.
    server().setDelay(ScheduleAction, 3000);
    // The delay holds this reload's reply back, so that the pick below comes while it is still
    // running.
    list->headerRereshing();
    ASSERT_TRUE(waitRequests(ScheduleAction, 2));
    // Read only once the reload has reached the server; otherwise the wait for sentBefore + 1
    // could be met by the reload instead of the pick.
    const int sentBefore = int(server().requestsFor(ScheduleAction).size());
    server().setDelay(ScheduleAction, 0);
    const QVariantMap option = list->teamPanel()->selectList().at(2).toMap();
    // listSelected returns the handler of the panel, so calling it with an option's own value and
    // object stands for a tap on that option.
    list->teamPanel()->listSelected()(option.value("value").toString(), {}, option.value("object"));
    EXPECT_TRUE(list->teamPanel()->isHidden());
    EXPECT_EQ(list->teamButton()->contentLabel()->text(), "怒潮");
    ASSERT_TRUE(waitRequests(ScheduleAction, sentBefore + 1));
    EXPECT_EQ(lastParams(ScheduleAction).value("team_id").toString(), "22");
    EXPECT_EQ(list->teamID(), "22");

    const QVariantMap all = list->matchPanel()->selectList().at(0).toMap();
    ASSERT_TRUE(waitIdle(list));
    list->matchPanel()->listSelected()(all.value("value").toString(), {}, all.value("object"));
    ASSERT_TRUE(waitRequests(ScheduleAction, sentBefore + 2));
    // Picking the entry for all sends cid 0, while a filter not yet touched sends an empty cid, as
    // the first load does.
    EXPECT_EQ(lastParams(ScheduleAction).value("cid").toString(), "0");
    EXPECT_EQ(list->matchButton()->contentLabel()->text(), "全部赛事");
}

// The end of the list belongs to one filter only. The next pick must undo the null minID left by
// the empty page, or the new filter would have no load-more row to page forwards with.
TEST_F(GameEventMatchListVCTest, AnotherFilterAfterTheEndOffersLaterDaysAgain)
{
    server().setReply(ScheduleAction, 200, reply(twoDays()));
    GameEventMatchListVC *list = open();
    ASSERT_TRUE(list);
    ASSERT_TRUE(ui::test::runUntil([&] { return list->matchButton() != nullptr; }, 20000));
    ASSERT_TRUE(waitIdle(list));
    server().setReply(ScheduleAction, 200, reply({}));
    list->footerRereshing();
    ASSERT_TRUE(ui::test::runUntil([&] { return list->minID().isNull(); }, 20000)) << "the end is reached";
    server().setReply(ScheduleAction, 200, reply(twoDays()));
    const QVariantMap option = list->matchPanel()->selectList().at(1).toMap();
    list->matchPanel()->listSelected()(option.value("value").toString(), {}, option.value("object"));
    // Checked before any wait: the pick itself resets the mark, not the reply that follows.
    EXPECT_EQ(list->minID(), "A");
    ASSERT_TRUE(waitIdle(list));
    EXPECT_EQ(lastParams(ScheduleAction).value("cid").toString(), "11");
    EXPECT_EQ(lastParams(ScheduleAction).value("last_time").toString(), "") << "a new filter starts from today";
    EXPECT_EQ(list->tableView()->numberOfRows(1), 3) << "the load-more row is back";
}

TEST_F(GameEventMatchListVCTest, TheTimerTurnsAStartedMatchToInProgressWithoutARequest)
{
    // The provider holds a reference to this variable, so assigning to now moves the clock the
    // screen reads.
    qint64 now = kNow;
    KXClock::setNowProvider([&now] { return QDateTime::fromSecsSinceEpoch(now); });
    // Rows enough that the load-more row stays below the screen.
    server().setReply(ScheduleAction, 200,
                      reply({day("今天", {row("4", "11", kNow + 30), row("5", "11", kNow + 7200), row("6", "11", kNow + 7300),
                                          row("7", "11", kNow + 7400), row("8", "11", kNow + 7500)}, true)}));
    GameEventMatchListVC *list = open();
    ASSERT_TRUE(list && waitRequests(ScheduleAction, 1) && waitIdle(list));
    ASSERT_TRUE(list->hasTimer());
    GameEventMachCell2 *cell = cellAt(list, 0, 0);
    ASSERT_TRUE(cell);
    EXPECT_FALSE(cell->alertBtn()->isHidden());
    // Compared again at the end: an equal count shows that the row changed from the clock alone,
    // with no new data.
    const auto sent = server().requestsFor(ScheduleAction).size();
    now = kNow + 31;
    ASSERT_TRUE(ui::test::runUntil([&] { return cellAt(list, 0, 0) && !cellAt(list, 0, 0)->endBtn()->isHidden(); }, 20000));
    EXPECT_EQ(cellAt(list, 0, 0)->endBtn()->title(ui::ControlStateNormal), "进行中");
    // The second match starts at kNow + 7200, so its record must keep status 0 when the clock
    // reaches kNow + 31; a pass may not mark the whole day.
    EXPECT_EQ(list->gameScheduleList()->data->list.recordAt(0)->match.recordAt(1)->status, "0");
    EXPECT_EQ(server().requestsFor(ScheduleAction).size(), sent);
}

// Counts the paint events the watched widgets receive.
class PaintCounter : public QObject {
public:
    int paints = 0;
    void watch(QObject *widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // False lets the event go on to the widget, which must still paint; true would swallow it.
        return false;
    }
};

TEST_F(GameEventMatchListVCTest, ATimerPassRepaintsOnlyTheRowThatStartedInItsOwnCell)
{
    qint64 now = kNow;
    KXClock::setNowProvider([&now] { return QDateTime::fromSecsSinceEpoch(now); });
    // No current day: the list does not scroll after the load.
    server().setReply(ScheduleAction, 200,
                      reply({day("明天", {row("4", "11", kNow + 30), row("5", "12", kNow + 7200), row("6", "13", kNow + 7300),
                                          row("7", "14", kNow + 7400), row("8", "15", kNow + 7500)})}));
    GameEventMatchListVC *list = open();
    ASSERT_TRUE(list && waitRequests(ScheduleAction, 1) && waitIdle(list));
    // From here a pass comes only from the direct calls below, so no extra one can blur the
    // counts.
    list->stopTimer();
    GameEventMachCell2 *started = cellAt(list, 0, 0);
    GameEventMachCell2 *waiting = cellAt(list, 0, 1);
    ASSERT_TRUE(started && waiting);
    ASSERT_TRUE(started->endBtn()->isHidden());
    // The rows have no logos: each head tries its load again twice and keeps
    // its placeholder; that drawing is the load's, not the pass's.
    ASSERT_TRUE(ui::test::runUntil(
        [list] {
            // Holds until both heads of each visible match row have used up their retries. The
            // load-more row fails the cast and is skipped.
            for (ui::TableViewCell *visible : list->tableView()->visibleCells()) {
                if (auto *row = dynamic_cast<GameEventMachCell2 *>(visible)) {
                    for (ui::ImageView *head : {row->team1Head(), row->team2Head()}) {
                        if (kxwebimage::retryCount(head) < kxwebimage::MaxRetries)
                            return false;
                    }
                }
            }
            return true;
        },
        20000));
    // Two counters, because the badge must be painted and the neighbouring row must not. That
    // row's children are watched too, since each widget gets paint events of its own that a filter
    // on the row would not see.
    PaintCounter startedPaints, waitingPaints;
    startedPaints.watch(started->endBtn());
    for (QObject *widget : std::initializer_list<QObject *>{waiting, waiting->team1Name(), waiting->matchHintLbl(),
                                                            waiting->commentBtn(), waiting->matchDetail(), waiting->team1Head()})
        waitingPaints.watch(widget);
    // The waiting row drawn once more, and with it whatever the load left to
    // draw, so that only the pass's own drawing is counted. Its opaque row
    // takes the paint: the widgets inside are drawn only where they changed.
    waiting->update();
    ASSERT_TRUE(ui::test::runUntil([&] { return waitingPaints.paints >= 1; }, 20000));
    // Lets paints already queued arrive before the counters go back to zero; otherwise they would
    // be charged to the pass.
    ui::test::runFor(0);
    waitingPaints.paints = 0;
    startedPaints.paints = 0;
    now = kNow + 31;
    list->changeVisibleCellData();
    // Qt delivers the paints asked for by update() from the event loop, so the test waits for the
    // badge and then runs the loop once more, to give a wrong paint of the waiting row its chance
    // to show.
    ASSERT_TRUE(ui::test::runUntil([&] { return startedPaints.paints > 0; }, 20000));
    ui::test::runFor(0);
    EXPECT_EQ(cellAt(list, 0, 0), started) << "the row keeps its cell";
    EXPECT_EQ(started->endBtn()->title(ui::ControlStateNormal), "进行中");
    EXPECT_EQ(waitingPaints.paints, 0) << "a row that did not change is not drawn again";

    // The same pass again finds nothing to start and changes nothing.
    const int afterFirst = startedPaints.paints;
    // The clock still says kNow + 31. A pass that restyled matches already started would paint the
    // badge again here.
    list->changeVisibleCellData();
    ui::test::runFor(0);
    EXPECT_EQ(startedPaints.paints, afterFirst);
    EXPECT_EQ(waitingPaints.paints, 0);
}

TEST_F(GameEventMatchListVCTest, RowsShareATitleStripPerRunOfACompetition)
{
    server().setReply(ScheduleAction, 200, reply(twoDays()));
    GameEventMatchListVC *list = open();
    ASSERT_TRUE(list && waitRequests(ScheduleAction, 1) && waitIdle(list));
    // A strip opens each run of one competition. Yesterday's rows are 11, 11, 12: the first opens
    // a run with its body at 30, the second joins it and has its body at 0, and the third opens
    // another with its body at 38, 8 lower than in the first row. Today's first 11 opens a run
    // again and the second joins it.
    const struct {
        int section, row;
        bool stripHidden;
        double bodyY;
    } cases[] = {{0, 0, false, 30}, {0, 1, true, 0}, {0, 2, false, 38}, {1, 0, false, 30}, {1, 1, true, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.section << "," << c.row);
        auto *cell = dynamic_cast<GameEventMachCell2 *>(list->cellForRow(*list->tableView(), ui::IndexPath{c.section, c.row}));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->titleView()->isHidden(), c.stripHidden);
        EXPECT_EQ(cell->bodyView()->frame().y(), c.bodyY);
    }
    auto *first = dynamic_cast<GameEventMachCell2 *>(list->cellForRow(*list->tableView(), ui::IndexPath{0, 0}));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->matchDetail()->text(), "联赛11");
}

TEST_F(GameEventMatchListVCTest, ATapOpensTheDetailWithTheMatch)
{
    server().setReply(ScheduleAction, 200, reply(twoDays()));
    GameEventMatchListVC *list = open();
    ASSERT_TRUE(list && waitRequests(ScheduleAction, 1) && waitIdle(list));
    list->didSelectRow(*list->tableView(), ui::IndexPath{1, 0});
    auto *detail = dynamic_cast<GameEventDetailVC *>(navigation->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->matchID(), "4");
    ASSERT_TRUE(detail->model());
    EXPECT_EQ(detail->model()->match_id, "4");
    // Index 2 lies past today's two matches, so this is the load-more row; the top controller must
    // remain the very same detail object.
    list->didSelectRow(*list->tableView(), ui::IndexPath{1, 2});
    EXPECT_EQ(navigation->topViewController(), detail) << "the load-more row opens nothing";
}

class GameEventMachCell2Test : public MatchScreenFixture {
protected:
    // Builds a record through createWithJSON and narrows it to the match type, giving null for
    // anything else. The cell tests pass the record straight to setData, with no request or table
    // between.
    static std::shared_ptr<GameScheduleListDataListMatch> match(const QJsonObject &json)
    {
        return std::dynamic_pointer_cast<GameScheduleListDataListMatch>(
            GameScheduleListDataListMatch::createWithJSON(json));
    }
};

TEST_F(GameEventMachCell2Test, AThemeSwitchRecoloursTheRowAndSettingItAgainKeepsTheNewTheme)
{
    KXClock::setNowProvider([] { return QDateTime::fromSecsSinceEpoch(kNow); });
    GameEventMachCell2 waiting;
    GameEventMachCell2 running;
    const auto waitingMatch = match(row("8", "11", kNow + 3600));
    const auto runningMatch = match(row("9", "11", kNow - 60, 1));
    waiting.setData(waitingMatch);
    running.setData(runningMatch);
    // Read before the switch, because these lookups answer for the theme in force; afterwards they
    // would give the night values.
    const QColor dayHint = KXAppEngine::colorForColorKey("T2");
    const QColor dayBadge = KXAppEngine::colorForColorKey("T7");
    const ui::Image dayBadgePicture = ui::imageNamed("赛事-进行中");
    ASSERT_EQ(waiting.matchHintLbl()->textColor(), dayHint);

    theme->switchToTheme(KXThemeTypeNight);
    const QColor nightHint = KXAppEngine::colorForColorKey("T2");
    const QColor nightBadge = KXAppEngine::colorForColorKey("T7");
    ASSERT_NE(nightHint, dayHint) << "the check below could not fail";
    ASSERT_NE(nightBadge, dayBadge) << "the check below could not fail";
    // The first pass looks at what the switch alone did to the cells. Its last two lines set the
    // same data again, and the second pass then checks that setData uses the current colours, not
    // ones held from before.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "after the switch" : "set again after it");
        EXPECT_EQ(waiting.matchHintLbl()->textColor(), nightHint);
        EXPECT_EQ(running.endBtn()->titleColor(ui::ControlStateNormal), nightBadge);
        EXPECT_TRUE(running.endBtn()->image(ui::ControlStateNormal) == ui::imageNamed("赛事-进行中"));
        waiting.setData(waitingMatch);
        running.setData(runningMatch);
    }
    theme->switchToTheme(KXThemeTypeDay);
    EXPECT_EQ(waiting.matchHintLbl()->textColor(), dayHint);
    EXPECT_EQ(running.endBtn()->titleColor(ui::ControlStateNormal), dayBadge);
    EXPECT_TRUE(running.endBtn()->image(ui::ControlStateNormal) == dayBadgePicture);
}

TEST_F(GameEventMachCell2Test, TheRowShowsItsStateCommentsAndScores)
{
    KXClock::setNowProvider([] { return QDateTime::fromSecsSinceEpoch(kNow); });
    const QColor t7 = KXAppEngine::colorForColorKey("T7");
    const QColor t17 = KXAppEngine::colorForColorKey("T17");
    GameEventMachCell2 cell;

    QJsonObject json = row("9", "11", kNow - 60, 1);
    // A count of -1 is shown as 0 and also written back to the record, so the record is kept in a
    // variable to be looked at afterwards.
    json.insert("comments", "-1");
    auto running = match(json);
    cell.setData(running);
    EXPECT_EQ(cell.commentBtn()->title(ui::ControlStateNormal), "0");
    EXPECT_EQ(running->comments, "0") << "the record holds it too";
    EXPECT_EQ(cell.endBtn()->title(ui::ControlStateNormal), "进行中");
    EXPECT_EQ(cell.endBtn()->titleColor(ui::ControlStateNormal), t7);
    EXPECT_TRUE(cell.alertBtn()->isHidden());
    EXPECT_FALSE(cell.team1Scrol()->isHidden());
    EXPECT_TRUE(cell.team1Scrol()->image() == ui::imageNamed("3.png"));
    EXPECT_FALSE(cell.team1Scrol()->image() == ui::imageNamed("1.png"));

    // The same cell is set again and again, as a table reuses its cells, so each state must undo
    // what the one before it showed.
    cell.setData(match(row("9", "11", kNow - 60, 2)));
    EXPECT_EQ(cell.endBtn()->title(ui::ControlStateNormal), "已结束");
    EXPECT_EQ(cell.endBtn()->titleColor(ui::ControlStateNormal), t17);

    // The limit is five minutes, and it is inclusive: with 299 seconds left the alarm is shown but
    // disabled, with 300 it is enabled.
    const struct {
        qint64 in;
        bool enabled;
    } cutOffs[] = {{299, false}, {300, true}};
    for (const auto &c : cutOffs) {
        cell.setData(match(row("9", "11", kNow + c.in, 0)));
        EXPECT_EQ(cell.alertBtn()->isEnabled(), c.enabled) << c.in;
        EXPECT_FALSE(cell.alertBtn()->isHidden());
        EXPECT_TRUE(cell.endBtn()->isHidden());
        EXPECT_EQ(cell.matchHintLbl()->text(), "19:00 开赛");
    }
}

TEST_F(GameEventMachCell2Test, TheAlarmSetsAndCancelsTheReminder)
{
    KXClock::setNowProvider([] { return QDateTime::fromSecsSinceEpoch(kNow); });
    GameEventMachCell2 cell;
    cell.setData(match(row("77", "11", kNow + 299)));
    // The handler is called directly, so the press arrives although the button is disabled at 299
    // seconds. It checks the time itself, answers with a toast and stores nothing.
    cell.onAlert(cell.alertBtn());
    EXPECT_EQ(ui::Toast::status(), MatchReminders::TooLateText);
    EXPECT_FALSE(cell.alertBtn()->isSelected());
    EXPECT_FALSE(MatchReminders::isReminded("77"));

    cell.setData(match(row("77", "11", kNow + 3600)));
    cell.onAlert(cell.alertBtn());
    EXPECT_EQ(ui::Toast::status(), MatchReminders::SetText);
    EXPECT_TRUE(MatchReminders::isReminded("77"));
    const auto scheduled = ui::LocalNotificationCenter::shared().scheduledLocalNotifications();
    ASSERT_EQ(scheduled.size(), 1);
    EXPECT_EQ(scheduled.first().alertBody, "A vs B将在5分钟后开始");
    EXPECT_EQ(cell.matchHintLbl()->textColor(), KXAppEngine::colorForColorKey("T5"));

    // A fresh cell knows nothing of the press, so its selected state can only come from what was
    // stored for id 77. Pressing it takes back both the stored id and the notification set through
    // the other cell.
    GameEventMachCell2 again;
    again.setData(match(row("77", "11", kNow + 3600)));
    EXPECT_TRUE(again.alertBtn()->isSelected()) << "read from the dictionary";
    again.onAlert(again.alertBtn());
    EXPECT_EQ(ui::Toast::status(), MatchReminders::CancelledText);
    EXPECT_FALSE(MatchReminders::isReminded("77"));
    EXPECT_TRUE(ui::LocalNotificationCenter::shared().scheduledLocalNotifications().isEmpty());
    EXPECT_EQ(again.matchHintLbl()->textColor(), KXAppEngine::colorForColorKey("T2"));
}

TEST_F(GameEventMachCell2Test, TheOlderRemindListKeepsIdsJoinedByAmpersands)
{
    EXPECT_FALSE(GameEventMachCell2::checkMacthIsRemind("31"));
    GameEventMachCell2::saveRemindMatchID("31");
    GameEventMachCell2::saveRemindMatchID("42");
    // The first id is stored bare and an ampersand goes only between ids, so saving 31 and then 42
    // gives 31&42.
    EXPECT_EQ(fnd::UserDefaults::standard().stringForKey(GameEventMachCell2::RemindListKey), "31&42");
    EXPECT_TRUE(GameEventMachCell2::checkMacthIsRemind("42"));
    EXPECT_FALSE(GameEventMachCell2::checkMacthIsRemind("5"));
}

} // namespace
