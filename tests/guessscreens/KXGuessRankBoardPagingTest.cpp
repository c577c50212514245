// The TOP100 boards' paging against the development server: 20 rows a
// page, at most 100, the footer's ends, failures of either pull, and the
// outcome of a cancelled load dropped.
#include "GuessScreenFixture.h"

#include "guess/screens/KXGuessRank4CurrentBetVC.h"
#include "guess/screens/KXGuessRank4CurrentProfitVC.h"
#include "guess/screens/KXGuessRank4ProfitVC.h"
#include "guess/screens/KXGuessRank4WinVC.h"

#include "guess/GuessRank.h"

#include "../core/QStringPrinter.h"

#include <set>

namespace {

using guessscreenstest::GuessScreenFixture;
using FooterState = ui::RefreshComponent::State;

// The loads of the overall profit board are counted, delayed and answered under this action; the
// board tests below share it, except the last one.
const QString kProfitAction = QStringLiteral("bet.rank4score");

// Tests push a board, drive it by scrolling or by the refresh header, then compare the rows, the
// footer and what the server was asked. The counts given to waitRequests are totals since the
// server's last reset, not increments, so a test that resets midway starts again from 1.
class KXGuessRankBoardPagingTest : public GuessScreenFixture {
protected:
    // The overall profit board pushed, its first page loaded.
    KXGuessRankBoard *openProfitBoard()
    {
        auto *screen = new KXGuessRank4ProfitVC();
        push(screen);
        KXGuessRankBoard *board = screen->board();
        // The request is waited for before idleness: a board that has not yet sent anything could
        // pass for idle, and the checks would then run on an unloaded table.
        EXPECT_TRUE(waitRequests(kProfitAction, 1));
        EXPECT_TRUE(waitIdle(board));
        return board;
    }
    // One pull-up by scrolling, waited for.
    void pullUp(KXGuessRankBoard *board, int requestsBefore)
    {
        // requestsBefore is the total so far, first load included. After the first page,
        // pullUp(board, 1) therefore waits for the second request, the one that asks page 1.
        scrollToEnd(board);
        EXPECT_TRUE(waitRequests(kProfitAction, requestsBefore + 1));
        EXPECT_TRUE(waitIdle(board));
    }
    static std::set<qint64> ranks(const KXGuessRankBoard *board)
    {
        // A set drops repeats, so its size equals the row count only if no rank was loaded twice.
        // The rows must hold GuessRank, which rules this helper out for the boards of a single
        // guess.
        std::set<qint64> seen;
        for (const auto &row : board->dataSource())
            seen.insert(std::get<std::shared_ptr<GuessRank>>(row)->rank);
        return seen;
    }
};

} // namespace

TEST_F(KXGuessRankBoardPagingTest, FivePagesFillTheHundredRowsAndNothingMoreIsAsked)
{
    KXGuessRankBoard *board = openProfitBoard();
    // toString() gives an empty string for a JSON number, so these checks also prove that both
    // values travel as strings. Pages count from 0.
    const QJsonObject first = server().requestsFor(kProfitAction).first().value("params").toObject();
    EXPECT_EQ(first.value("pageSize").toString(), "20");
    EXPECT_EQ(first.value("page").toString(), "0");
    EXPECT_EQ(board->dataSource().size(), 20u);
    EXPECT_EQ(footerState(board), FooterState::Idle);
    // Page 1 is the second request and brings 40 rows; page 4 is the fifth and brings 20 * 5 =
    // 100.
    for (int page = 1; page < 5; ++page) {
        pullUp(board, page);
        EXPECT_EQ(lastPage(kProfitAction), page);
        EXPECT_EQ(board->dataSource().size(), size_t(20 * (page + 1)));
    }
    EXPECT_EQ(board->tableView()->numberOfRows(0), 100);
    EXPECT_EQ(ranks(board).size(), 100u) << "every row once";
    EXPECT_EQ(footerState(board), FooterState::NoMoreData) << "130 players, but the board stops at 100";
    scrollToEnd(board);
    // There is no event to wait for when nothing should happen, so the loop runs for 50 ms to let
    // a stray request show up in the count.
    ui::test::runFor(50);
    EXPECT_EQ(server().requestsFor(kProfitAction).size(), 5) << "no sixth page is asked";
}

