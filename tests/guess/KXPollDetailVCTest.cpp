// The older betting screen against the development server: its two ways
// in, the panel and its checks, the bet and the server's refusals, a lost
// reply posted again in its kept envelope, the result views' actions, the
// keyboard, and replies that come after the screen went.
#include "PollScreenFixture.h"

#include "guess/screens/KXGuessRank4CurrentBetVC.h"
#include "guess/screens/KXGuessRank4CurrentProfitVC.h"
#include "guess/screens/KXPollDetailResultFaildView.h"
#include "guess/screens/KXPollDetailResultFinishView.h"
#include "guess/screens/KXPollDetailResultLoseView.h"
#include "guess/screens/KXPollDetailResultWinView.h"
#include "guess/screens/PollHead.h"

#include "guess/BetRecordNew.h"
#include "guess/KXPoll.h"

#include "match/GameEventDetailVC.h"
#include "wallet/screens/KXMyTaskList.h"
#include "wallet/screens/MoneyGetVC.h"
#include "wallet/screens/WalletScreens.h"
#include "widgets/KXAlertView.h"

#include "account/ShareSheet.h"
#include "guess/GuessDetailOption.h"

#include "core/kxl3.h"

#include "foundation/NotificationCenter.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/Button.h"
#include "ui/keyboard/Keyboard.h"
#include "ui/scroll/ScrollView.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"
#include "ui/text/Label.h"

namespace {

// Runs the real screen in a navigation controller against the development server, so a case can
// compare what the screen shows with what the server was sent. A case usually opens the screen
// with openFromMatch or openRecord, waits for the balance when the amount matters, acts, and then
// polls with runUntil because replies arrive on the event loop. The opener, the window and the
// list of replies are inherited from the fixture, while the helpers here look up views, pop back
// or post a keyboard frame.
class KXPollDetailVCTest : public PollScreenFixture {
protected:
    // Null once no alert is left in the window; cases poll for that after tapping one of its
    // buttons.
    KXAlertView *shownAlert() const { return ui::test::findViewOfType<KXAlertView>(window); }
    // Matches the exact title for the normal state and gives nullptr when no button has it.
    // Callers pass the result straight to tap, so a changed title has to be changed in the cases
    // too.
    static ui::Button *alertButton(KXAlertView *alert, const QString &title)
    {
        for (ui::Button *button : alert->buttons())
            if (button->title(ui::ControlStateNormal) == title)
                return button;
        return nullptr;
    }
    // Returns the buttons in subview order, which the cases read as left to right, with the all-in
    // button at the back. Call it again after new guess data, since the row can then hold a
    // different set of buttons.
    static std::vector<ui::Button *> stakeButtons(KXPollDetailVC *screen)
    {
        std::vector<ui::Button *> buttons;
        for (ui::View *v : screen->coinBGView()->subviews())
            if (auto *b = dynamic_cast<ui::Button *>(v))
                buttons.push_back(b);
        return buttons;
    }
    // Pops without animation, then gives the event loop a turn so that work queued by the pop is
    // done before the next check.
    void popTo(ui::ViewController *screen)
    {
        navigation->popToViewController(screen, false);
        ui::test::runFor(0);
    }
    // The keyboard's end frame with its top at `top` in the screen's view.
    static void postKeyboard(KXPollDetailVC *screen, double top)
    {
        // The posted frame is not in the view's own coordinates, so the point is converted first.
        // Posting `top` as it stands would only fit a view that sits at the origin.
        const ui::Point at = screen->view()->convertPointToView(ui::Point(0, top), nullptr);
        fnd::NotificationCenter::defaultCenter().post(ui::Keyboard::WillChangeFrameNotification, {},
                                                      {{ui::Keyboard::FrameEndUserInfoKey, QRectF(at.x, at.y, 375, 216)}});
    }
};

} // namespace

