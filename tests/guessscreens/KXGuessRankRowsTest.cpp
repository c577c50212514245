// What the TOP100 rows show: the rank on its medal or bare, the value of
// each board, the stake row's option, the row heights and nickname colours,
// and the value headings from the currencies' names.
#include "GuessScreenFixture.h"

#include "guess/screens/KXGuessRank4CurrentBetVC.h"
#include "guess/screens/KXGuessRank4CurrentProfitVC.h"
#include "guess/screens/KXGuessRank4ProfitVC.h"
#include "guess/screens/KXGuessRank4WinVC.h"
#include "guess/screens/KXGuessRankCell.h"

#include "guess/GuessCurrentRank.h"
#include "guess/GuessDetailOption.h"
#include "guess/GuessRank.h"

#include "core/KXNamedScreen.h"
#include "core/kxconfig.h"
#include "core/kximage.h"

#include "../core/BundleColorTable.h"
#include "../core/QStringPrinter.h"

#include "ui/HostWindow.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/text/Label.h"

#include <limits>

namespace {

using guessscreenstest::GuessScreenFixture;

// Some tests fill a KXGuessRankCell by hand and others read the cells of a pushed board. The
// heading test writes the currency settings to the standard UserDefaults, which outlive a single
// test, so they are cleaned up here for the whole class.
class KXGuessRankRowsTest : public GuessScreenFixture {
protected:
    void TearDown() override
    {
        // Left in place, these keys would decide the value headings in whichever test runs next in
        // the same process.
        for (const char *key : {"moneyUseType", "moxmoneya", "moxmoneyb"})
            fnd::UserDefaults::standard().removeObjectForKey(key);
        GuessScreenFixture::TearDown();
    }

    // Builds an option with just the two fields the stake row needs: the id it is matched by and
    // the name it shows.
    static std::shared_ptr<GuessDetailOption> option(const QString &id, const QString &name)
    {
        auto made = std::make_shared<GuessDetailOption>();
        made->id = id;
        made->name = name;
        return made;
    }
};

} // namespace

TEST_F(KXGuessRankRowsTest, TheRankShowsOnItsMedalBareOrNotAtAll)
{
    // Ranks 1 to 3 sit on a medal, while 4, 12, 0 and even -5 show as bare digits. The largest
    // qint64 is the one value that shows nothing at all.
    const struct {
        qint64 rank;
        QString medal; // "" none
        QString digits; // "" no picture
    } cases[] = {
        {1, "排行榜-图标1", "1"},   {2, "排行榜-图标2", "2"}, {3, "排行榜-图标3", "3"}, {4, "", "4"},
        {0, "", "0"},               {-5, "", "-5"},          {12, "", "12"},
        {std::numeric_limits<qint64>::max(), "", ""},
    };
    KXGuessRankCell cell(ui::TableViewCellStyle::Default, KXGuessRankCell::RowIdentifier);
    // Each rank is set on a cell that showed a medal (1) or bare digits (7) just before, so a
    // picture, background or inset left behind by the earlier rank fails the checks.
    for (const qint64 before : {qint64(1), qint64(7)}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << "rank " << c.rank << " after " << before);
            cell.configWithRank(before);
            cell.configWithRank(c.rank);
            ui::Button *icon = cell.iconButton();
            const ui::Image picture = icon->image(ui::ControlStateNormal);
            if (c.digits.isEmpty()) {
                EXPECT_TRUE(picture.isNull());
            } else {
                const ui::Image wanted = kximage::imageWithNumberString(c.digits);
                ASSERT_FALSE(wanted.isNull());
                EXPECT_EQ(picture.size().width, wanted.size().width);
                EXPECT_EQ(picture.qimage(), wanted.qimage());
            }
            const ui::Image background = icon->backgroundImage(ui::ControlStateNormal);
            const ui::EdgeInsets insets = icon->contentEdgeInsets();
            // The bottom inset lifts the digits on a medal. It has to return to 0 for a bare rank,
            // or a reused cell would draw its number too high.
            if (c.medal.isEmpty()) {
                EXPECT_TRUE(background.isNull());
                EXPECT_EQ(insets.bottom, 0);
            } else {
                ASSERT_FALSE(ui::imageNamed(c.medal).isNull()) << "the bundle has the medal";
                EXPECT_EQ(background.qimage(), ui::imageNamed(c.medal).qimage());
                EXPECT_EQ(insets.bottom, KXGuessRankCell::MedalNumberLift);
            }
            EXPECT_EQ(insets.top, 0);
            EXPECT_EQ(insets.left, 0);
            EXPECT_EQ(insets.right, 0);
        }
    }
    // The minus glyph comes first: "-5" is one picture wider than "5".
    EXPECT_GT(kximage::imageWithNumberString("-5").size().width, kximage::imageWithNumberString("5").size().width);
}

