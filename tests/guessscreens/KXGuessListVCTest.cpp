/*
 * Drives the my-guesses screen against the test server and checks what it shows, what it asks for
 * and where its rows and buttons lead. Tests that need the screen call open(), which returns once
 * handle() is -1 and the header has stopped refreshing; replies meant for the first page must
 * therefore be set before it. Statistics (bet.mybetinfo) and records (bet.mybetrecords) load as
 * one chain, with the last record's sort as the cursor for the next page. The board's record
 * (bet.betmap) arrives on its own and is waited for separately.
 */
#include "KXGuessListFixture.h"

#include "guess/GuessInfo.h"
#include "guess/screens/CircleProgressView.h"
#include "guess/screens/GuessProfitView.h"
#include "guess/screens/KXGuessDetailVC.h"
#include "guess/screens/KXGuessListCell.h"
#include "guess/screens/KXTopicGuessVC.h"
#include "guess/screens/LastRewardVC.h"

#include "widgets/kxview.h"

#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/testing/TouchInput.h"
#include "ui/text/Label.h"

namespace {

using guessscreenstest::KXGuessListFixture;
using guessscreenstest::RulesPageStandIn;

class KXGuessListVCTest : public KXGuessListFixture {
protected:
    // Wraps statistics in a successful reply that already holds a balance for both currencies. The
    // given fields are inserted afterwards, so one with the same key replaces the default.
    static QByteArray info(const QJsonObject &fields)
    {
        QJsonObject data{{"usable_score_array", QJsonObject{{"a", 10000}, {"b", 500}}}};
        for (auto it = fields.begin(); it != fields.end(); ++it)
            data.insert(it.key(), it.value());
        return envelope(data);
    }
};

} // namespace

TEST_F(KXGuessListVCTest, OpensByNameAndShowsTheStatisticsTheBoardAndTheFirstPage)
{
    KXGuessListVC *screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->title(), QStringLiteral("我的竞猜"));
    EXPECT_EQ(eventCount("my_Guess", QString()), 1);
    EXPECT_EQ(lastSort(), QString()) << "the first page by the empty cursor";
    EXPECT_EQ(screen->moneytype(), QStringLiteral("星豆"));
    EXPECT_EQ(screen->fetchCoinBtn()->title(ui::ControlStateNormal), QStringLiteral("领星豆"));
    EXPECT_EQ(screen->coinImgV()->image(), ui::imageNamed(QStringLiteral("我的星豆")));
    EXPECT_EQ(screen->imageMengban(), nullptr) << "the hint was seen before";
    ASSERT_EQ(screen->dataSource().size(), 10u);
    EXPECT_EQ(screen->listSize(), "10");
    ui::TableView *table = screen->tableView();
    EXPECT_EQ(table->tableHeaderView(), screen->tableHeaderView());
    EXPECT_EQ(table->tableFooterView(), nullptr);
    // The header is a fixed 338 plus a part that scales with the width: 375 less 24 is 351, and
    // 351 / 2.21 is about 158.8, together about 496.8.
    EXPECT_NEAR(screen->tableHeaderView()->frame().height(), (375 - 24) / 2.21 + 338, 1e-9);
    EXPECT_EQ(table->numberOfSections(), 10);
    const auto &first = screen->dataSource().front();
    // Each record is a section of its own: one title row, then one row for each option.
    EXPECT_EQ(table->numberOfRows(0), 1 + int(first->bet_option.size()));
    EXPECT_NEAR(table->rectForRow(ui::IndexPath::forRow(0, 0)).height(), 45, 1e-9);
    EXPECT_NEAR(table->rectForRow(ui::IndexPath::forRow(1, 0)).height(), 111, 1e-9);
    // Ten records fill the page size of ten, so more may follow and the last section gets one
    // extra row. It stands at the last index, which the height check below uses.
    EXPECT_EQ(table->numberOfRows(9), 1 + int(screen->dataSource().back()->bet_option.size()) + 1)
        << "the load-more row ends the last section of a full page";
    EXPECT_NEAR(table->rectForRow(ui::IndexPath::forRow(table->numberOfRows(9) - 1, 9)).height(), 44, 1e-9);
    ASSERT_NE(screen->guessInfo(), nullptr);
    // The expected texts are built from the statistics the screen loaded, so the check does not
    // depend on the sample user's exact numbers.
    EXPECT_EQ(screen->winTitleLabel()->text(),
              QStringLiteral("最高连胜场次：%1").arg(screen->guessInfo()->max_continue_win_count));
    EXPECT_EQ(screen->beansLabel()->text(), screen->guessInfo()->usable_score_array.value("a").toString());
    EXPECT_EQ(screen->myGoldNumLabel()->text(), screen->beansLabel()->text());
    ASSERT_TRUE(ui::test::runUntil([&] { return screen->betMapModel() != nullptr; }, 10000)) << "the board's record";
    EXPECT_EQ(screen->guessProfitView()->betMapModel(), screen->betMapModel());
}

