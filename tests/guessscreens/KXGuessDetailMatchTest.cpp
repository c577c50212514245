// The match-and-bet header: the match row of either mode, the bet rows from
// the guess, the count-down kept in the guess record, and the bet taps.
#include "guess/screens/KXGuessDetailMatch.h"

#include "guess/BetInfoV2Data.h"
#include "guess/CompetitionDetail.h"
#include "guess/GuessDetail.h"
#include "match/model/CompetitionsTeam.h"

#include "widgets/YJFightingView.h"

#include "core/kxconfig.h"

#include "../core/QStringPrinter.h"
#include "../core/ThemeFixture.h"

#include "foundation/Timer.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Label.h"

#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <vector>

namespace {

// A guess as the reply sends it; options (id, total, odds, own stake).
struct MatchOption {
    QString id;
    qint64 total;
    double rate;
    qint64 own;
};

// The first option is the left side and the second the right. Status 1 is an opened guess and 0
// one that is not; betStatus 1 means betting is open and 0 closed; the countdown is in seconds.
// Each call makes a new record, so a test that wants to watch it count down has to keep the
// pointer.
std::shared_ptr<GuessDetail> guess(qint64 status, qint64 betStatus, double countdown,
                                   const std::vector<MatchOption> &options)
{
    QVariantList list;
    for (const auto &o : options)
        list.append(QVariantMap{{"id", o.id}, {"bet_score_total", o.total}, {"rate", o.rate}, {"bet_score", o.own}});
    return GuessDetail::modelWithDictionary(QVariantMap{{"id", "4001"},
                                                        {"status", status},
                                                        {"bet_status", betStatus},
                                                        {"bet_countdown_time", countdown},
                                                        {"options", list}});
}

// The score is text, as the header receives it, which lets a test pass "03".
std::shared_ptr<CompetitionsTeam> team(const QString &id, const QString &score)
{
    auto made = CompetitionsTeam::create();
    made->id = id;
    made->score = score;
    made->logo = "";
    return made;
}

// Collects bet taps as pairs of option id and team id. The call belongs to the betting interface,
// separate from the plain delegate.
class Owner : public KXGuessDetailMatchDelegate, public KXGuessDetailMatchBetting {
public:
    void guessDetailMatch(KXGuessDetailMatch &, const QString &optionId, const QString &teamId) override
    {
        taps.push_back({optionId, teamId});
    }
    std::vector<std::pair<QString, QString>> taps;
};

// A delegate without the betting interface: the header has to find out whether its owner answers
// bets before it reports one.
class SilentOwner : public KXGuessDetailMatchDelegate {};

class KXGuessDetailMatchTest : public ThemeFixture {
protected:
    void SetUp() override
    {
        ThemeFixture::SetUp();
        header.reset(KXGuessDetailMatch::viewWithDelegate(&owner, false));
    }
    void TearDown() override
    {
        header->stopTimer();
        header.reset();
        ThemeFixture::TearDown();
    }
    // The ids 21 and 22 are the ones the tap test expects back for left and right.
    void matchMode(const QString &leftScore = "2", const QString &rightScore = "1")
    {
        header->configWithMatchState(1, "05-08", "19:00", team("21", leftScore), team("22", rightScore));
    }

    // Declared before the header, so it is destroyed after it; the header keeps a pointer to this
    // object.
    Owner owner;
    std::unique_ptr<KXGuessDetailMatch> header;
};

} // namespace