TEST_F(KXGuessRankBoardPagingTest, AServerSendingMoreThanAHundredShowsTheFirstHundred)
{
    KXGuessRankBoard *board = openProfitBoard();
    // The first page and three pull-ups give 20 + 3 * 20 = 80 rows, one page below the limit.
    for (int page = 1; page < 4; ++page)
        pullUp(board, page);
    ASSERT_EQ(board->dataSource().size(), 80u);
    // 35 rows starting at 81 arrive where 20 were asked. All of them stay in dataSource, 80 + 35 =
    // 115, and the limit of 100 is applied where the table asks for its row count.
    server().setReply(kProfitAction, 200, overallRows(81, 35));
    pullUp(board, 4);
    EXPECT_EQ(board->dataSource().size(), 115u);
    EXPECT_EQ(board->tableView()->numberOfRows(0), 100);
    EXPECT_EQ(footerState(board), FooterState::NoMoreData);
}

TEST_F(KXGuessRankBoardPagingTest, AShortPageEndsPaging)
{
    KXGuessRankBoard *board = openProfitBoard();
    pullUp(board, 1);
    ASSERT_EQ(board->dataSource().size(), 40u);
    // 19 rows is the largest page that still counts as short: 40 + 19 = 59, and the footer ends
    // well below 100.
    server().setReply(kProfitAction, 200, overallRows(41, 19));
    pullUp(board, 2);
    EXPECT_EQ(board->dataSource().size(), 59u);
    EXPECT_EQ(board->tableView()->numberOfRows(0), 59);
    EXPECT_EQ(footerState(board), FooterState::NoMoreData);
    scrollToEnd(board);
    ui::test::runFor(50);
    EXPECT_EQ(server().requestsFor(kProfitAction).size(), 3);
}