TEST_F(KXGuessListVCTest, TheHeaderReadsTheStatisticsBadgesRingAndRank)
{
    KXGuessListVC *screen = open();
    ASSERT_NE(screen, nullptr);
    // The streaks sit on the edges of the badge steps: 3 and 4, 11 and 12, 29 and 30, while -1 has
    // no badge. The ring divides wins by settled bets only: one win and one loss out of three bets
    // give 50%, three wins and one loss give 75%, and nothing settled gives 0% instead of a
    // division by zero. A rank is written out up to 999 and becomes "999+" from 1000.
    struct Case {
        int streak;
        const char *badge;
        int wins, losses, bets, rank;
        const char *ring, *rankText;
    } cases[] = {{3, "我的竞猜-预言小弟", 1, 1, 3, 999, "胜率\n50%", "999"},
                 {4, "我的竞猜-预言者", 0, 0, 0, 1000, "胜率\n0%", "999+"},
                 {11, "我的竞猜-预言之尊", 0, 0, 2, 5, "胜率\n0%", "5"}, // all still open: 0 / 0
                 {12, "我的竞猜-预言帝", 3, 1, 4, 1, "胜率\n75%", "1"},
                 {29, "我的竞猜-预言帝", 1, 0, 1, 2, "胜率\n100%", "2"},
                 {30, "我的竞猜-来自未来", 1, 0, 1, 2, "胜率\n100%", "2"},
                 {-1, "", 1, 0, 1, 2, "胜率\n100%", "2"}};
    for (const Case &c : cases) {
        // One screen goes through all the cases, so each refresh must also replace what the case
        // before it left in the header.
        server().setReply("bet.mybetinfo", 200,
                          info({{"max_continue_win_count", c.streak}, {"win_count", c.wins}, {"lose_count", c.losses},
                                {"bet_count", c.bets}, {"win_score_rank", c.rank}, {"win_score_total", 700}}));
        ASSERT_TRUE(refresh(screen));
        const QString badge = QString::fromUtf8(c.badge);
        // An empty badge name stands for a blank image, so the badge of the previous case has to
        // be cleared.
        EXPECT_EQ(screen->levelImageView()->image(), badge.isEmpty() ? ui::Image() : ui::imageNamed(badge))
            << "streak " << c.streak;
        EXPECT_EQ(screen->progressView()->textLabel()->text(), QString::fromUtf8(c.ring)) << "streak " << c.streak;
        EXPECT_EQ(screen->infoLabel(3)->text(), QString::fromUtf8(c.rankText));
        EXPECT_EQ(screen->infoLabel(0)->text(), QString::number(c.wins));
        EXPECT_EQ(screen->infoLabel(1)->text(), QString::number(c.bets));
        EXPECT_EQ(screen->infoLabel(2)->text(), "700");
    }
    // No balance of the currency in use: nothing shown.
    server().setReply("bet.mybetinfo", 200, envelope(QJsonObject{{"usable_score_array", QJsonObject{{"b", 5}}}}));
    // This reply has a balance for currency b alone while a is in use. The label must be empty,
    // neither showing b's 5 nor keeping the earlier amount.
    ASSERT_TRUE(refresh(screen));
    EXPECT_EQ(screen->beansLabel()->text(), QString());
}