// Compares whole painted rows, so leftovers in any part of the cell count, not just in the
// properties read by the test above.
TEST_F(KXGuessRankRowsTest, ARowTakenBackForAnotherRankPaintsAsAFreshRowOfThatRank)
{
    constexpr qint64 none = std::numeric_limits<qint64>::max();
    // The steps cover medal to bare and back, one medal to another, the same rank twice, and to
    // and from no rank. The three-step ones return to a kind of row the cell has already shown.
    const std::vector<qint64> sequences[] = {
        {2, 7}, {7, 2}, {1, 3}, {3, 3}, {12, 13}, {2, none}, {none, 1}, {1, 8, 2}, {5, 1, 9},
    };
    // Name and score both follow from the rank, so stale text changes the picture too. The
    // remainder keeps the sum in range: rank 12 gives 1012 and the largest qint64 gives 1807,
    // where adding 1000 to it directly would overflow.
    const auto fill = [](KXGuessRankCell &cell, qint64 rank) {
        GuessRank row;
        row.rank = rank;
        row.user_nickname = QStringLiteral("玩家%1").arg(rank);
        row.win_score_total = 1000 + rank % 1000;
        cell.configYinLiWithGuessRank(row);
    };
    // Both cells get the same frame and are laid out before the picture is taken; otherwise a
    // difference in size or a pending layout could pass for a difference in content.
    const auto shot = [](KXGuessRankCell &cell) {
        cell.setFrame(ui::Rect(0, 0, ui::HostWindow::defaultSize().width, KXGuessRankBoard::UpperRowHeight));
        cell.layoutIfNeeded();
        return cell.snapshot(2);
    };
    for (const auto &ranks : sequences) {
        SCOPED_TRACE(testing::Message() << "ranks " << ranks.front() << " .. " << ranks.back());
        KXGuessRankCell reused(ui::TableViewCellStyle::Default, KXGuessRankCell::RowIdentifier);
        for (const qint64 rank : ranks) {
            fill(reused, rank);
            // The picture is thrown away here. Painting after each fill puts the cell through
            // layout and drawing for the earlier ranks, as happens to a row on a real table before
            // it is reused.
            shot(reused);
        }
        KXGuessRankCell fresh(ui::TableViewCellStyle::Default, KXGuessRankCell::RowIdentifier);
        fill(fresh, ranks.back());
        const QImage wanted = shot(fresh);
        ASSERT_FALSE(wanted.isNull());
        EXPECT_TRUE(shot(reused) == wanted) << "the rows paint alike";
    }
    // The comparison sees the rank icon: a medal row and a bare row differ.
    KXGuessRankCell medal(ui::TableViewCellStyle::Default, KXGuessRankCell::RowIdentifier);
    KXGuessRankCell bare(ui::TableViewCellStyle::Default, KXGuessRankCell::RowIdentifier);
    // Both cells start from the same fill, so name and score agree, and then the rank alone of one
    // is changed to 4. If the pictures still matched, the equality checks above would prove
    // nothing.
    fill(medal, 2);
    fill(bare, 2);
    bare.configWithRank(4);
    EXPECT_FALSE(shot(medal) == shot(bare));
}