TEST_F(KXPollDetailVCTest, TheMatchEntryOpensNothingForAClosedGuessAndNothingWithoutAReply)
{
    // A bare controller stands below the entry. Finding it still on top afterwards is the proof
    // that no screen was pushed.
    opener = new BaseViewController();
    push(opener);
    KXPollDetailVC::showFromController(opener, "5602", matchOf("5602"), 0,
                                       [this](const std::shared_ptr<BetInfoV2> &reply) { replies.push_back(reply); });
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Info, "该竞猜已经封盘"));
    ASSERT_EQ(replies.size(), 1u) << "the result block still hears the reply";
    ASSERT_TRUE(replies[0] && replies[0]->data);
    EXPECT_EQ(replies[0]->data->id, "4002");
    EXPECT_EQ(navigation->topViewController(), opener);
    // Clears the first toast so that the next toast check starts with none showing.
    ui::Toast::dismiss();

    // The status is an error and the body is not JSON either, so no guess can be read from this
    // reply.
    server().setReply("bet.infov2", 500, "<html>down</html>", "text/html");
    KXPollDetailVC::showFromController(opener, "5601", matchOf("5601"), 0,
                                       [this](const std::shared_ptr<BetInfoV2> &reply) { replies.push_back(reply); });
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Info, "网络已断开，请连接后重试"));
    // The list still holds the reply of the closed guess, so an unchanged size of 1 means the
    // block was not called a second time.
    EXPECT_EQ(replies.size(), 1u) << "no block after a failure";
    EXPECT_EQ(navigation->topViewController(), opener);
}

TEST_F(KXPollDetailVCTest, ThePanelShowsTheGuessTheBalanceAndQuarterWidthStakeButtons)
{
    KXPollDetailVC *screen = openFromMatch("5601", 1);
    ASSERT_NE(screen, nullptr);
    // The request carries type 0 although side 1 was opened, so this field does not follow the
    // chosen side.
    EXPECT_EQ(paramsOf(server().requestsFor("bet.infov2").last()).value("type"), "0");
    EXPECT_FALSE(screen->scrollView()->isHidden()) << "the match is there";
    EXPECT_TRUE(screen->gotoGameBTN()->isHidden());
    EXPECT_TRUE(screen->headView()->leftBTN()->isHidden()) << "the header only shows here";
    EXPECT_EQ(screen->notEnoughBTN()->title(ui::ControlStateNormal), "金豆不够用");
    EXPECT_EQ(screen->temaLbl()->text(), "怒潮战队");
    EXPECT_EQ(screen->conentLbl()->text(), "晨曦战队 vs 怒潮战队");
    EXPECT_EQ(screen->polledLbl()->text(), "0") << "the user's own stake on the side";
    // The balance comes by a request of its own, separate from the guess, so the checks above can
    // run before it and those below cannot.
    ASSERT_TRUE(waitBalance(screen));
    EXPECT_EQ(screen->moneyNumber(), "10000");
    EXPECT_EQ(screen->allCoinLbl()->text(), "可用金豆 10000");

    const std::vector<ui::Button *> buttons = stakeButtons(screen);
    ASSERT_EQ(buttons.size(), 4u);
    // Each button starts at a quarter of the row and is 10 narrower than that quarter. In a row
    // 300 wide, q is 75, the buttons start at 0, 75, 150 and 225, and each is 65 wide.
    const double q = screen->coinBGView()->bounds().width() / 4;
    const QStringList titles{"100", "500", "1000", "全押"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(buttons[i]->title(ui::ControlStateNormal), titles[i]);
        EXPECT_DOUBLE_EQ(buttons[i]->frame().x(), i * q);
        EXPECT_DOUBLE_EQ(buttons[i]->frame().width(), q - 10);
        EXPECT_DOUBLE_EQ(buttons[i]->frame().height(), screen->coinBGView()->bounds().height());
    }
    // A fixed amount goes into the field at once; the all-in button is the one that asks first.
    screen->chooseCoinToPoll(buttons[1]);
    EXPECT_EQ(screen->pollField()->text(), "500");

    // Five amounts make six buttons; the row holds four, the rest lie past its edge.
    QVariantMap fields = screen->betInfodata()->jsonDictionary();
    // The loaded guess is turned into a dictionary, given new amounts and built again, so its
    // options and other values stay as the server sent them.
    QVariantMap guess = fields.value("data").toMap();
    guess.insert("bet_score_options", QVariantList{10, 20, 30, 40, 50});
    fields.insert("data", guess);
    screen->setBetInfodata(BetInfoV2::createWithDictionary(fields));
    const std::vector<ui::Button *> more = stakeButtons(screen);
    ASSERT_EQ(more.size(), 6u);
    EXPECT_EQ(more[5]->title(ui::ControlStateNormal), "全押");
    // With the same spacing the fifth button starts at 4 * q, which is exactly the row's width,
    // hence "at least" here and not "greater than".
    EXPECT_GE(more[4]->frame().x(), screen->coinBGView()->bounds().width());
    EXPECT_GT(more[5]->frame().x(), more[4]->frame().x());

    // The title view: both names beside "VS".
    ui::View *title = screen->navigationItem()->titleView();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->frame().width(), 200);
    EXPECT_EQ(title->frame().height(), 44);
    // The order of the subviews matters below: the label at index 1 is "VS" and the one at index 2
    // is the second name.
    ASSERT_EQ(title->subviews().size(), 3u);
    const auto *vs = dynamic_cast<ui::Label *>(title->subviews()[1]);
    ASSERT_NE(vs, nullptr);
    EXPECT_EQ(vs->text(), "VS");
    // The 40 wide label sits in the middle of the 200 wide title view, with 80 left on either side
    // for a name.
    EXPECT_EQ(vs->frame(), ui::Rect(80, 0, 40, 44));
    EXPECT_EQ(vs->textColor(), QColor(0xb3, 0x1d, 0x24));
    EXPECT_EQ(static_cast<ui::Label *>(title->subviews()[2])->textColor(), QColor(0xfc, 0xfd, 0xf8));
}

