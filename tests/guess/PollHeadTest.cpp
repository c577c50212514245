// The older guess header: the match part, the guess figures behind the
// remote switch, the countdown that lowers the guess's own record, and the
// checks of its bet buttons.
#include "PollScreenFixture.h"

#include "guess/screens/KXPollDetailVC.h"
#include "guess/screens/PollHead.h"

#include "guess/BetInfoV2.h"

#include "account/KXLoginVC.h"
#include "match/model/CompetitionsMatchDetail.h"
#include "widgets/YJFightingView.h"

#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Label.h"

namespace {

// Builds an open guess whose two options stand at 300 and 100, with a stake of 50 on the second. A
// key in `changes` replaces the default of the same name inside the guess, while the options are
// passed separately. The countdown of 3725 seconds is 3600 + 120 + 5, shown as 01:02:05.
std::shared_ptr<BetInfoV2> guessWith(const QVariantMap &changes, const QVariantList &options = {
                                         QVariantMap{{"id", "40011"}, {"sort_order", "0"}, {"bet_score_total", "300"},
                                                     {"rate", "1.85"}, {"bet_score", "0"}},
                                         QVariantMap{{"id", "40012"}, {"sort_order", "1"}, {"bet_score_total", "100"},
                                                     {"rate", "2.1"}, {"bet_score", "50"}}})
{
    QVariantMap guess{{"id", "4001"}, {"status", "1"}, {"bet_status", "1"}, {"bet_countdown_time", "3725"},
                      {"options", options}};
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        guess.insert(it.key(), it.value());
    return BetInfoV2::createWithDictionary(QVariantMap{{"code", "200"}, {"data", guess}});
}

std::shared_ptr<CompetitionsMatchDetail> matchWith(const QString &status, const QVariantList &teams)
{
    return CompetitionsMatchDetail::createWithDictionary(QVariantMap{
        {"data", QVariantMap{{"match_id", "5601"}, {"date", "05-08"}, {"time", "19:00"}, {"status", status},
                             {"title", "春季赛"}, {"teams", teams}}}});
}

// The logos point at a local port where no picture server is expected, so the placeholder stays.
// The second score is a path and not a number, to show that it never becomes a picture name.
const QVariantList kTwoTeams{QVariantMap{{"id", "1"}, {"name", "晨曦战队"}, {"logo", "http://127.0.0.1:1/a.png"}, {"score", "2"}},
                             QVariantMap{{"id", "2"}, {"name", "怒潮战队"}, {"logo", "http://127.0.0.1:1/b.png"}, {"score", "../../x"}}};

// The cases mostly set data on a header that stands alone and read its labels, buttons and
// countdown directly. Firing the timer by hand spares them the wait for real seconds. The last
// case puts a header into a pushed controller, as its buttons open other screens.
class PollHeadTest : public PollScreenFixture {};

} // namespace

TEST_F(PollHeadTest, AScoreNamesAPictureOnlyWhenItReadsAsAWholeNumber)
{
    // The name is built from the number and not from the text, so "007" gives "7.png". Signs,
    // fractions, exponents and trailing letters are refused, and so is 9999999999, which is above
    // the 32-bit limit of 2147483647.
    const struct {
        const char *score;
        const char *name;
    } cases[] = {{"2", "2.png"},        {"0", "0.png"},    {"12", "12.png"}, {"007", "7.png"},
                 {"2.5", ""},           {"-1", ""},        {"", ""},         {"../../secret", ""},
                 {"/etc/passwd", ""},   {"1e3", ""},       {"3x", ""},       {"9999999999", ""}};
    for (const auto &c : cases)
        EXPECT_EQ(PollHead::scoreImageName(c.score), c.name) << c.score;
}

TEST_F(PollHeadTest, TheMatchPartShowsOnlyForTwoTeams)
{
    PollHead head;
    head.setData(matchWith("1", {kTwoTeams[0]}));
    EXPECT_TRUE(head.timeLbl()->text().isEmpty()) << "one team changes nothing";
    const struct {
        const char *status;
        QString state;
        double width;
        bool image;
    } cases[] = {{"0", "未开始", 0, false}, {"1", "进行中", 14, true}, {"2", "已结束", 14, true}};
    for (const auto &c : cases) {
        // One header takes all three states in turn, so each has to overwrite the text, the width
        // and the image of the one before.
        head.setData(matchWith(c.status, kTwoTeams));
        EXPECT_EQ(head.stateLbl()->text(), c.state) << c.status;
        EXPECT_EQ(head.stateImg()->frame().width(), c.width) << c.status;
        EXPECT_EQ(!head.stateImg()->image().isNull(), c.image) << c.status;
    }
    EXPECT_EQ(head.timeLbl()->text(), "05-08 19:00");
    EXPECT_FALSE(head.leftScoreImg()->image().isNull()) << "score 2";
    EXPECT_TRUE(head.rightScoreImg()->image().isNull()) << "a score that climbs out names no picture";
    EXPECT_FALSE(head.leftIconimg()->image().isNull()) << "the placeholder while the logo loads";
    // The text still comes from status 2, the last one in the loop.
    head.setData(matchWith("7", kTwoTeams));
    EXPECT_EQ(head.stateLbl()->text(), "已结束") << "an unknown state changes nothing";
}