TEST_F(KXGuessListVCTest, PagesGoOnFromTheLastSortUntilAShortPageAndARefreshRevivesThem)
{
    KXGuessListVC *screen = open();
    ASSERT_NE(screen, nullptr);
    // Read before scrolling, because back() refers to another record once the next page is
    // appended. The next request must carry this value.
    const QString tenth = screen->dataSource().back()->sort;
    const int asked = int(server().requestsFor("bet.mybetrecords").size());
    scrollToEnd(screen);
    ASSERT_TRUE(ui::test::runUntil([&] { return screen->dataSource().size() > 10 && screen->handle() == -1; }, 10000))
        << "the load-more row asks for the next page when it shows";
    EXPECT_EQ(lastSort(), tenth);
    // Goes on while a load-more row exists and still loads. The row counts as present when the
    // last section has more rows than its title and options.
    while (screen->moreCell() && !screen->moreCell()->needNoMore() &&
           screen->tableView()->numberOfRows(screen->tableView()->numberOfSections() - 1) >
               1 + int(screen->dataSource().back()->bet_option.size())) {
        const size_t before = screen->dataSource().size();
        scrollToEnd(screen);
        // Each round must either add records or mark the row as finished. A page that does neither
        // fails here after ten seconds instead of looping forever.
        ASSERT_TRUE(ui::test::runUntil([&] { return screen->handle() == -1 && (screen->dataSource().size() > before ||
                                                                                screen->moreCell()->needNoMore()); },
                                       10000));
    }
    ASSERT_NE(screen->moreCell(), nullptr);
    EXPECT_TRUE(screen->moreCell()->needNoMore()) << "a short page ends the list";
    const int atEnd = int(server().requestsFor("bet.mybetrecords").size());
    // Asks for more than one further page, so the cursor has been carried on repeatedly and not
    // just once.
    EXPECT_GT(atEnd, asked + 1);
    scrollToEnd(screen);
    // Gives an unwanted request time to arrive before the count is compared.
    ui::test::runFor(100);
    EXPECT_EQ(int(server().requestsFor("bet.mybetrecords").size()), atEnd) << "no more pages asked for";
    // Records loaded are never repeated.
    QStringList sorts;
    for (const auto &r : screen->dataSource())
        sorts << r->sort;
    // A set drops duplicates, so equal sizes mean that no sort value, and thus no record, was
    // loaded twice.
    EXPECT_EQ(sorts.size(), QSet<QString>(sorts.begin(), sorts.end()).size());

    ASSERT_TRUE(refresh(screen));
    EXPECT_EQ(lastSort(), QString()) << "a refresh starts over";
    EXPECT_EQ(screen->dataSource().size(), 10u);
    // The row had been marked as finished at the end of the list; refreshing must undo that, or
    // the second page could never be reached again.
    EXPECT_FALSE(screen->moreCell()->needNoMore()) << "a full first page makes the row load again";
}

TEST_F(KXGuessListVCTest, AnotherReloadDuringTheChainSendsNothingAndALaterAppearanceAppends)
{
    KXGuessListVC *screen = open();
    ASSERT_NE(screen, nullptr);
    const int infos = int(server().requestsFor("bet.mybetinfo").size());
    // Holds the statistics reply for 400 ms, so the second reloadData() surely falls while the
    // first is still running.
    server().setDelay("bet.mybetinfo", 400);
    screen->reloadData();
    screen->reloadData();
    ASSERT_TRUE(ui::test::runUntil([&] { return screen->handle() == -1; }, 10000));
    // Two calls produce one more request: the second is dropped, not queued.
    EXPECT_EQ(int(server().requestsFor("bet.mybetinfo").size()), infos + 1);
    // reloadData() without a pull keeps the ten records and adds the next ten. Starting over
    // belongs to the header refresh alone.
    EXPECT_EQ(screen->dataSource().size(), 20u) << "not a refresh: the next page is appended";
    server().setDelay("bet.mybetinfo", 0);
}