TEST_F(KXPollDetailVCTest, AllInAsksFirstAndFillsTheWholeBalanceOrNothingBeforeItCame)
{
    // Long enough that the balance is still on its way at the tap.
    server().setDelay("coins.info", 4000);
    KXPollDetailVC *screen = openFromMatch("5601", 0);
    ASSERT_NE(screen, nullptr);
    screen->chooseCoinToPoll(stakeButtons(screen).back());
    KXAlertView *alert = shownAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->messageLabel()->text(), "您的全部金豆为：");
    // An amount left in the field shows that confirming replaces it: with no balance known the
    // field ends up empty and does not keep the 7.
    screen->pollField()->setText("7");
    ui::test::tap(alertButton(alert, "确定"));
    ASSERT_TRUE(ui::test::runUntil([&] { return shownAlert() == nullptr; }, 10000));
    EXPECT_EQ(screen->pollField()->text(), "") << "the balance was not in yet";

    server().setDelay("coins.info", 0);
    // From here the balance is known, so the next alert can name it and its confirmation has an
    // amount to fill in.
    ASSERT_TRUE(waitBalance(screen));
    screen->chooseCoinToPoll(stakeButtons(screen).back());
    alert = shownAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->messageLabel()->text(), "您的全部金豆为：10000");
    // Cancelling leaves the field as it was, which is empty after the first round.
    ui::test::tap(alertButton(alert, "取消"));
    ASSERT_TRUE(ui::test::runUntil([&] { return shownAlert() == nullptr; }, 10000));
    EXPECT_EQ(screen->pollField()->text(), "");
    // A new alert is needed for each answer, so the button is pressed again before confirming.
    screen->chooseCoinToPoll(stakeButtons(screen).back());
    ui::test::tap(alertButton(shownAlert(), "确定"));
    ASSERT_TRUE(ui::test::runUntil([&] { return shownAlert() == nullptr; }, 10000));
    EXPECT_EQ(screen->pollField()->text(), "10000");
}

TEST_F(KXPollDetailVCTest, TheChecksRefuseBeforeSendingAndEmptyTheField)
{
    KXPollDetailVC *screen = openFromMatch("5601", 0);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitBalance(screen));
    // The zero check comes before the digit check: "ab" is told the amount is 0, while "12ab" gets
    // past that and is told to enter digits. 10001 is one more than the balance of 10000. The last
    // amount has twenty digits, more than 64 bits can hold, and still has to count as too much
    // instead of wrapping round to a small number.
    const struct {
        const char *amount;
        QString toast;
    } cases[] = {{"", "下注金额不能为0"},  {"0", "下注金额不能为0"},     {"-5", "下注金额不能为0"},
                 {"ab", "下注金额不能为0"}, {"12ab", "请输入数字"},        {"10001", "金豆不够用"},
                 {"99999999999999999999", "金豆不够用"}};
    for (const auto &c : cases) {
        // Neighbouring cases expect the same text, so a toast left from the case before would let
        // the next one pass without showing anything.
        ui::Toast::dismiss();
        bet(screen, c.amount);
        EXPECT_TRUE(toastShows(ui::Toast::Kind::Info, c.toast)) << c.amount;
        EXPECT_TRUE(screen->pollField()->text().isEmpty()) << c.amount;
    }
    // A bet posted by mistake needs a moment to reach the server, so the loop runs before its
    // absence is checked.
    ui::test::runFor(50);
    EXPECT_TRUE(server().requestsFor("bet.bet").isEmpty());
    EXPECT_EQ(navigation->topViewController(), screen);

    // Run down: nothing is posted and the screen goes.
    screen->betInfodata()->data->bet_countdown_time = "0";
    bet(screen, "100");
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Info, "下注失败\n本场竞猜已经封盘"));
    // The screen leaves by itself here; after the refusals above it had to stay on top.
    EXPECT_TRUE(ui::test::runUntil([&] { return navigation->topViewController() == opener; }, 10000));
    EXPECT_TRUE(server().requestsFor("bet.bet").isEmpty());
}

