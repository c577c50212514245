// The guess detail screen against the development server: its two loading
// chains and their refusals, the bet checks and the server's refusals, the
// replay of a bet whose reply was lost, cancelled requests, and the ways on.
#include "GuessDetailFixture.h"

#include "guess/screens/KXGuessDetailMatch.h"
#include "guess/screens/KXGuessDetailResult1.h"
#include "guess/screens/KXGuessDetailResult2.h"
#include "guess/screens/KXGuessDetailResult3.h"
#include "guess/screens/KXGuessDetailResult4.h"
#include "guess/screens/KXGuessDetailResult5.h"
#include "guess/screens/KXGuessRank4CurrentBetVC.h"
#include "guess/screens/KXGuessRank4CurrentProfitVC.h"

#include "guess/CompetitionTeam.h"
#include "guess/GuessDetail.h"
#include "match/GameEventDetailVC.h"
#include "wallet/screens/KXMyTaskList.h"
#include "wallet/screens/WalletScreens.h"

#include "widgets/kxview.h"

#include "ui/overlays/ProgressOverlay.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

// Each test opens a KXGuessDetailVC through the fixture, drives it by its own methods or by
// placing a bet, and then compares what the screen shows with what the development server
// recorded. Type 1 is bet mode, which loads the guess and then the match. Type 0 is record mode,
// which asks for a stored bet and picks a result panel from it. Requests run asynchronously, so a
// test first waits for a panel, a toast or a request count and only then reads the state. Where
// nothing may happen, it lets the event loop run for a while before checking.
class KXGuessDetailVCTest : public GuessDetailFixture {};

// Reads the newest request and does not wait, so call it only after something that proves the
// request arrived. With no request it returns an empty object, and a comparison with a non-empty
// value then fails instead of reading past the end of the list.
QJsonObject paramsOfLast(const QString &action)
{
    const QList<QJsonObject> sent = testsupport::DevServer::shared().requestsFor(action);
    return sent.isEmpty() ? QJsonObject() : sent.last().value("params").toObject();
}

} // namespace