TEST_F(KXGuessListVCTest, FailuresShowTheLoadFailedPageAndToastsAndTheBoardKeepsItsRecord)
{
    KXGuessListVC *screen = open();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(ui::test::runUntil([&] { return screen->betMapModel() != nullptr; }, 10000));
    // The shared pointer itself is kept, so the later comparison asks for the same object and not
    // for one with equal contents.
    const auto board = screen->betMapModel();
    scrollToEnd(screen);
    ASSERT_TRUE(ui::test::runUntil([&] { return screen->dataSource().size() == 20 && screen->handle() == -1; }, 10000));
    ASSERT_NE(screen->moreCell(), nullptr);
    // The row must still be able to load here; otherwise finding it switched off after the failure
    // would prove nothing.
    ASSERT_FALSE(screen->moreCell()->needNoMore());
    // The board fails alone: its toast, and the board keeps the record it had.
    server().setReply("bet.betmap", 200, QByteArray(R"({"code":500,"message":"维护中","data":{}})"));
    // The refresh finishes normally although the board's reply reports an error, because the board
    // is no part of the chain that decides between the table and the failure page.
    ASSERT_TRUE(refresh(screen));
    // The toast joins a fixed beginning, 地图数据, with the server's message, 维护中.
    ASSERT_TRUE(ui::test::runUntil([] { return ui::Toast::status() == QStringLiteral("地图数据维护中"); }, 10000));
    EXPECT_EQ(screen->guessProfitView()->betMapModel(), board) << "the board shows the record it had";
    EXPECT_FALSE(screen->tableView()->isHidden());

    // The transport succeeds and the error sits in the reply's own code, 501. That still hides the
    // table and brings up the failure page, and the server's message becomes the toast as it is.
    server().setReply("bet.mybetrecords", 200, QByteArray(R"({"code":501,"message":"记录出错","data":[]})"));
    ASSERT_TRUE(refresh(screen));
    EXPECT_TRUE(screen->tableView()->isHidden());
    EXPECT_NE(screen->view()->viewWithTag(kxview::LoadFailedViewTag), nullptr);
    EXPECT_TRUE(screen->moreCell()->needNoMore()) << "no page is asked for from the row";
    EXPECT_TRUE(ui::test::runUntil([] { return ui::Toast::status() == QStringLiteral("记录出错"); }, 10000));

    // Statistics unreachable (no code): the page, but no toast.
    ui::Toast::dismiss();
    server().reset();
    ASSERT_NO_FATAL_FAILURE(logInSample());
    // An HTTP failure with an HTML body carries neither a code nor a message. The earlier toast
    // was dismissed first, so its text cannot be mistaken for a new one.
    server().setReply("bet.mybetinfo", 500, "<html>down</html>", "text/html");
    // Triggers the action of the failure page directly, which starts the same load as a tap on it.
    kxview::loadFailedAction(screen->view());
    ASSERT_TRUE(waitIdle(screen));
    EXPECT_NE(screen->view()->viewWithTag(kxview::LoadFailedViewTag), nullptr);
    EXPECT_NE(ui::Toast::status(), QStringLiteral("记录出错"));

    // The page's tap loads again, and a working chain shows the table.
    server().reset();
    ASSERT_NO_FATAL_FAILURE(logInSample());
    kxview::loadFailedAction(screen->view());
    // Waits for the visible table as well as the idle handle, since the handle is already idle if
    // the load has not started yet.
    ASSERT_TRUE(ui::test::runUntil([&] { return !screen->tableView()->isHidden() && screen->handle() == -1; }, 10000));
    EXPECT_EQ(screen->view()->viewWithTag(kxview::LoadFailedViewTag), nullptr);
}

