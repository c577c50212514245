// Pictures of the guess screens in the day and the night theme, saved as PNG
// (under the sandbox, copied to $WIDGET_SHOTS when set) and read back for
// their colours: the match-and-bet header at a 75 % split, each result panel,
// a board's first four rows and the TOP100 container.
#include "GuessScreenFixture.h"

#include "guess/screens/KXGuessDetailMatch.h"
#include "guess/screens/KXGuessDetailResult0.h"
#include "guess/screens/KXGuessDetailResult1.h"
#include "guess/screens/KXGuessDetailResult2.h"
#include "guess/screens/KXGuessDetailResult3.h"
#include "guess/screens/KXGuessDetailResult4.h"
#include "guess/screens/KXGuessDetailResult5.h"
#include "guess/screens/KXGuessRank4ProfitVC.h"
#include "guess/screens/KXGuessRankCell.h"
#include "guess/screens/KXGuessRankVC.h"

#include "guess/GuessDetail.h"
#include "match/model/CompetitionsTeam.h"

#include "widgets/YJFightingView.h"

#include "../widgets/ThemedScreenShots.h"

#include "core/KXThemeManager.h"

#include "ui/controls/Button.h"
#include "ui/scroll/ScrollView.h"
#include "ui/testing/Rendering.h"

namespace {

using guessscreenstest::GuessScreenFixture;
using widgetshots::isDrawnAs;

// The manifest's and the tables' colours.
QColor shotRed() { return QColor(0xee, 0x60, 0x60); }
QColor shotBlue() { return QColor(0x2c, 0x97, 0xde); }
// The gold and the accent have a shade for each theme, while the red and blue above are the same
// in both.
QColor shotMedalGold(bool night) { return night ? QColor(0xb8, 0x92, 0x2e) : QColor(0xf3, 0xc3, 0x40); }
QColor shotAccent(bool night) { return night ? QColor(0xe0, 0x67, 0x3a) : QColor(0xd7, 0x4d, 0x1e); }

// One guess rich enough for the header and for all result panels. The totals 30 and 10 give the
// left side a share of 0.75, and the 10 staked on the first option makes it the chosen one. With a
// betStatus of 1 the countdown of 3725 seconds starts a timer in the header.
std::shared_ptr<GuessDetail> shotGuess(qint64 betStatus)
{
    return GuessDetail::modelWithDictionary(QVariantMap{
        {"id", "4001"},
        {"title", QStringLiteral("春季赛决赛")},
        {"status", 1},
        {"bet_status", betStatus},
        {"bet_countdown_time", 3725},
        {"bet_score_options", QVariantList{100, 500, 1000, 5000}},
        {"options", QVariantList{QVariantMap{{"id", "40011"}, {"name", QStringLiteral("晨曦")}, {"sort_order", "1"},
                                             {"bet_score_total", 30}, {"rate", 1.5}, {"bet_score", 10}},
                                 QVariantMap{{"id", "40012"}, {"name", QStringLiteral("怒潮")}, {"sort_order", "2"},
                                             {"bet_score_total", 10}, {"rate", 2.5}}}},
        {"bet_record", QVariantMap{{"sort_order", "1"}, {"bet_score", 10}, {"bet_score_rank", 4}, {"result_score", 15},
                                   {"win_score_rank", 2}}},
        {"user", QVariantMap{{"usable_score", 1500}}}});
}

// The base class takes the theme from the test parameter and supplies shoot, at, inArea, color and
// night, so each test body runs unchanged in both themes and asks night() only where a colour
// differs.
class GuessScreensShotTest : public ThemedScreenShots<GuessScreenFixture> {
protected:
    GuessScreensShotTest() : ThemedScreenShots("guess-shots") {}

};

} // namespace