// Each row leaves out one input its mode needs: record mode needs a record and an option, bet mode
// a match and an option. The toast is the same for every row, so what tells the unknown type apart
// is that the screen closes itself.
TEST_F(KXGuessDetailVCTest, MissingInputsSendNothingAndAnUnknownModeCloses)
{
    const struct {
        const char *name;
        int type;
        QString match, record, option;
        bool closes;
    } cases[] = {
        {"record mode without a record", 0, "5601", "", "40011", false},
        {"record mode without an option", 0, "5601", "90001", "", false},
        {"bet mode without a match", 1, "", "", "40011", false},
        {"bet mode without an option", 1, "5601", "", "", false},
        {"type 2", 2, "5601", "90001", "40011", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the recorded requests so that the empty lists checked below speak for this row
        // alone.
        server().reset();
        auto *screen = new KXGuessDetailVC();
        screen->setType(c.type);
        screen->setMatchId(c.match);
        screen->setRecordId(c.record);
        screen->setBetOptionId(c.option);
        screen->setNotAutoDismissHUD(true);
        navigation->pushViewController(screen, false);
        EXPECT_TRUE(toastShows(ui::Toast::Kind::Error, QStringLiteral("参数传入错误！")));
        if (c.closes)
            EXPECT_TRUE(popped(screen));
        else
            EXPECT_EQ(navigation->topViewController(), screen);
        // Gives a request sent by mistake 50 ms to reach the server; checked at once, the lists
        // could be empty merely because it was still on its way.
        ui::test::runFor(50);
        EXPECT_TRUE(server().requestsFor("bet.infov2").isEmpty());
        EXPECT_TRUE(server().requestsFor("bet.betrecordnew").isEmpty());
        EXPECT_TRUE(server().requestsFor("competition.match").isEmpty());
        // A screen that stayed open has to be popped here, so that the next row starts from the
        // same navigation stack. The type 2 screen has already left by itself.
        if (!c.closes) {
            navigation->popViewControllerAnimated(false);
            ui::test::runFor(0);
        }
        // All rows expect the same text, so a toast left standing would satisfy the next row even
        // if that screen showed nothing.
        ui::Toast::dismiss();
    }
}

// Follows one load from the two requests to the title, the header and the bet panel. The third
// argument of openBet is the team id the panel must resolve to a team of the loaded match.
TEST_F(KXGuessDetailVCTest, BetModeLoadsTheGuessThenTheMatchAndShowsTheChosenTeam)
{
    KXGuessDetailVC *screen = openBet("5601", "40011", "2");
    // An assertion, because the parameters read next should be those of the single guess request
    // this load made.
    ASSERT_EQ(server().requestsFor("bet.infov2").size(), 1);
    EXPECT_EQ(paramsOfLast("bet.infov2").value("relatedId").toString(), "5601");
    EXPECT_EQ(paramsOfLast("bet.infov2").value("type").toString(), "0");
    EXPECT_EQ(paramsOfLast("competition.match").value("match_id").toString(), "5601");
    EXPECT_EQ(screen->guessDetail()->id, "4001");
    EXPECT_FALSE(screen->tableView()->isHidden());
    EXPECT_TRUE(ui::ProgressOverlay::overlayFor(screen->view()) == nullptr
                || !ui::ProgressOverlay::overlayFor(screen->view())->isShowing());

    // The title: the two options with the "  VS  " in the smaller face.
    const ui::AttributedString title = screen->titleLabel()->attributedText();
    EXPECT_EQ(title.string(), QStringLiteral("晨曦战队  VS  怒潮战队"));
    EXPECT_EQ(title.attributesAt(0).font->pointSizeF(), ui::Font::boldSystemFont(19).pointSizeF());
    EXPECT_TRUE(title.attributesAt(0).font->bold());
    // The first name has four characters, at indexes 0 to 3, so index 5 is the second space of the
    // "  VS  " that starts at index 4. Index 0 samples the name's face and colour, index 5 the
    // separator's.
    EXPECT_EQ(title.attributesAt(5).font->pointSizeF(), ui::Font::boldSystemFont(15).pointSizeF());
    EXPECT_EQ(*title.attributesAt(5).foregroundColor, KXAppEngine::colorForColorKey("T7"));
    EXPECT_EQ(*title.attributesAt(0).foregroundColor, KXAppEngine::colorForColorKey("T1"));

    auto *header = dynamic_cast<KXGuessDetailMatch *>(screen->tableView()->tableHeaderView());
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->guessDetail(), screen->guessDetail());
    auto *betPanel = dynamic_cast<KXGuessDetailResult0 *>(panel(screen));
    ASSERT_NE(betPanel, nullptr);
    ASSERT_TRUE(betPanel->competitionTeam());
    EXPECT_EQ(betPanel->competitionTeam()->id, "2");
    EXPECT_EQ(eventCount("gameEvent_Guess", "bet_Page"), 1);

    // The header's other side: the panel again, with no team for an id the match lacks.
    screen->guessDetailMatch(*header, "40012", "9");
    // Fetched anew because the call above may have replaced the panel; the pointer taken earlier
    // must not be used after it.
    betPanel = dynamic_cast<KXGuessDetailResult0 *>(panel(screen));
    ASSERT_NE(betPanel, nullptr);
    // No team has the id "9", so the panel is left without one, while the option still moves to
    // 40012: an unknown team does not block the switch.
    EXPECT_FALSE(betPanel->competitionTeam());
    EXPECT_EQ(screen->betOptionId(), "40012");
}