TEST_F(KXGuessListVCTest, RowsLeadToTheTopicResultTheMatchDetailOrADataError)
{
    // Each record takes another route: relate_type "0" leads to a match, "1" to a topic, and the
    // last has no options. The first has two options but only one record id, so its second option
    // has nothing to open.
    const QJsonArray page{record("30", "0", {option("91", "120"), option("92", "-50")}, {"7001"}),
                          record("29", "1", {option("93")}, {"7003"}, 1, "1001"),
                          record("28", "0", {}, {}, 2)};
    server().setReply("bet.mybetrecords", 200, envelope(page));
    KXGuessListVC *screen = open();
    ASSERT_NE(screen, nullptr);
    ui::TableView *table = screen->tableView();
    // This is also the last section, so its single row shows that three records against a page
    // size of ten bring no load-more row.
    EXPECT_EQ(table->numberOfRows(2), 1) << "a record without options shows its title row alone";
    EXPECT_EQ(table->numberOfRows(1), 2) << "fewer records than list_size: no load-more row";

    screen->didSelectRow(*table, ui::IndexPath::forRow(0, 0));
    ui::test::runFor(50);
    EXPECT_EQ(navigation->topViewController(), screen) << "a title row leads nowhere";

    // Row 0 is the title, so row 2 is the option at index 1, and the list of record ids ends at
    // index 0. The screen must report this instead of reading past the list.
    screen->didSelectRow(*table, ui::IndexPath::forRow(2, 0));
    EXPECT_EQ(ui::Toast::status(), QStringLiteral("数据错误！")) << "the second option has no record id";
    EXPECT_EQ(navigation->topViewController(), screen);

    // Row 1 of section 1 is option "93" with record id "7003". The topic screen is handed both the
    // id and the option itself.
    screen->didSelectRow(*table, ui::IndexPath::forRow(1, 1));
    ASSERT_TRUE(ui::test::runUntil([&] { return dynamic_cast<KXTopicGuessVC *>(navigation->topViewController()); }, 10000));
    auto *topic = static_cast<KXTopicGuessVC *>(navigation->topViewController());
    EXPECT_EQ(topic->recordId(), "7003");
    ASSERT_NE(topic->model(), nullptr);
    EXPECT_EQ(topic->model()->id, "93");
    navigation->popViewControllerAnimated(false);
    ASSERT_TRUE(ui::test::runUntil([&] { return navigation->topViewController() == screen; }, 10000));

    screen->didSelectRow(*table, ui::IndexPath::forRow(1, 0));
    ASSERT_TRUE(ui::test::runUntil([&] { return dynamic_cast<KXGuessDetailVC *>(navigation->topViewController()); }, 10000));
    auto *detail = static_cast<KXGuessDetailVC *>(navigation->topViewController());
    // The match screen gets "5601", the relate_id that record() fills in by default, together with
    // the ids of the first option and its bet record.
    EXPECT_EQ(detail->type(), 0);
    EXPECT_EQ(detail->matchId(), "5601");
    EXPECT_EQ(detail->recordId(), "7001");
    EXPECT_EQ(detail->betOptionId(), "91");
}