TEST_P(GuessScreensShotTest, TheHeaderInMatchModeSplitsItsBarAtThreeQuarters)
{
    // A null delegate is enough, since nothing is tapped here.
    auto *header = KXGuessDetailMatch::viewWithDelegate(nullptr, true);
    header->setFrame(ui::Rect(0, 0, 375, KXGuessDetailMatch::GuessHeight));
    root->view()->addSubview(header);
    auto left = CompetitionsTeam::create();
    left->id = "21";
    left->score = "2";
    auto right = CompetitionsTeam::create();
    right->id = "22";
    right->score = "1";
    header->configWithMatchState(1, "05-08", "19:00", left, right);
    // This also starts the header's repeating count-down, which is why the test stops it at the
    // end.
    header->configWithGuessDetail(shotGuess(1));
    header->layoutIfNeeded();
    const QImage shot = shoot(header, "guess-header-match");
    ASSERT_FALSE(shot.isNull());

    // The bar keeps a small piece for each side, so a share of 0.75 is drawn at 0.02 + 0.96 * 0.75
    // = 0.74. The samples at 0.70 and 0.78 lie on either side of that edge, far enough away not to
    // hit its blending, and halfway down the bar.
    const ui::Rect bar = header->fightingView()->frame();
    const double y = bar.y() + bar.height() / 2;
    EXPECT_TRUE(isDrawnAs(at(shot, bar.x() + bar.width() * 0.70, y), shotRed(), 12)) << "red to 74 %";
    EXPECT_TRUE(isDrawnAs(at(shot, bar.x() + bar.width() * 0.78, y), shotBlue(), 12)) << "blue after";
    EXPECT_TRUE(isDrawnAs(at(shot, 2, 2), color("B2"))) << "the header's background";
    // The digit is a picture whose colour changes with the theme, so its pixels are counted in the
    // label's area; no single point is sure to lie on a stroke.
    const ui::Rect number = header->leftNumber()->frame();
    EXPECT_GT(inArea(shot, number, night() ? QColor(0xd8, 0xd9, 0xde) : QColor(0x33, 0x33, 0x33)), 10)
        << "the score picture";
    // A timer left running would go on ticking in a header that is waiting to be taken down with
    // the root view.
    header->stopTimer();
}