// The amount is checked on the client in stages: empty text, then a value of zero, then more than
// the balance. The accepted bets after that show both how text becomes a number and that a stake
// equal to the balance is allowed.
TEST_F(KXGuessDetailVCTest, TheChecksRefuseBeforeSendingAndTheWholeBalanceGoes)
{
    KXGuessDetailVC *screen = openBet("5601", "40011");
    // "abc" has no leading digits, so it counts as 0 and gets the same message as "0", while empty
    // text has a message of its own. 10001 is one more than the sample user's balance of 10000.
    const struct {
        QString amount;
        QString toast;
    } refused[] = {
        {"", QStringLiteral("请输入数字")},
        {"abc", QStringLiteral("下注金额不能为0")},
        {"0", QStringLiteral("下注金额不能为0")},
        {"10001", QStringLiteral("星豆不够用")},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.amount.toStdString());
        // "abc" and "0" expect the same toast, so the earlier one has to go before the next bet is
        // tried.
        ui::Toast::dismiss();
        ASSERT_NO_FATAL_FAILURE(bet(screen, c.amount));
        EXPECT_TRUE(toastShows(ui::Toast::Kind::Info, c.toast));
        EXPECT_EQ(navigation->topViewController(), screen);
    }
    // Lets a bet that slipped past the checks arrive before the list is found empty.
    ui::test::runFor(50);
    EXPECT_TRUE(server().requestsFor("bet.bet").isEmpty());

    // Leading digits count; the guess's currency goes with the bet.
    ASSERT_NO_FATAL_FAILURE(bet(screen, "12ab"));
    ASSERT_TRUE(waitPanel<KXGuessDetailResult2>(screen));
    EXPECT_EQ(paramsOfLast("bet.bet").value("betScore").toVariant().toLongLong(), 12);
    EXPECT_EQ(paramsOfLast("bet.bet").value("currency_type").toString(), "a");
    // An accepted bet moves the screen from bet mode to record mode. The panel's own type 0 is the
    // variant that record mode shows for result status 2.
    EXPECT_EQ(screen->type(), 0);
    EXPECT_EQ(dynamic_cast<KXGuessDetailResult2 *>(panel(screen))->type(), 0);

    // Add: the bet panel, and the rest of the balance.
    screen->guessDetailResultDidAdd(*panel(screen));
    // The balance is read from the screen after the first bet: 10000 less 12 leaves 9988, and
    // staking exactly that must pass. It also shows that the screen's balance followed the first
    // bet.
    ASSERT_NO_FATAL_FAILURE(bet(screen, QString::number(screen->guessDetail()->user->usable_score)));
    ASSERT_TRUE(waitPanel<KXGuessDetailResult2>(screen));
    EXPECT_EQ(stakes(), QStringList({"a:12", "a:9988"}));
}

// The currency comes from the loaded guess, not from a default: it is checked in the guess, in the
// request and in the stake the server booked.
TEST_F(KXGuessDetailVCTest, AGuessInCurrencyBIsStakedInB)
{
    KXGuessDetailVC *screen = openBet("5608", "40081");
    EXPECT_EQ(screen->guessDetail()->currency_type, "b");
    ASSERT_NO_FATAL_FAILURE(bet(screen, "300"));
    ASSERT_TRUE(waitPanel<KXGuessDetailResult2>(screen));
    EXPECT_EQ(paramsOfLast("bet.bet").value("currency_type").toString(), "b");
    EXPECT_EQ(stakes(), QStringList({"b:300"}));
}

TEST_F(KXGuessDetailVCTest, AGuessWithoutCountdownIsClosedBeforeAnyBet)
{
    // The reply has to be set before the screen opens, since opening loads it. It leaves out
    // bet_countdown_time but gives a balance of 100, so the stake of 10 cannot be refused for lack
    // of funds and the missing countdown alone decides.
    server().setReply("bet.infov2", 200,
                      nestedGuessReply(QJsonObject{{"id", "4001"},
                                                   {"options", QJsonArray{QJsonObject{{"id", "40011"}, {"name", "A"}},
                                                                          QJsonObject{{"id", "40012"}, {"name", "B"}}}},
                                                   {"user", QJsonObject{{"usable_score", 100}}}}));
    KXGuessDetailVC *screen = openBet("5601", "40011");
    ASSERT_NO_FATAL_FAILURE(bet(screen, "10"));
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Info, QStringLiteral("下注失败\n本场竞猜已经封盘")));
    EXPECT_TRUE(popped(screen));
    EXPECT_TRUE(server().requestsFor("bet.bet").isEmpty());
}