TEST_F(KXGuessListVCTest, OptionRowsShowTheScoreByTheResult)
{
    // Text and colour are decided apart. The score gives the text: 120 gets a plus sign, -50 and 0
    // stay as they are, and a missing score reads 无收益. The status gives the colour: 0 uses the win
    // colour, 1 and 4 the lose colour. For 2 and 3 the score stays blank even though 120 is there.
    struct Case {
        int status;
        QString winScore;
        QString shown;
        QColor color;
    } cases[] = {{0, "120", "+120", KXGuessListCell::WinColor}, {1, "-50", "-50", KXGuessListCell::LoseColor},
                 {4, "0", "0", KXGuessListCell::LoseColor},      {0, QString(), QStringLiteral("无收益"), KXGuessListCell::WinColor},
                 {2, "120", "", QColor()},                       {3, "120", "", QColor()}};
    // One cell serves all the cases, as a table reuses its cells. The last two cases follow
    // coloured ones, so they catch a text or colour left behind.
    KXGuessListCell cell;
    for (const Case &c : cases) {
        const auto guess = BetRecordsData::createWithDictionary(
            record("1", "0", {option("91", c.winScore)}, {"7001"}, c.status).toVariantMap());
        // Held in a local variable, because the cell is given only the raw pointer.
        const auto opt = guess->bet_option.recordAt(0);
        cell.configWithGuessRecord(*guess, opt.get());
        EXPECT_EQ(cell.scoreLabel()->text(), c.shown) << "status " << c.status;
        if (c.color.isValid())
            EXPECT_EQ(cell.scoreLabel()->textColor(), c.color) << "status " << c.status;
        else
            EXPECT_TRUE(cell.scoreLabel()->textColor() != KXGuessListCell::WinColor &&
                        cell.scoreLabel()->textColor() != KXGuessListCell::LoseColor)
                << "status " << c.status << ": the colour is cleared too";
        EXPECT_EQ(cell.infoLabel(0)->text(), QStringLiteral("红方"));
        EXPECT_EQ(cell.infoLabel(1)->text(), "1.8");
        EXPECT_EQ(cell.infoLabel(2)->text(), "100");
        EXPECT_EQ(cell.infoTitleLabel(2)->text(), QStringLiteral("星豆"));
        // The expected date is formatted in the local time zone, so the test gives the same result
        // wherever it runs.
        EXPECT_EQ(cell.dateLabel()->text(), QDateTime::fromSecsSinceEpoch(1450000000).toString("yyyy-MM-dd HH:mm:ss"));
    }
    cell.showBottomLine(false);
    EXPECT_TRUE(cell.line2()->isHidden()) << "the last option of a record";
}

TEST_F(KXGuessListVCTest, TheButtonsAndTheBoardOpenTheirScreens)
{
    KXGuessListVC *screen = open();
    ASSERT_NE(screen, nullptr);
    // The argument is a null pointer that only carries a type; its value is never read. The type
    // behind it is the screen class that has to come to the top.
    const auto topIs = [&](auto *probe) {
        using T = std::remove_pointer_t<decltype(probe)>;
        return ui::test::runUntil([&] { return dynamic_cast<T *>(navigation->topViewController()) != nullptr; }, 10000);
    };
    // Closes the opened screen and waits until the list is on top again, because each later step
    // assumes that it starts from there.
    const auto back = [&] {
        navigation->popViewControllerAnimated(false);
        return ui::test::runUntil([&] { return navigation->topViewController() == screen; }, 10000);
    };
    screen->fetchCoinBtnTouched();
    ASSERT_TRUE(topIs(static_cast<guessscreenstest::FreeCurrencyStandIn *>(nullptr))) << "currency a: the free-currency screen";
    ASSERT_TRUE(back());

    auto &defaults = fnd::UserDefaults::standard();
    // Changes the stored currency while the screen is open. The next press must go by the new
    // value, so the button has to read it when pressed.
    defaults.setObject("b", "moneyUseType");
    screen->fetchCoinBtnTouched();
    ui::test::runFor(50);
    EXPECT_EQ(navigation->topViewController(), screen) << "b without the integration address: nothing";

    screen->goGuessAction();
    ui::test::runFor(50);
    EXPECT_EQ(navigation->topViewController(), screen) << "no schedule list in this program";

    // The board's messages are sent to the screen directly, so these steps test the screen's
    // answer and not the touch areas of the board.
    screen->gueesProfitViewDidSelectedForthReward(*screen->guessProfitView());
    ASSERT_TRUE(topIs(static_cast<LastRewardVC *>(nullptr)));
    ASSERT_TRUE(back());

    screen->gueesProfitViewDidSelectedPlayIntroduce(*screen->guessProfitView());
    ASSERT_TRUE(topIs(static_cast<RulesPageStandIn *>(nullptr)));
    auto *page = static_cast<RulesPageStandIn *>(navigation->topViewController());
    EXPECT_EQ(page->title(), QStringLiteral("玩法介绍"));
    EXPECT_EQ(page->url().path(), "/webapp/app/guess/index.src.html");
    int status = 0;
    // Fetches the path from the test server as well, which shows that the address leads to a real
    // page with the expected text and is not merely well formed.
    EXPECT_TRUE(server().get(page->url().path(), &status).contains("玩法介绍"));
    EXPECT_EQ(status, 200);
    EXPECT_EQ(page->url().port(), QUrl(QString::fromUtf8(qgetenv("KX_SERVER_BASE"))).port())
        << "the static server moved to the development server";
    ASSERT_TRUE(back());

    screen->rankingButton()->sendActionsForControlEvents(ui::TouchUpInside);
    ASSERT_TRUE(ui::test::runUntil([&] { return navigation->topViewController() != screen; }, 10000))
        << "the ranking button opens the overall boards " << screen->rankingButton()->frame() << " "
        << screen->rankingButton()->convertRectToView(screen->rankingButton()->bounds(), nullptr) << " "
        << screen->tableView()->contentOffset().y;
    // Compares the class name from the meta object, so this test needs no header of the ranking
    // screen.
    EXPECT_EQ(navigation->topViewController()->metaObject()->className(), QByteArray("KXGuessRankVC"));
}