TEST_F(KXGuessRankRowsTest, EachFillShowsItsBoardsValueAndTheStakeRowItsOption)
{
    GuessRank overall;
    overall.user_nickname = "清风";
    overall.rank = 4;
    overall.win_score_total = 8800;
    overall.max_continue_win_count = 12;
    GuessCurrentRank current;
    current.user_nickname = "孤城";
    // The two ranks differ on purpose: the earnings row must draw win_rank, 9, and a row that took
    // bet_sum_rank would draw 2. The negative real_win checks that a loss keeps its sign.
    current.bet_sum_rank = 2;
    current.win_rank = 9;
    current.bet_score = 300;
    current.real_win = -150;
    current.bet_option_id = "40012";
    // Two options share the id 40012, so the result depends on the search order: the first match,
    // 怒潮, wins over 重复.
    const std::vector<std::shared_ptr<GuessDetailOption>> options{option("40011", "晨曦"), option("40012", "怒潮"),
                                                                  option("40012", "重复")};

    KXGuessRankCell row(ui::TableViewCellStyle::Default, KXGuessRankCell::RowIdentifier);
    // One cell takes three fills in turn, so each has to overwrite the score of the one before:
    // 8800, then 12, then -150.
    row.configYinLiWithGuessRank(overall);
    EXPECT_EQ(row.nameLabel()->text(), "清风");
    EXPECT_EQ(row.scoreLabel()->text(), "8800");
    row.configLianShengWithGuessRank(overall);
    EXPECT_EQ(row.scoreLabel()->text(), "12");
    row.configShouYiWithGuessCurrentRank(current);
    EXPECT_EQ(row.nameLabel()->text(), "孤城");
    EXPECT_EQ(row.scoreLabel()->text(), "-150");
    EXPECT_EQ(row.iconButton()->image(ui::ControlStateNormal).qimage(),
              kximage::imageWithNumberString("9").qimage());

    // The stake row needs its own identifier, since that is what gives the cell a visible option
    // column; the plain row checked at the end keeps it hidden.
    KXGuessRankCell stake(ui::TableViewCellStyle::Default, KXGuessRankCell::StakeRowIdentifier);
    stake.configTouzhuWithGuessCurrentRank(current, options);
    EXPECT_EQ(stake.teamLabel()->text(), "怒潮") << "the first option with the id";
    EXPECT_EQ(stake.scoreLabel()->text(), "300");
    EXPECT_FALSE(stake.teamLabel()->isHidden());
    // No option has this id. The label must become empty instead of keeping 怒潮 from the previous
    // fill.
    current.bet_option_id = "99999";
    stake.configTouzhuWithGuessCurrentRank(current, options);
    EXPECT_EQ(stake.teamLabel()->text(), "") << "a reused row clears the option of the row before";
    EXPECT_TRUE(row.teamLabel()->isHidden()) << "only the stake row has the column";
}

TEST_F(KXGuessRankRowsTest, OverallRowsStartTallAndOnlyTheFirstNameIsHighlighted)
{
    auto *screen = new KXGuessRank4ProfitVC();
    push(screen);
    KXGuessRankBoard *board = screen->board();
    ASSERT_TRUE(waitIdle(board));
    ui::TableView *table = board->tableView();
    ASSERT_EQ(table->numberOfRows(0), 20);
    // The first row is 192 high, the next two 74, and the rows after them 59.
    const double heights[] = {192, 74, 74, 59, 59};
    for (int row = 0; row < 5; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(board->heightForRow(*table, ui::IndexPath::forRow(row, 0)), heights[row]);
        // The cast gives null both for a row that is not on screen and for a cell of another
        // class, so the check below covers the two.
        auto *cell = dynamic_cast<KXGuessRankCell *>(table->cellForRow(ui::IndexPath::forRow(row, 0)));
        ASSERT_NE(cell, nullptr) << "the row is on screen";
        // The first row has an identifier of its own, so a cell whose name is configured as T4 is
        // not handed to the rows that need T3.
        EXPECT_EQ(cell->reuseIdentifier(),
                  row == 0 ? KXGuessRankCell::FirstRowIdentifier : KXGuessRankCell::RowIdentifier);
        EXPECT_EQ(kxconfig::configText(cell->nameLabel()), row == 0 ? "T4" : "T3");
        EXPECT_EQ(cell->nameLabel()->text(), QStringLiteral("玩家%1").arg(row + 1));
        // The height the board reports must also be the one the table laid the cell out with.
        EXPECT_EQ(cell->frame().height(), heights[row]);
    }
}