// Codes 800 and 801 show the client's own wording, while 802 and the other code show the server's
// message. The first three close the screen; 605 leaves it open with the bet panel, so the user
// can try again.
TEST_F(KXGuessDetailVCTest, TheServersRefusalsFollowTheirCodes)
{
    const struct {
        const char *name;
        QByteArray reply;
        ui::Toast::Kind kind;
        QString toast;
        bool closes;
    } cases[] = {
        {"closed", R"({"code":800,"message":"竞猜已封盘"})", ui::Toast::Kind::Info, QStringLiteral("该比赛的竞猜已封盘哦～"), true},
        {"balance", R"({"code":801,"message":"余额不足"})", ui::Toast::Kind::Error, QStringLiteral("您的星豆不足"), true},
        {"refused", R"({"code":802,"message":"投注数额有误"})", ui::Toast::Kind::Error, QStringLiteral("投注数额有误"), true},
        {"other", R"({"code":605,"message":"稍后再试"})", ui::Toast::Kind::Error, QStringLiteral("稍后再试"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server().setReply("bet.bet", 200, c.reply);
        // A new screen for each row, because most of the refusals close the one they hit.
        KXGuessDetailVC *screen = openBet("5601", "40011");
        ASSERT_NO_FATAL_FAILURE(bet(screen, "10"));
        EXPECT_TRUE(toastShows(c.kind, c.toast));
        if (c.closes) {
            EXPECT_TRUE(popped(screen));
        } else {
            EXPECT_EQ(navigation->topViewController(), screen);
            EXPECT_NE(dynamic_cast<KXGuessDetailResult0 *>(panel(screen)), nullptr);
            navigation->popViewControllerAnimated(false);
        }
        ui::test::runFor(0);
        // Removes this row's toast so that it cannot be taken for the next one's.
        ui::Toast::dismiss();
    }
    // An envelope is kept only while the outcome of a bet is unknown. Checked after all rows, so
    // it covers the refusal that leaves the screen open too.
    EXPECT_EQ(KXBetReplay::keptCount(), 0) << "a refusal is an outcome";
}

TEST_F(KXGuessDetailVCTest, ALostReplyIsPostedAgainOnceAndChargesOnce)
{
    // One lost reply: the kept envelope goes out again and the bet stands.
    KXGuessDetailVC *screen = openBet("5601", "40011");
    // The server books the bet but its reply does not come back, so the client cannot tell whether
    // the stake was taken. Only the first reply is lost; the replay gets its answer.
    dropBetReplies(1);
    ASSERT_NO_FATAL_FAILURE(bet(screen, "300"));
    ASSERT_TRUE(waitPanel<KXGuessDetailResult2>(screen));
    // One stake although the bet was posted twice: the server recognises the repeated envelope.
    // The envelope is dropped once the answer is in.
    EXPECT_EQ(stakes(), QStringList({"a:300"}));
    EXPECT_EQ(KXBetReplay::keptCount(), 0);
}

// When the automatic replay fails as well, the envelope stays kept, and a later bet of the same
// amount sends it instead of a new one. That is what stops a user who presses retry from paying
// twice.
TEST_F(KXGuessDetailVCTest, TheRetryPanelBetsTheSameEnvelopeAgain)
{
    KXGuessDetailVC *screen = openBet("5601", "40011");
    // Every reply lost: the one replay fails too, so the retry panel shows.
    dropBetReplies(100);
    ASSERT_NO_FATAL_FAILURE(bet(screen, "300"));
    ASSERT_TRUE(waitPanel<KXGuessDetailResult1>(screen));
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Error, QStringLiteral("网络已断开，请连接后重试")));
    // The first post and its replay make at least two requests, yet the server books one stake.
    // The count kept stays at 1 because no reply has settled the bet.
    EXPECT_GE(server().requestsFor("bet.bet").size(), 2);
    EXPECT_EQ(stakes(), QStringList({"a:300"})) << "the server took it once";
    EXPECT_EQ(KXBetReplay::keptCount(), 1);
    // Replies must come through again before the redo, or it would end in the retry panel too.
    dropBetReplies(0);

    // Redo with the same amount: the first envelope, charged nothing more.
    dynamic_cast<KXGuessDetailResult1 *>(panel(screen))->redoAction(nullptr);
    ASSERT_NO_FATAL_FAILURE(bet(screen, "300"));
    ASSERT_TRUE(waitPanel<KXGuessDetailResult2>(screen));
    EXPECT_EQ(stakes(), QStringList({"a:300"}));
    EXPECT_EQ(KXBetReplay::keptCount(), 0);

    // Another amount is another bet.
    screen->guessDetailResultDidAdd(*panel(screen));
    // The 300 is settled and no longer kept, so 200 goes out in an envelope of its own and is
    // booked as a second stake.
    ASSERT_NO_FATAL_FAILURE(bet(screen, "200"));
    ASSERT_TRUE(waitPanel<KXGuessDetailResult2>(screen));
    EXPECT_EQ(stakes(), QStringList({"a:300", "a:200"}));
}