TEST_F(KXGuessRankBoardPagingTest, AnEmptyOrUnlistedFirstPageLeavesNothingToLoad)
{
    // All three replies report success; they differ in what data holds. Anything but a list counts
    // as zero rows, and zero is fewer than a full page, so the footer ends.
    const struct {
        const char *desc;
        QByteArray reply;
    } cases[] = {
        {"an empty page", R"({"code":200,"message":"","data":[]})"},
        {"data an object", R"({"code":200,"message":"","data":{"rank":1}})"},
        {"data text", R"({"code":200,"message":"","data":"无"})"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        // The reset comes before setReply because it discards set replies as well as the request
        // count, and openProfitBoard waits for a total of 1.
        server().reset();
        server().setReply(kProfitAction, 200, c.reply);
        KXGuessRankBoard *board = openProfitBoard();
        EXPECT_TRUE(board->dataSource().empty());
        EXPECT_EQ(board->tableView()->numberOfRows(0), 0);
        EXPECT_EQ(footerState(board), FooterState::NoMoreData);
        navigation->popViewControllerAnimated(false);
        ui::test::runFor(0);
    }
}

TEST_F(KXGuessRankBoardPagingTest, APullDownWithAnUnlistedReplyEmptiesTheTable)
{
    KXGuessRankBoard *board = openProfitBoard();
    ASSERT_EQ(board->dataSource().size(), 20u);
    // Success without a list replaces the 20 rows with none, unlike a failure, which leaves them
    // in place.
    server().setReply(kProfitAction, 200, R"({"code":200,"message":"","data":{}})");
    kxrefresh::headerBeginRefreshing(board->tableView());
    ASSERT_TRUE(waitRequests(kProfitAction, 2));
    ASSERT_TRUE(waitIdle(board));
    EXPECT_TRUE(board->dataSource().empty());
    EXPECT_EQ(board->tableView()->numberOfRows(0), 0);
    EXPECT_EQ(footerState(board), FooterState::NoMoreData);
}

TEST_F(KXGuessRankBoardPagingTest, AFailedFirstPageToastsAndKeepsTheRows)
{
    KXGuessRankBoard *board = openProfitBoard();
    ASSERT_EQ(board->dataSource().size(), 20u);
    // The HTTP status is 200 and the failure is in the body's code, so the board has to read the
    // body to notice it. The message there is what the toast shows.
    server().setReply(kProfitAction, 200, R"({"code":500,"message":"排行榜维护中"})");
    kxrefresh::headerBeginRefreshing(board->tableView());
    ASSERT_TRUE(waitRequests(kProfitAction, 2));
    ASSERT_TRUE(waitIdle(board));
    EXPECT_TRUE(ui::test::runUntil([] { return ui::Toast::status() == "排行榜维护中"; }, 5000));
    EXPECT_EQ(ui::Toast::kind(), ui::Toast::Kind::Error);
    EXPECT_EQ(board->dataSource().size(), 20u);
    EXPECT_EQ(board->tableView()->numberOfRows(0), 20);
    EXPECT_FALSE(kxrefresh::headerRefreshing(board->tableView()));
    EXPECT_EQ(board->pageIndex(), 0u);
}

TEST_F(KXGuessRankBoardPagingTest, AFailedPullUpAsksTheSamePageAgainWithoutAMessage)
{
    KXGuessRankBoard *board = openProfitBoard();
    pullUp(board, 1);
    ASSERT_EQ(board->dataSource().size(), 40u);
    // Clearing the toast first means that any text found at the end came from the failed pull-up.
    ui::Toast::dismiss();
    // This failure is of the other kind: an HTTP 500 whose body is not JSON.
    server().setReply(kProfitAction, 500, "<html>busy</html>", "text/html");
    pullUp(board, 2);
    EXPECT_EQ(lastPage(kProfitAction), 2);
    // The request went out for page 2, yet the index is back at 1, the last page that loaded. The
    // next pull-up adds one to it and so asks page 2 again.
    EXPECT_EQ(board->pageIndex(), 1u) << "rolled back";
    EXPECT_EQ(board->dataSource().size(), 40u);
    EXPECT_EQ(footerState(board), FooterState::Idle);
    EXPECT_TRUE(ui::Toast::status().isEmpty()) << "no message for a later page";

    // The reset brings back the normal replies and sets the count to zero, hence the wait for 1
    // below.
    server().reset();
    scrollToEnd(board);
    ASSERT_TRUE(waitRequests(kProfitAction, 1));
    ASSERT_TRUE(waitIdle(board));
    EXPECT_EQ(lastPage(kProfitAction), 2) << "the same page again";
    EXPECT_EQ(board->dataSource().size(), 60u);
    EXPECT_EQ(ranks(board).size(), 60u);
}

// A pull-down during a pull-up cancels the pull-up; its late failure must
// neither roll the page back below zero nor run at all.
TEST_F(KXGuessRankBoardPagingTest, APullDownDuringAPullUpDropsThePullUpsOutcome)
{
    KXGuessRankBoard *board = openProfitBoard();
    // Set after the first page has loaded, the delay holds the pull-up open long enough for the
    // pull-down to overlap it.
    server().setDelay(kProfitAction, 1500);
    scrollToEnd(board);
    ASSERT_TRUE(waitRequests(kProfitAction, 2));
    EXPECT_EQ(lastPage(kProfitAction), 1);
    kxrefresh::headerBeginRefreshing(board->tableView());
    ASSERT_TRUE(waitRequests(kProfitAction, 3));
    ASSERT_TRUE(waitIdle(board));
    // 20 rows are page 0 alone; a cancelled page 1 that was still appended would make 40.
    EXPECT_EQ(board->dataSource().size(), 20u);
    EXPECT_EQ(board->pageIndex(), 0u);
    EXPECT_EQ(footerState(board), FooterState::Idle);

    server().setDelay(kProfitAction, 0);
    scrollToEnd(board);
    ASSERT_TRUE(waitRequests(kProfitAction, 4));
    ASSERT_TRUE(waitIdle(board));
    EXPECT_EQ(lastPage(kProfitAction), 1) << "the next page, not the first again";
    EXPECT_EQ(board->dataSource().size(), 40u);
    EXPECT_EQ(ranks(board).size(), 40u) << "no row twice";
}

TEST_F(KXGuessRankBoardPagingTest, EachBoardAsksItsOwnActionForItsGuess)
{
    // An empty guessId means that the request must carry no id at all, as for a board that spans
    // all guesses.
    const struct {
        const char *desc;
        std::function<ui::ViewController *()> make;
        QString action;
        QString guessId; // "" none sent
    } cases[] = {
        {"win streak", [] { return new KXGuessRank4WinVC(); }, "bet.rank4win", ""},
        {"stake",
         [] {
             // The id is set before the push, because pushing the screen starts the first load.
             auto *screen = new KXGuessRank4CurrentBetVC();
             screen->setGuessId("4001");
             return screen;
         },
         "bet.rank4betscore", "4001"},
        {"earnings",
         [] {
             auto *screen = new KXGuessRank4CurrentProfitVC();
             screen->setGuessId("4002");
             return screen;
         },
         "bet.rank4winscore", "4002"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        server().reset();
        push(c.make());
        ASSERT_TRUE(waitRequests(c.action, 1));
        const QJsonObject params = server().requestsFor(c.action).first().value("params").toObject();
        EXPECT_EQ(params.value("pageSize").toString(), "20");
        EXPECT_EQ(params.value("page").toString(), "0");
        // A missing id and an empty one both read as "" through toString(), so contains() is
        // needed to tell them apart.
        EXPECT_EQ(params.contains("id"), !c.guessId.isEmpty());
        EXPECT_EQ(params.value("id").toString(), c.guessId);
        navigation->popViewControllerAnimated(false);
        ui::test::runFor(0);
    }
}