TEST_P(GuessScreensShotTest, EachResultPanelDrawsOnItsBackgroundWithTheChosenNameInRed)
{
    // All six panels get the same record, so a difference between their pictures comes from the
    // panel and not from the data.
    const auto guess = shotGuess(1);
    // Panels 0 and 1 must show no trace of the chosen-name red in their first label, while 2 to 5
    // must write the option's name in it. A new panel belongs in this table with its own
    // expectation.
    const struct {
        const char *name;
        std::function<KXGuessDetailResult *()> make;
        bool redName;
    } cases[] = {
        {"guess-result0", [] { return KXGuessDetailResult0::viewWithDelegate(nullptr); }, false},
        {"guess-result1", [] { return KXGuessDetailResult1::viewWithDelegate(nullptr); }, false},
        {"guess-result2", [] { return KXGuessDetailResult2::viewWithDelegate(nullptr); }, true},
        {"guess-result3", [] { return KXGuessDetailResult3::viewWithDelegate(nullptr); }, true},
        {"guess-result4", [] { return KXGuessDetailResult4::viewWithDelegate(nullptr); }, true},
        {"guess-result5", [] { return KXGuessDetailResult5::viewWithDelegate(nullptr); }, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        KXGuessDetailResult *panel = c.make();
        root->view()->addSubview(panel);
        panel->setGuessDetail(guess);
        // Layout has to run before the picture and before the frames are read, since the sample
        // points below come from those frames.
        panel->layoutIfNeeded();
        const QImage shot = shoot(panel, c.name);
        ASSERT_FALSE(shot.isNull());
        EXPECT_TRUE(isDrawnAs(at(shot, 2, panel->frame().height() - 2), color("B2")));
        const int red = inArea(shot, panel->infoLabel1()->frame(), KXGuessDetailResult::ChosenNameColor);
        if (c.redName)
            EXPECT_GT(red, 20) << "the option's name";
        else
            EXPECT_EQ(red, 0);
        // The negative inset grows the area by a point above and below, so a hairline that lands
        // on a neighbouring pixel row is still found.
        EXPECT_GT(inArea(shot, panel->topLine()->frame().insetBy(0, -1), color("L1")), 0) << "the hairline";
        // Each panel goes before the next one is made, so they do not pile up in the root view.
        delete panel;
    }
}

TEST_P(GuessScreensShotTest, ABoardsFirstRowsStandTallThenEven)
{
    auto *screen = new KXGuessRank4ProfitVC();
    push(screen);
    // The rows come from the server's reply; before the load ends there are no cells to measure.
    ASSERT_TRUE(waitIdle(screen->board()));
    ui::TableView *table = screen->board()->tableView();
    table->layoutIfNeeded();
    const QImage shot = shoot(table, "guess-board");
    ASSERT_FALSE(shot.isNull());
    const double heading = KXGuessRankBoard::HeadingHeight;
    // Each top is the sum of the heights above it: 192, then 192 + 74 = 266, then 266 + 74 = 340,
    // all below the heading. The first row is tallest, the next two share a height, and from the
    // fourth on the even height of 59 begins. A changed row height has to be changed in both
    // arrays.
    const double tops[] = {heading, heading + 192, heading + 266, heading + 340};
    const double heights[] = {192, 74, 74, 59};
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        auto *cell = table->cellForRow(ui::IndexPath::forRow(row, 0));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->frame().y(), tops[row]);
        EXPECT_EQ(cell->frame().height(), heights[row]);
        // Ranks 1 to 3 sit on their medals, the fourth is bare.
        const ui::Rect icon = static_cast<KXGuessRankCell *>(cell)->iconButton()->frame().offsetBy(0, tops[row]);
        const int accent = inArea(shot, icon, shotAccent(night()));
        EXPECT_GT(accent, 4) << "the rank digits";
    }
    const ui::Rect firstIcon = static_cast<KXGuessRankCell *>(table->cellForRow(ui::IndexPath::forRow(0, 0)))
                                   ->iconButton()->frame().offsetBy(0, tops[0]);
    const ui::Rect fourthIcon = static_cast<KXGuessRankCell *>(table->cellForRow(ui::IndexPath::forRow(3, 0)))
                                    ->iconButton()->frame().offsetBy(0, tops[3]);
    // Gold is looked for in the same icon area of two rows. Finding plenty in the first and none
    // in the fourth shows that the medal belongs to the rank and that no other part of the icon
    // has this colour.
    EXPECT_GT(inArea(shot, firstIcon, shotMedalGold(night())), 50) << "rank 1 on its medal";
    EXPECT_EQ(inArea(shot, fourthIcon, shotMedalGold(night())), 0) << "rank 4 bare";
    EXPECT_TRUE(isDrawnAs(at(shot, 2, heading / 2), color("B2"))) << "the heading row";
}

TEST_P(GuessScreensShotTest, TheContainerShowsItsSelectedTabFilled)
{
    auto *screen = new KXGuessRankVC();
    push(screen);
    // The picture is taken once the profit page's board has loaded, so the container is not caught
    // while refreshing.
    ASSERT_TRUE(waitIdle(screen->profitPage()->board()));
    screen->view()->layoutIfNeeded();
    const QImage shot = shoot(screen->view(), "guess-container");
    ASSERT_FALSE(shot.isNull());
    const ui::Rect selected = screen->rankButton1()->frame();
    const ui::Rect other = screen->rankButton2()->frame();
    // A thin strip near the top of a button, clear of its edges: for a button of 100 by 30 it is
    // 76 wide and 4 high, starting 12 in and 4 down. An accent-coloured border therefore cannot
    // pass for a filled tab.
    const auto middle = [](const ui::Rect &r) { return ui::Rect(r.x() + 12, r.y() + 4, r.width() - 24, 4); };
    EXPECT_GT(inArea(shot, middle(selected), shotAccent(night())), 50) << "the selected tab is filled";
    EXPECT_EQ(inArea(shot, middle(other), shotAccent(night())), 0) << "the other is not";
}

// Runs each test above twice, once a theme; themeName makes the ending of the test's name.
INSTANTIATE_TEST_SUITE_P(Themes, GuessScreensShotTest, ::testing::Values(int(KXThemeTypeDay), int(KXThemeTypeNight)),
                         widgetshots::themeName);