// A reload cancels the bet request on the client, but the server may already have booked it. The
// outcome is therefore dropped without a failure panel, and the envelope is kept for the next bet
// of the same amount.
TEST_F(KXGuessDetailVCTest, AReloadDuringABetDropsItsOutcomeAndKeepsItsEnvelope)
{
    KXGuessDetailVC *screen = openBet("5601", "40011");
    // Holding the reply for 400 ms keeps the bet in flight while the reload runs. The wait for the
    // request below makes sure the server has the bet before it is cancelled.
    server().setDelay("bet.bet", 400);
    ASSERT_NO_FATAL_FAILURE(bet(screen, "300"));
    ASSERT_TRUE(waitRequests("bet.bet", 1));
    screen->reloadData();
    // handle2 holds the bet's request; -1 means that none is pending.
    EXPECT_EQ(screen->handle2(), -1);
    ASSERT_TRUE(waitLoaded(screen));
    // Runs past the 400 ms delay, so a late reply or failure would have shown itself by now.
    ui::test::runFor(600);
    EXPECT_NE(dynamic_cast<KXGuessDetailResult0 *>(panel(screen)), nullptr) << "no retry panel for a bet that may stand";
    EXPECT_TRUE(kxview::LoadFailedViewTag && screen->view()->viewWithTag(kxview::LoadFailedViewTag) == nullptr);
    EXPECT_EQ(KXBetReplay::keptCount(), 1);
    // Takes the delay away so that the second bet is answered at once.
    server().setDelay("bet.bet", 0);

    // The same bet again is the kept envelope: charged once.
    ASSERT_NO_FATAL_FAILURE(bet(screen, "300"));
    ASSERT_TRUE(waitPanel<KXGuessDetailResult2>(screen));
    EXPECT_EQ(stakes(), QStringList({"a:300"}));
}

// The reverse of the case above: here the bet cancels a load still under way, and the cancelled
// load must not report itself as failed over the result panel.
TEST_F(KXGuessDetailVCTest, ABetCancelsTheChainWithoutALaterFailure)
{
    KXGuessDetailVC *screen = openBet("5601", "40011");
    server().setDelay("competition.match", 400);
    screen->reloadData();
    // openBet already made the first match request, so the second one is the reload's and shows
    // that the chain has passed the guess and waits for the match.
    ASSERT_TRUE(waitRequests("competition.match", 2));
    ASSERT_NO_FATAL_FAILURE(bet(screen, "50"));
    // handle1 holds the loading chain's current request, and placing the bet clears it at once.
    EXPECT_EQ(screen->handle1(), -1);
    ASSERT_TRUE(waitPanel<KXGuessDetailResult2>(screen));
    // Waits beyond the 400 ms of the delayed match reply; only then does the absence of the
    // failure view mean anything.
    ui::test::runFor(600);
    EXPECT_EQ(screen->view()->viewWithTag(kxview::LoadFailedViewTag), nullptr);
    EXPECT_FALSE(screen->tableView()->isHidden());
    EXPECT_NE(dynamic_cast<KXGuessDetailResult2 *>(panel(screen)), nullptr);
}