TEST_F(KXPollDetailVCTest, ABetGoesToTheSidesOptionOnceAndShowsThePlacedView)
{
    KXPollDetailVC *screen = openFromMatch("5601", 1);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitBalance(screen));
    // The delay keeps the first bet under way while the second is tried. With a quick reply the
    // second tap could fall after the first bet had ended.
    server().setDelay("bet.bet", 500);
    bet(screen, "300");
    // A handle of -1 means that no bet is under way. It has to change as soon as the bet is sent,
    // because it tells the next tap that one is already out.
    EXPECT_NE(screen->betHandle(), -1);
    bet(screen, "300");
    EXPECT_TRUE(screen->pollField()->text().isEmpty()) << "emptied, nothing posted";
    ASSERT_TRUE(waitResult<KXPollDetailResultFinishView>(screen));
    // Checked after the first reply is in, so a second post from the repeated tap would have been
    // counted.
    ASSERT_EQ(server().requestsFor("bet.bet").size(), 1);
    const QVariantMap sent = paramsOf(server().requestsFor("bet.bet").first());
    EXPECT_EQ(sent.value("betOptionId"), "40012") << "the option of sort_order 1";
    EXPECT_EQ(sent.value("betScore"), "300");
    EXPECT_EQ(sent.value("currency_type"), "a");
    // The server's own list of stakes, written as currency and amount. It shows what was charged,
    // which the number of requests alone does not.
    EXPECT_EQ(stakes(), QStringList{"a:300"});
    ASSERT_TRUE(screen->data() && screen->data()->data);
    EXPECT_EQ(screen->data()->data->bet_record->bet_score, "300");
    // The result view takes the panel's place right below the line under the header.
    EXPECT_EQ(screen->resultView()->frame().y(), screen->headSeparatorView()->frame().maxY());
    EXPECT_EQ(screen->pollingBG()->superview(), nullptr) << "the panel is out";
    auto *placed = static_cast<KXPollDetailResultFinishView *>(screen->resultView());
    EXPECT_EQ(placed->titleLbl()->text(), "你选择了 怒潮战队 战队");

    // Continue: back to the panel, kept while it was out.
    placed->onContinue();
    EXPECT_EQ(screen->pollingBG()->superview(), screen->contentBG());
    EXPECT_EQ(screen->resultView(), nullptr);
    // Asking for the panel while it is already in must leave it in place.
    screen->changeStateToPolling();
    EXPECT_EQ(screen->pollingBG()->superview(), screen->contentBG());
}

TEST_F(KXPollDetailVCTest, TheSideIsTheOptionOfItsSortOrderWhereverItStands)
{
    // The options stand in the opposite order to their sort_order, so taking the side as a list
    // index would pick the wrong one: side 1 is option B, which stands at index 0.
    const QVariantList reversed{QVariantMap{{"id", "B"}, {"sort_order", "1"}, {"bet_score_total", "70"}},
                                QVariantMap{{"id", "A"}, {"sort_order", "0"}, {"bet_score_total", "30"}}};
    const struct {
        int side;
        QString option;
        QString polled;
    } cases[] = {{1, "B", "70"}, {0, "A", "30"}};
    for (const auto &c : cases) {
        // This screen has no navigation and sends no bet. The side is resolved from the data
        // alone, before the view is loaded.
        KXPollDetailVC screen;
        screen.setGameData(matchOf("5601"));
        screen.setChoosedIndex(c.side);
        screen.setBetInfodata(BetInfoV2::createWithDictionary(
            QVariantMap{{"data", QVariantMap{{"id", "4001"}, {"options", reversed}}}}));
        ASSERT_TRUE(screen.polledTeam()) << c.side;
        EXPECT_EQ(screen.polledTeam()->id, c.option) << c.side;
        EXPECT_EQ(screen.polledMatch()->name, c.side ? "怒潮战队" : "晨曦战队") << c.side;
        screen.loadViewIfNeeded();
        // The same guess is set once more now that the view is loaded, so the label is written
        // from it with the view in place.
        screen.setBetInfodata(screen.betInfodata());
        EXPECT_EQ(screen.polledLbl()->text(), c.polled) << "no stake at the position: the option's total";
    }
}