TEST_F(PollHeadTest, GuessFiguresShowOnlyForAGuessWithAnIdAndTheSwitchOn)
{
    PollHead head;
    head.setPollData(guessWith({}));
    EXPECT_EQ(head.frame().height(), PollHead::FullHeight);
    EXPECT_EQ(head.frame().width(), ui::Screen::bounds().width());
    EXPECT_FALSE(head.scoreBG()->isHidden());
    EXPECT_FALSE(head.leftBTN()->isHidden());
    EXPECT_EQ(head.leftMoney()->text(), "300");
    EXPECT_EQ(head.rightPersent()->text(), "赔 2.1");
    // The left share is 300 / (300 + 100) = 0.75, and the bar keeps 0.02 free at each end: 0.02 +
    // 0.96 * 0.75 = 0.74.
    EXPECT_DOUBLE_EQ(head.fightingView()->progress(), 0.02 + 0.96 * 0.75) << "300 against 100";

    // The header already shows a full guess here, so this also checks that the figures are taken
    // away again.
    head.setPollData(guessWith({{"id", ""}}));
    EXPECT_EQ(head.frame().height(), PollHead::ShortHeight);
    EXPECT_TRUE(head.scoreBG()->isHidden());
    EXPECT_TRUE(head.leftBTN()->isHidden());
    EXPECT_TRUE(head.pollStateLbl()->text().isEmpty());

    ASSERT_NO_FATAL_FAILURE(setSwitches({{"g_config_guess", "0"}}));
    // The same guess showed in full above, so the switch alone makes the difference.
    head.setPollData(guessWith({}));
    EXPECT_EQ(head.frame().height(), PollHead::ShortHeight) << "switched off";
    EXPECT_TRUE(head.pollStateImg()->isHidden());
    EXPECT_FALSE(head.timerRunning());
}

TEST_F(PollHeadTest, SplitAndButtonTitlesFollowTheTwoOptions)
{
    // The split is left / (left + right), and 0.5 when both are 0, which avoids dividing by zero.
    // "x" counts as 0, so 0 / 100 puts the bar at its lowest, 0.02. A button's title changes only
    // for a stake above 0: "", "0" and "-3" all keep the first title.
    const struct {
        const char *desc;
        QString leftTotal, rightTotal, leftStake, rightStake, betStatus;
        double split;
        QString leftTitle, rightTitle;
    } cases[] = {
        {"nothing staked", "0", "0", "0", "", "1", 0.5, "投注", "投注"},
        {"open: add", "300", "100", "0", "50", "1", 0.75, "投注", "追加"},
        {"closed: placed", "300", "100", "-3", "50", "0", 0.75, "投注", "已投注"},
        {"not a number counts as 0", "x", "100", "0", "0", "1", 0, "投注", "投注"},
    };
    for (const auto &c : cases) {
        PollHead head;
        head.setPollData(guessWith({{"bet_status", c.betStatus}},
                                   {QVariantMap{{"bet_score_total", c.leftTotal}, {"bet_score", c.leftStake}},
                                    QVariantMap{{"bet_score_total", c.rightTotal}, {"bet_score", c.rightStake}}}));
        EXPECT_DOUBLE_EQ(head.fightingView()->progress(), 0.02 + 0.96 * c.split) << c.desc;
        EXPECT_EQ(head.leftBTN()->title(ui::ControlStateNormal), c.leftTitle) << c.desc;
        EXPECT_EQ(head.rightBTN()->title(ui::ControlStateNormal), c.rightTitle) << c.desc;
    }
    PollHead head;
    head.setPollData(guessWith({}, {QVariantMap{{"bet_score_total", "10"}}}));
    EXPECT_TRUE(head.leftMoney()->text().isEmpty()) << "one option leaves the figures";
    // Compared with a fresh view, so the check holds whatever value the bar starts with.
    EXPECT_EQ(head.fightingView()->progress(), YJFightingView().progress()) << "nor the split";
}