TEST_F(KXGuessDetailVCTest, AFailedMatchStepHidesTheTableAndItsOverlayRerunsTheChain)
{
    // A match the server does not know: the guess comes, the match fails.
    auto *screen = new KXGuessDetailVC();
    screen->setType(1);
    screen->setMatchId("9999");
    screen->setBetOptionId("1");
    push(screen);
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Error, QStringLiteral("比赛不存在")));
    // The failure view comes only after two requests have been answered, so it is waited for
    // before the hidden table and the cleared handle are checked.
    ASSERT_TRUE(ui::test::runUntil([&] { return screen->view()->viewWithTag(kxview::LoadFailedViewTag); }, 10000));
    EXPECT_TRUE(screen->tableView()->isHidden());
    EXPECT_EQ(screen->handle1(), -1);
    // Runs the overlay's retry action directly. The counts below include the first load, so two
    // requests of each kind mean that both steps ran again, not only the one that failed.
    kxview::loadFailedAction(screen->view());
    EXPECT_TRUE(waitRequests("bet.infov2", 2)) << "the chain starts again at the guess";
    EXPECT_TRUE(waitRequests("competition.match", 2));
}

// The same record is served with a different result_status each time, so the panel depends on that
// code alone. Codes 2 and 3 share one class and differ in its type; 7 stands for a code the screen
// has no panel for.
TEST_F(KXGuessDetailVCTest, RecordModeShowsThePanelOfTheResultCode)
{
    const struct {
        int status;
        const char *panel;
    } cases[] = {{0, "KXGuessDetailResult3"}, {1, "KXGuessDetailResult5"}, {2, "KXGuessDetailResult2"},
                 {3, "KXGuessDetailResult2"}, {4, "KXGuessDetailResult4"}, {7, nullptr}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status);
        server().setReply(
            "bet.betrecordnew", 200,
            nestedGuessReply(QJsonObject{{"id", "4001"},
                                         {"bet_countdown_time", 0},
                                         {"options", QJsonArray{QJsonObject{{"id", "40011"}, {"name", "A"}},
                                                                QJsonObject{{"id", "40012"}, {"name", "B"}}}},
                                         {"bet_record", QJsonObject{{"id", "90001"}, {"result_status", c.status}}}}));
        auto *screen = new KXGuessDetailVC();
        screen->setType(0);
        screen->setMatchId("5601");
        screen->setRecordId("90001");
        screen->setBetOptionId("40011");
        push(screen);
        // Waits for the header, not the footer, because a code without a panel never gets a footer
        // and the wait would run out.
        ASSERT_TRUE(ui::test::runUntil([&] { return screen->tableView()->tableHeaderView() != nullptr; }, 10000));
        EXPECT_EQ(paramsOfLast("bet.betrecordnew").value("betRecordId").toString(), "90001");
        EXPECT_EQ(screen->titleLabel()->attributedText().string(), QStringLiteral("A  VS  B"));
        ui::View *footer = screen->tableView()->tableFooterView();
        if (c.panel) {
            ASSERT_NE(footer, nullptr);
            EXPECT_STREQ(footer->metaObject()->className(), c.panel);
            // The shared panel's type is the status less 2: status 2 gives type 0 and status 3
            // gives type 1.
            if (c.status == 2 || c.status == 3)
                EXPECT_EQ(dynamic_cast<KXGuessDetailResult2 *>(footer)->type(), c.status - 2);
        } else {
            EXPECT_EQ(footer, nullptr) << "a code without a panel leaves the place empty";
        }
        navigation->popViewControllerAnimated(false);
        ui::test::runFor(0);
    }
    // One event for each of the six rows, the one without a panel included.
    EXPECT_EQ(eventCount("gameEvent_Guess", "guess_Result"), 6);
}