TEST_F(KXPollDetailVCTest, TheServersRefusalsFollowTheirCodes)
{
    // All three refusals run on one screen. Code 800 has to come last because it takes the screen
    // away, while 801 and 802 leave the panel in place.
    KXPollDetailVC *screen = openFromMatch("5601", 0);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitBalance(screen));
    // The refusals come with HTTP status 200 and their code in the body. For 801 the toast has the
    // screen's own words, not the message sent here.
    server().setReply("bet.bet", 200, R"({"code":801,"message":"余额不足","data":{}})");
    bet(screen, "100");
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Info, "您的金豆不足"));
    // The next bet must wait for the handle to return to -1, as a tap with a bet still out posts
    // nothing.
    ASSERT_TRUE(ui::test::runUntil([&] { return screen->betHandle() == -1; }, 10000));
    EXPECT_EQ(screen->pollingBG()->superview(), screen->contentBG()) << "the panel stays";

    ui::Toast::dismiss();
    // For 802 the toast repeats the server's message, unlike 801 and 800.
    server().setReply("bet.bet", 200, R"({"code":802,"message":"该竞猜不支持此币种","data":{}})");
    bet(screen, "100");
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Info, "该竞猜不支持此币种"));
    ASSERT_TRUE(ui::test::runUntil([&] { return screen->betHandle() == -1; }, 10000));
    EXPECT_EQ(screen->resultView(), nullptr);

    ui::Toast::dismiss();
    server().setReply("bet.bet", 200, R"({"code":800,"message":"竞猜已封盘","data":{}})");
    bet(screen, "100");
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Info, "该比赛的竞猜已封盘哦～"));
    EXPECT_TRUE(ui::test::runUntil([&] { return navigation->topViewController() == opener; }, 10000));
    // Checked once at the end for all three: none of the refused bets may have left a stake.
    EXPECT_TRUE(stakes().isEmpty());
}

TEST_F(KXPollDetailVCTest, ALostReplyIsPostedAgainOnceAndChargesOnce)
{
    KXPollDetailVC *screen = openFromMatch("5601", 0);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitBalance(screen));
    // The server takes the bet but its reply is dropped, so the screen cannot tell whether the bet
    // was placed.
    dropBetReplies(1);
    bet(screen, "200");
    ASSERT_TRUE(waitResult<KXPollDetailResultFinishView>(screen));
    // At least two posts against a single stake: the second post carries the same envelope, and
    // the server does not charge for it again.
    EXPECT_GE(server().requestsFor("bet.bet").size(), 2);
    EXPECT_EQ(stakes(), QStringList{"a:200"});
    EXPECT_EQ(KXBetReplay::keptCount(), 0) << "settled";
}

TEST_F(KXPollDetailVCTest, LostRepliesShowTheFailedViewAndTheSameBetLaterChargesNothingMore)
{
    KXPollDetailVC *screen = openFromMatch("5601", 0);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitBalance(screen));
    // Every reply lost: the one replay is lost too.
    dropBetReplies(100);
    bet(screen, "200");
    ASSERT_TRUE(waitResult<KXPollDetailResultFaildView>(screen));
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Error, "网络已断开，请连接后重试"));
    EXPECT_EQ(stakes(), QStringList{"a:200"}) << "the server took the first";
    // With its outcome unknown, the envelope is kept, so that the same bet can later be posted as
    // the one the server may already have.
    EXPECT_EQ(KXBetReplay::keptCount(), 1);
    dropBetReplies(0);
    // The number of posts so far is the base for the check below, which then asks for exactly one
    // more.
    const qsizetype posted = server().requestsFor("bet.bet").size();
    EXPECT_GE(posted, 2);

    // Retrying brings the panel back and posts nothing by itself; the one further post comes from
    // the bet that follows.
    static_cast<KXPollDetailResultFaildView *>(screen->resultView())->onRetry();
    EXPECT_EQ(screen->pollingBG()->superview(), screen->contentBG());
    // The side and the amount have to be the same as before, since it is the same bet that goes
    // out again in the kept envelope.
    bet(screen, "200");
    ASSERT_TRUE(waitResult<KXPollDetailResultFinishView>(screen));
    EXPECT_EQ(server().requestsFor("bet.bet").size(), posted + 1);
    EXPECT_EQ(stakes(), QStringList{"a:200"}) << "the kept envelope, answered with its first reply";
    EXPECT_EQ(KXBetReplay::keptCount(), 0);
}