TEST_F(KXGuessRankRowsTest, RowsOnAShownBoardTakeTheOtherThemesColoursAndDigitsOnASwitch)
{
    // If a key had the same colour in both themes, the checks after the switch would pass even for
    // a row that never changed.
    for (const char *key : {"T1", "T3", "T4"})
        ASSERT_NE(testcolors::bundleTableColor(false, key), testcolors::bundleTableColor(true, key)) << key;
    auto *screen = new KXGuessRank4ProfitVC();
    push(screen);
    KXGuessRankBoard *board = screen->board();
    ASSERT_TRUE(waitIdle(board));
    ui::TableView *table = board->tableView();
    // The cell is looked up again at each call, so the checks hold for whatever cell the table
    // shows after a switch. digits() needs its row to be on screen.
    const auto row = [&](int r) { return dynamic_cast<KXGuessRankCell *>(table->cellForRow(ui::IndexPath::forRow(r, 0))); };
    const auto digits = [&](int r) { return row(r)->iconButton()->image(ui::ControlStateNormal).qimage(); };
    // Row 3 holds rank 4, the first without a medal. Its day picture is kept for comparison after
    // both switches.
    const QImage dayDigits = digits(3);
    ASSERT_FALSE(dayDigits.isNull());

    // Switching to night and back again catches rows that change once and then stay as they are.
    for (const bool night : {true, false}) {
        SCOPED_TRACE(night ? "to night" : "back to day");
        theme->switchToTheme(night ? KXThemeTypeNight : KXThemeTypeDay);
        for (int r = 0; r < 5; ++r) {
            SCOPED_TRACE(r);
            KXGuessRankCell *cell = row(r);
            ASSERT_NE(cell, nullptr) << "the row is on screen";
            EXPECT_EQ(cell->scoreLabel()->textColor(), testcolors::bundleTableColor(night, "T1"));
            EXPECT_EQ(cell->nameLabel()->textColor(), testcolors::bundleTableColor(night, r == 0 ? "T4" : "T3"))
                << "the first row keeps its own name colour";
            EXPECT_EQ(cell->teamLabel()->textColor(), testcolors::bundleTableColor(night, "T3"));
        }
        // The wanted picture is made after the switch, so it has the digits of the theme now in
        // use.
        EXPECT_EQ(digits(3), kximage::imageWithNumberString("4").qimage()) << "the theme's digits";
        // The digits must differ from the saved day picture at night and equal it again by day,
        // which also proves that the two themes draw them differently.
        EXPECT_EQ(digits(3) == dayDigits, !night);
    }
}

TEST_F(KXGuessRankRowsTest, PerGuessRowsAreEvenAndTheStakeRowsNameTheirOptions)
{
    // The third row names option 77, which is not among the options set below, so its column stays
    // empty while the other two are matched by id.
    server().setReply("bet.rank4betscore", 200,
                      R"({"code":200,"message":"","data":[)"
                      R"({"bet_sum_rank":1,"user_nickname":"甲","bet_score":500,"bet_option_id":"40011"},)"
                      R"({"bet_sum_rank":2,"user_nickname":"乙","bet_score":300,"bet_option_id":"40012"},)"
                      R"({"bet_sum_rank":3,"user_nickname":"丙","bet_score":100,"bet_option_id":"77"}]})");
    auto *screen = new KXGuessRank4CurrentBetVC();
    screen->setGuessId("4001");
    // The options are handed over before the push, so they are in place when the rows of the first
    // load are filled.
    screen->setOptions({option("40011", "晨曦"), option("40012", "怒潮")});
    push(screen);
    KXGuessRankBoard *board = screen->board();
    ASSERT_TRUE(waitIdle(board));
    ASSERT_EQ(board->tableView()->numberOfRows(0), 3);
    const QString teams[] = {"晨曦", "怒潮", ""};
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        // Here even the first row is 74 high, where the overall board gives it 192.
        EXPECT_EQ(board->heightForRow(*board->tableView(), ui::IndexPath::forRow(row, 0)), 74);
        auto *cell = dynamic_cast<KXGuessRankCell *>(board->tableView()->cellForRow(ui::IndexPath::forRow(row, 0)));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->reuseIdentifier(), KXGuessRankCell::StakeRowIdentifier);
        EXPECT_EQ(cell->teamLabel()->text(), teams[row]);
    }
    EXPECT_EQ(screen->title(), "本场投注排行(TOP100)");
    EXPECT_EQ(footerState(board), ui::RefreshComponent::State::NoMoreData) << "3 < 20";
}