// Configuring does the first tick at once: it shows 90 and leaves 89 in the record. Each fire then
// shows the number it finds and lowers it by one, so the record is always one behind the label.
// The 90th fire finds 0 and closes. The timer is fired by hand, so no real seconds pass.
TEST_F(KXGuessDetailMatchTest, TheCountDownTicksInTheRecordUntilBettingCloses)
{
    matchMode();
    const auto record = guess(1, 1, 90, {{"40011", 0, 1.5, 0}, {"40012", 0, 2.5, 0}});
    header->configWithGuessDetail(record);
    EXPECT_EQ(header->loadLabel()->text(), "距离封盘 00:01:30");
    EXPECT_FALSE(header->loadLabel()->isHidden());
    EXPECT_TRUE(header->loadIcon()->isHidden());
    ASSERT_NE(header->timer(), nullptr);
    EXPECT_EQ(header->timer()->interval(), 1000);
    EXPECT_TRUE(header->timer()->repeats());
    EXPECT_EQ(record->bet_countdown_time, 89) << "the owner's record counts down too";
    header->timer()->fire();
    EXPECT_EQ(header->loadLabel()->text(), "距离封盘 00:01:29");
    // 88 fires, from 00:01:28 down to 00:00:01. The record is at 0 after the last of them, yet the
    // timer still lives, because closing takes one more tick.
    for (int left = 88; left >= 1; --left)
        header->timer()->fire();
    EXPECT_EQ(header->loadLabel()->text(), "距离封盘 00:00:01");
    ASSERT_NE(header->timer(), nullptr);
    header->timer()->fire();
    EXPECT_EQ(header->timer(), nullptr) << "stopped on the tick that finds 0";
    EXPECT_FALSE(header->loadIcon()->isHidden());
    EXPECT_TRUE(header->loadLabel()->isHidden());
    EXPECT_EQ(header->loadLabel()->text(), "");
    EXPECT_EQ(record->bet_countdown_time, 0);
    EXPECT_EQ(header->leftBetButton()->title(ui::ControlStateNormal), "投注") << "nothing else changes at the end";
}

TEST_F(KXGuessDetailMatchTest, TheClockCountsWholeHoursAndAnOpenGuessAtZeroIsClosed)
{
    // The hours are not wrapped at a day: 360000 seconds show as 100:00:00. 3725 is 1 * 3600 + 2 *
    // 60 + 5. Fractions are cut off, not rounded, so 59.9 shows 59 and 0.5 counts as 0, which
    // closes an open guess just as 0 and a negative value do.
    const struct {
        double countdown;
        QString shown; // "" closed
    } cases[] = {{3725, "距离封盘 01:02:05"}, {360000, "距离封盘 100:00:00"}, {59.9, "距离封盘 00:00:59"},
                 {0, ""},                   {-3, ""},                      {0.5, ""}};
    matchMode();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.countdown);
        // Ends the timer of the case before, so the check for a timer below speaks about this case
        // alone.
        header->stopTimer();
        header->configWithGuessDetail(guess(1, 1, c.countdown, {{"1", 0, 1, 0}, {"2", 0, 1, 0}}));
        EXPECT_EQ(header->loadLabel()->text(), c.shown);
        EXPECT_EQ(header->timer() != nullptr, !c.shown.isEmpty());
        EXPECT_EQ(header->loadIcon()->isHidden(), !c.shown.isEmpty());
    }
}