TEST_F(KXPollDetailVCTest, TheRecordEntryShowsTheResultViewOfItsStatusAndLoadsItsMatch)
{
    // Status 0 is won, 1 and 4 are lost, 2 and 3 are placed. For 9, a status without a view, the
    // panel stays.
    const struct {
        const char *status;
        const char *view;
    } cases[] = {{"0", "won"}, {"1", "lost"}, {"2", "placed"}, {"3", "placed"}, {"4", "lost"}, {"9", ""}};
    for (const auto &c : cases) {
        // The result of 555 differs from the stake of 300, so the label check below can tell which
        // of the two is shown.
        replyRecord({{"id", "90001"}, {"result_status", c.status}, {"sort_order", "1"}, {"bet_score", "300"},
                     {"result_score", "555"}, {"win_count", "1"}});
        KXPollDetailVC *screen = openRecord("90001");
        ASSERT_TRUE(ui::test::runUntil([&] { return screen->gameData() != nullptr; }, 10000)) << c.status;
        // May be null, as for status 9. Each dynamic_cast of a null pointer gives null, so the
        // chain then ends in the empty string.
        KXPollDetailResultView *view = screen->resultView();
        const QString kind = dynamic_cast<KXPollDetailResultWinView *>(view)      ? "won"
                             : dynamic_cast<KXPollDetailResultLoseView *>(view)   ? "lost"
                             : dynamic_cast<KXPollDetailResultFinishView *>(view) ? "placed"
                                                                                  : "";
        EXPECT_EQ(kind, c.view) << c.status;
        // The panel and a result view exclude each other: one is in exactly when the other is out.
        EXPECT_EQ(screen->pollingBG()->superview() != nullptr, kind.isEmpty()) << c.status;
        EXPECT_FALSE(screen->scrollView()->isHidden()) << c.status;
        EXPECT_FALSE(screen->gotoGameBTN()->isHidden()) << c.status;
        EXPECT_EQ(screen->polledLbl()->text(), "555") << c.status << ": the record's result";
        EXPECT_EQ(screen->temaLbl()->text(), "怒潮战队") << c.status << ": the record's side";
        // The match is loaded by the related id in the record, so this request can only follow the
        // record's reply.
        EXPECT_EQ(paramsOf(server().requestsFor("competition.match").last()).value("match_id"), "5601");
        EXPECT_EQ(paramsOf(server().requestsFor("bet.betrecordnew").last()).value("betRecordId"), "90001");
        // The screen is taken down before the next status, so each round starts with a new one.
        navigation->popViewControllerAnimated(false);
        ui::test::runFor(0);
    }
}

TEST_F(KXPollDetailVCTest, ARecordThatCannotShowPutsUpTheReloadButton)
{
    // Four ways to end without a match to show: the reply's own code is 500, the related id is
    // empty, the request itself fails, or the record is good but names a match that cannot be
    // found. The last one fails at the second request, the others at the first.
    const struct {
        const char *desc;
        std::function<void()> arrange;
    } cases[] = {
        {"code not 200", [this] { replyRecord({{"id", "1"}, {"result_status", "0"}}, "5601", "500"); }},
        {"no related id", [this] { replyRecord({{"id", "1"}, {"result_status", "0"}}, ""); }},
        {"request failed", [] { server().setReply("bet.betrecordnew", 500, "<html/>", "text/html"); }},
        {"match not found", [this] { replyRecord({{"id", "1"}, {"result_status", "0"}}, "5497"); }},
    };
    for (const auto &c : cases) {
        // The order counts: reset, then login, then the case's reply. A reset after either of them
        // could take it away again.
        server().reset();
        ASSERT_NO_FATAL_FAILURE(logInSample());
        c.arrange();
        KXPollDetailVC *screen = openRecord("1");
        // The button may exist without being in a view, so its parent is checked as well.
        ASSERT_TRUE(ui::test::runUntil(
            [&] { return kxl3::NoDataButton(screen) && kxl3::NoDataButton(screen)->superview(); }, 10000))
            << c.desc;
        EXPECT_TRUE(screen->scrollView()->isHidden()) << c.desc;
        // Taken before the tap, so that exactly one more request shows that the tap loaded the
        // record again.
        const int asked = int(server().requestsFor("bet.betrecordnew").size());
        kxl3::NoDataButton(screen)->sendActionsForControlEvents(ui::TouchUpInside);
        EXPECT_TRUE(ui::test::runUntil(
            [&] { return server().requestsFor("bet.betrecordnew").size() == asked + 1; }, 10000))
            << c.desc << ": a tap loads again";
        navigation->popViewControllerAnimated(false);
        ui::test::runFor(0);
    }
}