TEST_F(KXGuessRankRowsTest, ValueHeadingsNameTheCurrencyOrStayEmpty)
{
    fnd::UserDefaults &defaults = fnd::UserDefaults::standard();
    // The overall board takes the currency in use, while the boards of one guess take the currency
    // set on the screen. Where both are given they differ, so a mix-up shows: with b in use and a
    // on the guess, the stake heading must be 投注星豆. Without a currency or a stored name, the plain
    // word remains.
    const struct {
        const char *desc;
        QString inUse;    // "moneyUseType", "" none
        bool names;       // "moxmoneya"/"moxmoneyb" stored
        // The screens are returned as plain view controllers, which do not offer board(), so each
        // maker passes its board out through the reference.
        std::function<ui::ViewController *(KXGuessRankBoard *&)> make;
        QString heading;
    } cases[] = {
        {"overall profit, currency in use", "b", true,
         [](KXGuessRankBoard *&b) { auto *s = new KXGuessRank4ProfitVC(); b = s->board(); return s; }, "盈利晶豆"},
        {"overall profit, no currency", "", true,
         [](KXGuessRankBoard *&b) { auto *s = new KXGuessRank4ProfitVC(); b = s->board(); return s; }, "盈利"},
        {"stake, the guess's currency", "b", true,
         [](KXGuessRankBoard *&b) {
             auto *s = new KXGuessRank4CurrentBetVC();
             s->setCurrency_type("a");
             b = s->board();
             return s;
         },
         "投注星豆"},
        {"earnings, the guess's currency", "a", true,
         [](KXGuessRankBoard *&b) {
             auto *s = new KXGuessRank4CurrentProfitVC();
             s->setCurrency_type("b");
             b = s->board();
             return s;
         },
         "盈利晶豆"},
        {"stake, no currency given", "a", true,
         [](KXGuessRankBoard *&b) { auto *s = new KXGuessRank4CurrentBetVC(); b = s->board(); return s; }, "投注"},
        {"earnings, no names stored", "a", false,
         [](KXGuessRankBoard *&b) {
             auto *s = new KXGuessRank4CurrentProfitVC();
             s->setCurrency_type("a");
             b = s->board();
             return s;
         },
         "盈利"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        server().reset();
        // The keys are removed before they are set, so no case inherits from the one before and
        // "none" means an absent key, not an empty value.
        defaults.removeObjectForKey("moneyUseType");
        if (!c.inUse.isEmpty())
            defaults.setObject(c.inUse, "moneyUseType");
        defaults.removeObjectForKey("moxmoneya");
        defaults.removeObjectForKey("moxmoneyb");
        if (c.names) {
            // Currency a is stored as 星豆 and b as 晶豆; the heading is the board's own word followed
            // by that name.
            defaults.setObject(QStringLiteral("星豆"), "moxmoneya");
            defaults.setObject(QStringLiteral("晶豆"), "moxmoneyb");
        }
        KXGuessRankBoard *board = nullptr;
        // The settings above have to be stored by now, since the heading is read right after the
        // push. The maker fills in board before push() runs, as arguments are evaluated first.
        push(c.make(board));
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(board->beanLabel()->text(), c.heading);
        EXPECT_TRUE(waitIdle(board)) << "the board opens and loads all the same";
        EXPECT_EQ(kxconfig::configText(board->beanLabel()), "T3");
        navigation->popViewControllerAnimated(false);
        ui::test::runFor(0);
    }
}

TEST_F(KXGuessRankRowsTest, TheGuessBoardsAreMadeByNameWithTheirInputs)
{
    // Makes the screen from its class name and sets its properties from the pairs. made has to
    // outlive earnings, which merely points into it.
    const auto made = KXNamedScreen::make("KXGuessRank4CurrentProfitVC", {{"guessId", "4003"}, {"currency_type", "b"}});
    auto *earnings = dynamic_cast<KXGuessRank4CurrentProfitVC *>(made.get());
    ASSERT_NE(earnings, nullptr);
    EXPECT_EQ(earnings->guessId(), "4003");
    EXPECT_EQ(earnings->currency_type(), "b");
    // The screen made here is a temporary; its pointer is compared with null and not kept.
    EXPECT_NE(dynamic_cast<KXGuessRank4CurrentBetVC *>(KXNamedScreen::make("KXGuessRank4CurrentBetVC").get()), nullptr);
    EXPECT_NE(KXNamedScreen::make("KXGuessRankVC"), nullptr);
    // An unknown name gives null, so a caller has to check the result before using it.
    EXPECT_EQ(KXNamedScreen::make("KXGuessRank4NoSuchVC"), nullptr);
    EXPECT_TRUE(GuessScreens::registerAll()) << "harmless to repeat";
}