TEST_F(PollHeadTest, TheCountdownLowersTheGuessEachTickAndClosesAtZero)
{
    PollHead head;
    // The pointer is kept because the header lowers this very record, and other holders of the
    // guess see the new time.
    const auto guess = guessWith({});
    head.setPollData(guess);
    // Setting the guess already makes the first tick: the label shows 3725 seconds and the record
    // then holds 3724. The next tick shows that 3724 as 01:02:04.
    EXPECT_EQ(head.pollStateLbl()->text(), "距离封盘 01:02:05");
    EXPECT_EQ(guess->data->bet_countdown_time, "3724");
    ASSERT_TRUE(head.timerRunning());
    head.fireTimer();
    EXPECT_EQ(head.pollStateLbl()->text(), "距离封盘 01:02:04");
    EXPECT_EQ(guess->data->bet_countdown_time, "3723");
    head.endTimer();
    EXPECT_FALSE(head.timerRunning());

    // A guess that comes with no time left is closed at once: its bet_status goes from "1" to "0"
    // and no timer runs.
    const auto closing = guessWith({{"bet_countdown_time", "0"}});
    head.setPollData(closing);
    EXPECT_EQ(closing->data->bet_status, "0");
    EXPECT_FALSE(head.pollStateImg()->isHidden()) << "the closed mark";
    EXPECT_TRUE(head.pollStateLbl()->text().isEmpty());
    EXPECT_FALSE(head.timerRunning());
    head.onPoll(head.leftBTN());
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Info, "本场比赛竞猜已封盘哦～"));

    // Its bet_status is still "1", yet a status of "0" comes first and the guess counts as not
    // opened.
    const auto notOpened = guessWith({{"status", "0"}});
    head.setPollData(notOpened);
    EXPECT_EQ(head.pollStateLbl()->text(), "未开盘");
    EXPECT_TRUE(head.pollStateImg()->isHidden());
    head.setPollData(guessWith({{"bet_status", "0"}}));
    EXPECT_FALSE(head.pollStateImg()->isHidden());
    EXPECT_TRUE(head.pollStateLbl()->text().isEmpty());
}

TEST_F(PollHeadTest, WithoutBetsTheButtonsStayHiddenThroughTicks)
{
    // A tick updates the header again, so the case makes sure that this does not bring the buttons
    // back.
    PollHead head;
    head.setNeedBet(false);
    head.setPollData(guessWith({}));
    EXPECT_TRUE(head.leftBTN()->isHidden());
    head.fireTimer();
    head.fireTimer();
    EXPECT_TRUE(head.leftBTN()->isHidden());
    EXPECT_TRUE(head.rightBTN()->isHidden());
    // Setting the guess showed :05 and two ticks bring it to :03, so the countdown runs on without
    // the buttons.
    EXPECT_EQ(head.pollStateLbl()->text(), "距离封盘 01:02:03");
    // The buttons return at once, without new guess data.
    head.setNeedBet(true);
    EXPECT_FALSE(head.leftBTN()->isHidden());
}

TEST_F(PollHeadTest, ABetButtonChecksTheGuessThenTheLoginThenOpensTheSide)
{
    auto *opener = new BaseViewController();
    push(opener);
    auto *head = new PollHead();
    opener->view()->addSubview(head);
    head->setController(opener);
    // The match is set but no guess yet, so the first tap stops at the missing data.
    head->setData(matchWith("0", kTwoTeams));
    head->onPoll(head->leftBTN());
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Info, "数据加载失败，请刷新页面"));
    // From here there is a guess, and the tap gets as far as its status.
    head->setPollData(guessWith({{"status", "0"}}));
    head->onPoll(head->leftBTN());
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Info, "本场比赛竞猜还未开盘哦～"));
    ui::Toast::dismiss();

    // The guess is open now, so the missing login is what stops the tap, and it does so before the
    // guess is requested.
    KXUser::clear();
    head->setPollData(guessWith({}));
    head->onPoll(head->rightBTN());
    ASSERT_TRUE(ui::test::runUntil([&] { return navigation->presentedViewController() != nullptr; }, 10000))
        << "the login screen";
    EXPECT_TRUE(server().requestsFor("bet.infov2").isEmpty());
    navigation->dismissViewControllerAnimated(false);
    ASSERT_TRUE(ui::test::runUntil([&] { return navigation->presentedViewController() == nullptr; }, 10000));

    ASSERT_NO_FATAL_FAILURE(logInSample());
    // The button is pressed again after the login, and this time it goes through to the request
    // and the screen.
    head->onPoll(head->rightBTN());
    ASSERT_TRUE(ui::test::runUntil([&] { return dynamic_cast<KXPollDetailVC *>(navigation->topViewController()); },
                                   10000));
    auto *screen = static_cast<KXPollDetailVC *>(navigation->topViewController());
    EXPECT_EQ(screen->choosedIndex(), 1) << "the right button's side";
    // The guess is requested by the match's id, 5601, and not by its own, 4001.
    EXPECT_EQ(paramsOf(server().requestsFor("bet.infov2").last()).value("relatedId"), "5601");
    ASSERT_TRUE(screen->polledTeam());
    EXPECT_EQ(screen->polledTeam()->id, "40012");
    ASSERT_TRUE(head->pollData());
    EXPECT_EQ(head->pollData()->data->id, "4001") << "the reply goes back into the header";
}