TEST_F(KXPollDetailVCTest, TheResultViewsLeadToTheBoardsTheCurrencyScreensTheMatchAndTheMatchList)
{
    // The screens are registered first because some of the actions below reach their screens by
    // class name.
    ASSERT_TRUE(WalletScreens::registerAll());
    ASSERT_TRUE(GameEventDetailVC::registerByName());
    replyRecord({{"id", "90001"}, {"result_status", "1"}, {"sort_order", "0"}, {"bet_score", "300"}});
    KXPollDetailVC *screen = openRecord("90001");
    ASSERT_TRUE(ui::test::runUntil([&] { return screen->gameData() != nullptr; }, 10000));
    // Each action is tried from the same screen, so every step first returns to it; otherwise the
    // next check could find the screen of the step before.
    const auto back = [&] { popTo(screen); };

    screen->onPollDetailViewTouchAction(0);
    auto *stakesBoard = dynamic_cast<KXGuessRank4CurrentBetVC *>(navigation->topViewController());
    ASSERT_NE(stakesBoard, nullptr);
    EXPECT_EQ(stakesBoard->guessId(), "4001");
    EXPECT_EQ(stakesBoard->currency_type(), "a");
    // The board gets the guess's two options along with its id, so it can name the sides.
    ASSERT_EQ(stakesBoard->board()->options().size(), 2u);
    EXPECT_EQ(stakesBoard->board()->options()[1]->name, "怒潮战队");
    back();
    screen->onPollDetailViewTouchAction(1);
    auto *profitBoard = dynamic_cast<KXGuessRank4CurrentProfitVC *>(navigation->topViewController());
    ASSERT_NE(profitBoard, nullptr);
    EXPECT_EQ(profitBoard->guessId(), "4001");
    back();
    // This action and the button for too few coins lead to the screen of the guess's currency.
    screen->onPollDetailViewTouchAction(6);
    EXPECT_NE(dynamic_cast<MoneyGetVC *>(navigation->topViewController()), nullptr) << "currency a";
    EXPECT_EQ(eventCount("morecoinsButton", ""), 1);
    back();
    // Changed in place on the loaded guess: the currency is read at the tap and not fixed when the
    // screen opens.
    screen->betInfodata()->data->currency_type = "b";
    screen->onNotEnough();
    EXPECT_NE(dynamic_cast<KXMyTaskList *>(navigation->topViewController()), nullptr) << "currency b";
    back();
    screen->onPollDetailViewTouchAction(7);
    // Compared by class name because this file includes no header that declares the type.
    EXPECT_STREQ(navigation->topViewController()->metaObject()->className(), "GameEventMatchListVC");
    back();
    screen->onGotoGame();
    ui::ViewController *match = navigation->topViewController();
    ASSERT_NE(match, screen);
    // The match id is read back as a Qt property, which works without knowing the screen's type.
    EXPECT_EQ(match->property("matchID").toString(), "5601");
    back();
    screen->onPollDetailViewTouchAction(42);
    EXPECT_EQ(navigation->topViewController(), screen) << "an unknown code does nothing";
}