TEST_F(KXGuessDetailMatchTest, TheBetRowsShowTotalsOddsTheBarAndTheTitles)
{
    matchMode();
    // The share is the left total over both totals: 30 / (30 + 10) = 0.75. With nothing staked on
    // either side there is nothing to divide, and the bar stands at one half. A side with an own
    // stake reads 追加 while betting is open and 已投注 once it is closed; a side without one reads 投注
    // in both.
    const struct {
        const char *desc;
        qint64 betStatus;
        MatchOption left, right;
        double share;
        QString leftTitle, rightTitle;
    } cases[] = {
        {"open, nothing staked", 1, {"1", 0, 2.5, 0}, {"2", 0, 1.234, 0}, 0.5, "投注", "投注"},
        {"open, staked left", 1, {"1", 30, 2.5, 10}, {"2", 10, 1.234, 0}, 0.75, "追加", "投注"},
        {"closed, staked left", 0, {"1", 30, 2.5, 10}, {"2", 10, 1.234, 0}, 0.75, "已投注", "投注"},
        {"closed, staked right", 0, {"1", 0, 2.5, 0}, {"2", 10, 1.234, 5}, 0, "投注", "已投注"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        header->stopTimer();
        header->configWithGuessDetail(guess(1, c.betStatus, 30, {c.left, c.right}));
        EXPECT_TRUE(header->showGuess());
        EXPECT_FALSE(header->contentView2()->isHidden());
        EXPECT_EQ(header->leftScoreLabel()->text(), QString::number(c.left.total));
        EXPECT_EQ(header->rightScoreLabel()->text(), QString::number(c.right.total));
        EXPECT_EQ(header->leftRateLabel()->text(), "赔 2.50");
        EXPECT_EQ(header->rightRateLabel()->text(), "赔 1.23");
        // The bar never runs empty or full: a share of 0 is drawn at 0.02, 0.5 at 0.5 and 0.75 at
        // 0.74, which leaves each side at least two hundredths.
        EXPECT_DOUBLE_EQ(header->fightingView()->progress(), 0.02 + 0.96 * c.share);
        EXPECT_EQ(header->leftBetButton()->title(ui::ControlStateNormal), c.leftTitle);
        EXPECT_EQ(header->rightBetButton()->title(ui::ControlStateNormal), c.rightTitle);
        EXPECT_EQ(header->loadIcon()->isHidden(), c.betStatus != 0);
    }
}

TEST_F(KXGuessDetailMatchTest, NoOpenedGuessHidesTheRowsAndOneOptionKeepsThem)
{
    matchMode();
    header->configWithGuessDetail(guess(1, 1, 30, {{"1", 30, 2.5, 10}, {"2", 10, 2, 0}}));
    ASSERT_TRUE(header->showGuess());
    const double share = header->fightingView()->progress();
    header->stopTimer();

    // With fewer than two options neither side is filled in, so totals, odds, bar and even the
    // button titles stay from the guess before, although betting is closed now.
    header->configWithGuessDetail(guess(1, 0, 0, {{"9", 500, 9, 0}}));
    EXPECT_TRUE(header->showGuess()) << "one option: the rows show";
    EXPECT_EQ(header->leftScoreLabel()->text(), "30") << "but keep what they had";
    EXPECT_EQ(header->leftRateLabel()->text(), "赔 2.50");
    EXPECT_EQ(header->fightingView()->progress(), share);
    EXPECT_EQ(header->leftBetButton()->title(ui::ControlStateNormal), "追加");

    // The first guess has two options and open betting, so its status of 0 alone must hide the
    // rows. A null guess has to do the same.
    for (const auto &none : {guess(0, 1, 30, {{"1", 1, 1, 0}, {"2", 1, 1, 0}}), std::shared_ptr<GuessDetail>()}) {
        header->configWithGuessDetail(none);
        EXPECT_FALSE(header->showGuess());
        EXPECT_TRUE(header->contentView2()->isHidden());
        EXPECT_TRUE(header->contentView3()->isHidden());
        EXPECT_TRUE(header->fightingView()->isHidden());
        EXPECT_EQ(header->dateLabel()->text(), "05-08 19:00") << "the match row stays";
    }
}

TEST_F(KXGuessDetailMatchTest, TheStateSetsTextAndIconAndScoresPickTheirPictures)
{
    // The unknown states 3 and -1 come after 2 on purpose: the header is reused, so they must
    // clear the text and icon that state 2 left behind.
    const struct {
        int state;
        QString text;
        QString icon; // "" none
    } cases[] = {{0, "未开始", "闹钟-未开始"}, {1, "进行中", "赛事-进行中"}, {2, "已结束", "赛事-已结束"},
                 {3, "", ""},               {-1, "", ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.state);
        header->configWithMatchState(c.state, "05-08", "19:00", team("21", "03"), team("22", "7"));
        EXPECT_EQ(header->statusLabel()->text(), c.text);
        if (c.icon.isEmpty()) {
            EXPECT_TRUE(header->statusIcon()->image().isNull());
        } else {
            // Without this check a missing picture would compare equal to another missing one, and
            // the test would pass on nothing.
            ASSERT_FALSE(ui::imageNamed(c.icon).isNull());
            EXPECT_EQ(header->statusIcon()->image().qimage(), ui::imageNamed(c.icon).qimage());
        }
        EXPECT_EQ(header->dateLabel()->text(), "05-08 19:00");
    }
    // The score is read as a number before its picture is looked up by name, so "03" finds the
    // picture "3".
    ASSERT_FALSE(ui::imageNamed("3").isNull());
    EXPECT_EQ(header->leftNumber()->image().qimage(), ui::imageNamed("3").qimage()) << "the score \"03\" is 3";
    EXPECT_EQ(header->rightNumber()->image().qimage(), ui::imageNamed("7").qimage());
    EXPECT_EQ(header->leftScoreIcon()->image().qimage(), ui::imageNamed("视频详情-下注").qimage());
    EXPECT_EQ(kxconfig::configStyle(header->leftBetButton()), "BT2");
    EXPECT_EQ(kxconfig::configText(header->statusLabel()), "T17");
    EXPECT_EQ(kxconfig::configText(header->loadLabel()), "T7");
    EXPECT_EQ(kxconfig::configText(header->leftRateLabel()), "T1");
}

TEST_F(KXGuessDetailMatchTest, BetTapsReportTheOptionAndTheTeamOfTheirSide)
{
    // Guess-detail mode: no buttons to see, the detail's teams.
    auto detail = CompetitionDetail::modelWithDictionary(QVariantMap{
        {"status", 1},
        {"teams", QVariantList{QVariantMap{{"id", "1"}, {"score", 2}}, QVariantMap{{"id", "2"}, {"score", 0}}}}});
    header->configWithCompetitionDetail(detail);
    EXPECT_TRUE(header->leftBetButton()->isHidden());
    EXPECT_TRUE(header->rightBetButton()->isHidden());
    // Betting is closed in this guess and the tap is still reported: the header passes on taps
    // without asking whether bets are open. betAction is called directly because the buttons are
    // hidden in this mode.
    header->configWithGuessDetail(guess(1, 0, 0, {{"40011", 1, 1, 0}, {"40012", 1, 1, 0}}));
    header->betAction(header->rightBetButton());
    ASSERT_EQ(owner.taps.size(), 1u);
    EXPECT_EQ(owner.taps[0], std::make_pair(QString("40012"), QString("2")));

    // Match mode on a fresh header.
    header.reset(KXGuessDetailMatch::viewWithDelegate(&owner, true));
    // No teams are known yet, so the count stays at 1 from the first half of the test.
    header->betAction(header->rightBetButton());
    EXPECT_EQ(owner.taps.size(), 1u) << "before either match call a tap does nothing";
    matchMode();
    EXPECT_FALSE(header->rightBetButton()->isHidden());
    header->configWithGuessDetail(guess(1, 0, 0, {{"40011", 1, 1, 0}, {"40012", 1, 1, 0}}));
    // Goes through the button's own event, which also proves that both buttons are wired to
    // betAction.
    header->rightBetButton()->sendActionsForControlEvents(ui::TouchUpInside);
    header->leftBetButton()->sendActionsForControlEvents(ui::TouchUpInside);
    ASSERT_EQ(owner.taps.size(), 3u);
    EXPECT_EQ(owner.taps[1], std::make_pair(QString("40012"), QString("22")));
    EXPECT_EQ(owner.taps[2], std::make_pair(QString("40011"), QString("21")));
    // Both ids come back empty although the teams are still known: without an option the team is
    // not reported on its own.
    header->configWithGuessDetail(guess(1, 0, 0, {}));
    header->betAction(header->rightBetButton());
    ASSERT_EQ(owner.taps.size(), 4u);
    EXPECT_EQ(owner.taps[3], std::make_pair(QString(), QString())) << "no options: neither id";

    SilentOwner silent;
    header->setDelegate(&silent);
    header->betAction(header->leftBetButton());
    EXPECT_EQ(owner.taps.size(), 4u) << "an owner that does not answer hears nothing";
}

// The older record keeps its numbers as text. The header turns it into a guess record of its own
// and from there treats it like any other, so "1.8" shows as 1.80 and the totals give the same
// bar.
TEST_F(KXGuessDetailMatchTest, TheOlderGuessRecordIsReadByValue)
{
    const auto info = BetInfoV2Data::createWithDictionary(QVariantMap{
        {"id", "4001"},
        {"status", "1"},
        {"bet_status", "1"},
        {"bet_countdown_time", "3725"},
        {"options", QVariantList{QVariantMap{{"id", "40011"}, {"bet_score_total", "30"}, {"rate", "2.5"},
                                             {"bet_score", "10"}},
                                 QVariantMap{{"id", "40012"}, {"bet_score_total", "10"}, {"rate", "1.8"},
                                             {"bet_score", "0"}}}}});
    matchMode();
    header->configWithGuessDetail(*info);
    ASSERT_NE(header->guessDetail(), nullptr);
    EXPECT_EQ(header->leftScoreLabel()->text(), "30");
    EXPECT_EQ(header->rightRateLabel()->text(), "赔 1.80");
    EXPECT_DOUBLE_EQ(header->fightingView()->progress(), 0.02 + 0.96 * 0.75);
    EXPECT_EQ(header->leftBetButton()->title(ui::ControlStateNormal), "追加");
    EXPECT_EQ(header->loadLabel()->text(), "距离封盘 01:02:05");
    // The count-down runs in the header's own record, unlike a guess passed by pointer, which
    // counts down together with the header.
    EXPECT_EQ(info->bet_countdown_time, "3725") << "the older record itself is left alone";
}