TEST_F(KXGuessDetailVCTest, ThePanelsLeadToTheBoardsTheMatchAndNowhereUnknown)
{
    // Screens made by their name have to be registered first, or there would be nothing to push
    // when the panel asks for one.
    ASSERT_TRUE(GameEventDetailVC::registerByName());
    KXGuessDetailVC *screen = openBet("5601", "40011");
    // A reference to the panel now in place, passed to every call below. It holds only while that
    // panel stays, so the switch that clears the place comes last.
    KXGuessDetailResult &current = *panel(screen);

    screen->guessDetailResultDidGoRank4Bet(current);
    auto *stakesBoard = dynamic_cast<KXGuessRank4CurrentBetVC *>(navigation->topViewController());
    ASSERT_NE(stakesBoard, nullptr);
    EXPECT_EQ(stakesBoard->guessId(), "4001");
    EXPECT_EQ(stakesBoard->board()->options().size(), 2u);
    // The board opened from here gets the guess and its two options but no currency, although the
    // guess itself has one.
    EXPECT_TRUE(stakesBoard->currency_type().isEmpty());
    navigation->popViewControllerAnimated(false);
    ui::test::runFor(0);

    screen->guessDetailResultDidGoRank4Profit(current);
    auto *profitBoard = dynamic_cast<KXGuessRank4CurrentProfitVC *>(navigation->topViewController());
    ASSERT_NE(profitBoard, nullptr);
    EXPECT_EQ(profitBoard->guessId(), "4001");
    navigation->popViewControllerAnimated(false);
    ui::test::runFor(0);
    EXPECT_EQ(eventCount("gameEvent_Guess", "bet_Rank"), 1);
    EXPECT_EQ(eventCount("gameEvent_Guess", "bet_Profit"), 1);

    screen->guessDetailResultDidGoWatch(current);
    ui::ViewController *match = navigation->topViewController();
    // Makes sure a screen was pushed at all before its match id is read.
    ASSERT_NE(match, screen);
    EXPECT_EQ(match->property("matchID").toString(), "5601");
    navigation->popViewControllerAnimated(false);
    ui::test::runFor(0);

    // Help and earn: the task screen, made by its name.
    ASSERT_TRUE(WalletScreens::registerAll());
    screen->guessDetailResultDidHelp(current);
    EXPECT_NE(dynamic_cast<KXMyTaskList *>(navigation->topViewController()), nullptr);
    navigation->popViewControllerAnimated(false);
    ui::test::runFor(0);
    screen->guessDetailResultDidGoEarn(current);
    EXPECT_NE(dynamic_cast<KXMyTaskList *>(navigation->topViewController()), nullptr);
    navigation->popViewControllerAnimated(false);
    ui::test::runFor(0);

    // More guesses: the match list, made by its name.
    screen->guessDetailResultDidGoGuess(current);
    ui::ViewController *matchList = navigation->topViewController();
    ASSERT_NE(matchList, screen);
    EXPECT_STREQ(matchList->metaObject()->className(), "GameEventMatchListVC");
    navigation->popViewControllerAnimated(false);
    ui::test::runFor(0);

    // A variant without a panel clears the place.
    screen->switchResultByType(9);
    EXPECT_EQ(screen->tableView()->tableFooterView(), nullptr);
}

// Covers both kinds of request: a load and a bet are each left pending while the screen is popped,
// and the loop then runs until after the reply was due. A callback that still reached the screen
// would fail in that time.
TEST_F(KXGuessDetailVCTest, LeavingWithRequestsInFlightTouchesNothingFreed)
{
    server().setDelay("bet.infov2", 300);
    auto *screen = new KXGuessDetailVC();
    screen->setType(1);
    screen->setMatchId("5601");
    screen->setBetOptionId("40011");
    push(screen);
    // The screen must leave with the request truly in flight, so the pop waits until the server
    // has it.
    ASSERT_TRUE(waitRequests("bet.infov2", 1));
    navigation->popViewControllerAnimated(false);
    ui::test::runFor(500);
    server().setDelay("bet.infov2", 0);

    // A bet reply that arrives after the screen left is dropped.
    KXGuessDetailVC *betting = openBet("5601", "40011");
    server().setDelay("bet.bet", 300);
    ASSERT_NO_FATAL_FAILURE(bet(betting, "20"));
    ASSERT_TRUE(waitRequests("bet.bet", 1));
    navigation->popViewControllerAnimated(false);
    // The server still books the stake after the screen has gone. The betting pointer is not used
    // after the pop, since the screen may no longer exist.
    ASSERT_TRUE(ui::test::runUntil([] { return GuessDetailFixture::stakes().size() == 1; }, 10000));
    ui::test::runFor(500);
    // Only the root screen is left, so the late reply pushed nothing.
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}