TEST_F(KXPollDetailVCTest, TheInviteShareNeedsTwoTeamsAndTheWinShareShows)
{
    // The match is given one team only, while the guess is loaded as usual.
    KXPollDetailVC *screen = openFromMatch("5601", 0, matchOf("5601", 1));
    ASSERT_NE(screen, nullptr);
    screen->onPollDetailViewTouchAction(5);
    // The sheet may come a little later, so the loop runs before its absence is checked.
    ui::test::runFor(50);
    EXPECT_EQ(ui::test::findViewOfType<ShareSheet>(window), nullptr) << "one team: no invite";
    screen->setGameData(matchOf("5601"));
    screen->onPollDetailViewTouchAction(5);
    ASSERT_TRUE(ui::test::runUntil([&] { return ui::test::findViewOfType<ShareSheet>(window) != nullptr; }, 10000));
    ShareSheet *invite = ui::test::findViewOfType<ShareSheet>(window);
    // Taken out by hand, or the search after the win's share would find this sheet and pass
    // without a new one.
    invite->removeFromSuperview();
    ui::test::runFor(0);
    ASSERT_EQ(ui::test::findViewOfType<ShareSheet>(window), nullptr);

    // The win's share, with or without the match's teams.
    screen->onPollDetailViewTouchAction(4);
    EXPECT_TRUE(ui::test::runUntil([&] { return ui::test::findViewOfType<ShareSheet>(window) != nullptr; }, 10000));
}

TEST_F(KXPollDetailVCTest, WithTheKeyboardUpTheScrollViewEndsAtItsTopAndShowsTheField)
{
    KXPollDetailVC *screen = openFromMatch("5601", 0);
    ASSERT_NE(screen, nullptr);
    const double height = screen->view()->bounds().height();
    // The keyboard is 216 high and ends at the bottom of the view. With a view 667 high its top is
    // at 451, and that is also the scroll view's new height.
    const double top = height - 216;
    postKeyboard(screen, top);
    EXPECT_DOUBLE_EQ(screen->scrollView()->frame().height(), top);
    // The field's place is measured in the content view, because the scroll offset counts from the
    // top of the content and not from the screen.
    const ui::Rect field = screen->pollField()->convertRectToView(screen->pollField()->bounds(), screen->contentBG());
    EXPECT_DOUBLE_EQ(screen->scrollView()->contentOffset().y, field.y()) << "the field at the scroll view's top";
    // A keyboard whose top is at the view's bottom edge covers nothing. This is how hiding it
    // looks, and the scroll view gets its full height back.
    postKeyboard(screen, height);
    EXPECT_DOUBLE_EQ(screen->scrollView()->frame().height(), height);

    // Dragging the content or returning puts the keyboard away.
    ASSERT_TRUE(screen->pollField()->becomeFirstResponder());
    screen->scrollViewWillBeginDragging(*screen->scrollView());
    EXPECT_FALSE(screen->pollField()->isFirstResponder());
    ASSERT_TRUE(screen->pollField()->becomeFirstResponder());
    EXPECT_TRUE(screen->textFieldShouldReturn());
    EXPECT_FALSE(screen->pollField()->isFirstResponder());
}

TEST_F(KXPollDetailVCTest, RepliesAfterTheScreenWentTouchNothingAndTheBetStands)
{
    // The record entry's reply.
    server().setDelay("bet.betrecordnew", 300);
    replyRecord({{"id", "90001"}, {"result_status", "2"}});
    KXPollDetailVC *record = openRecord("90001");
    // The pop has to come after the server has the request and before its reply, so the case waits
    // for the request and relies on the delay of 300.
    ASSERT_TRUE(waitRequests("bet.betrecordnew", 1));
    navigation->popViewControllerAnimated(false);
    ui::test::runFor(0);
    // Longer than the delay, so the late reply comes while the screen is already gone.
    ui::test::runFor(600);
    // The opener is not set on every path to this point; without one, the controller at the bottom
    // of the stack must be on top.
    EXPECT_EQ(navigation->topViewController(), opener ? static_cast<ui::ViewController *>(opener)
                                                      : navigation->viewControllers().front());
    (void)record;

    // A bet's reply, and the balance's.
    server().setDelay("bet.betrecordnew", 0);
    KXPollDetailVC *screen = openFromMatch("5601", 0);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitBalance(screen));
    // The delays are set once the first balance is in, so they hold back the bet's reply and a
    // balance request made from here on.
    server().setDelay("bet.bet", 300);
    server().setDelay("coins.info", 300);
    bet(screen, "100");
    ASSERT_TRUE(waitRequests("bet.bet", 1));
    popTo(opener);
    ui::test::runFor(0);
    // The screen can no longer be asked, so the server's stakes tell when the bet has been taken.
    ASSERT_TRUE(ui::test::runUntil([] { return GuessDetailFixture::stakes().size() == 1; }, 10000));
    // Time for the delayed replies to arrive after the screen has left the stack.
    ui::test::runFor(600);
    EXPECT_EQ(navigation->topViewController(), opener);
    EXPECT_EQ(stakes(), QStringList{"a:100"}) << "the server keeps the bet";
}