TEST_F(KXGuessListVCTest, TheHintOverlayShowsUntilTappedOnce)
{
    // Has to happen before open(), since the fixture has stored the mark that keeps the hint away.
    fnd::UserDefaults::standard().removeObjectForKey(KXGuessListVC::MengbanKey);
    KXGuessListVC *screen = open();
    ASSERT_NE(screen, nullptr);
    ui::ImageView *hint = screen->imageMengban();
    ASSERT_NE(hint, nullptr);
    // The overlay starts 64 above the top of the screen's own view, so it reaches over the area
    // above it too.
    EXPECT_EQ(hint->frame().y(), -64);
    EXPECT_EQ(hint->image(), ui::imageNamed(QStringLiteral("领取提示")));
    // Sent as a real touch in the middle, 100 above the lower edge, so it also shows that the
    // overlay receives touches there. The hint pointer is not used after this, because the overlay
    // goes away.
    ui::test::tap(hint, ui::Point(hint->bounds().midX(), hint->bounds().height() - 100));
    ASSERT_TRUE(ui::test::runUntil([&] { return screen->imageMengban() == nullptr; }, 10000));
    // The tap stores the same mark that the fixture sets in advance, and that mark keeps the hint
    // from showing on a later visit.
    EXPECT_EQ(fnd::UserDefaults::standard().stringForKey(KXGuessListVC::MengbanKey), "1");
}

TEST_F(KXGuessListVCTest, ABoardReplyAfterTheScreenWentTouchesNothing)
{
    // Holds back the board's reply alone. open() does not wait for it, so the screen can be closed
    // while the reply is still on its way.
    server().setDelay("bet.betmap", 300);
    // Turns null when the screen is destroyed, so the wait below observes the destruction itself
    // and not just the pop.
    QPointer<KXGuessListVC> screen = open();
    ASSERT_TRUE(screen);
    navigation->popViewControllerAnimated(false);
    ASSERT_TRUE(ui::test::runUntil([&] { return screen.isNull(); }, 10000));
    // Running for 600 ms outlasts the delay of 300 ms, so the reply arrives with no screen left. A
    // handler that still used the screen would fail during this wait.
    ui::test::runFor(600);
    server().setDelay("bet.betmap", 0);
    EXPECT_TRUE(screen.isNull());
}
