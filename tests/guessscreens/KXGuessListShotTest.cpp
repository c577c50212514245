// Pictures of the my-guesses screen in the day and the night theme, saved as
// PNG and read back: the header with the profit board over the first
// guesses, the end of the list with its load-more row, the empty list's
// footer and the first-visit hint over the screen.
#include "KXGuessListFixture.h"

#include "guess/screens/GuessProfitView.h"
#include "guess/screens/KXGuessListCell.h"

#include "../widgets/ThemedScreenShots.h"

#include "core/KXThemeManager.h"

#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/table/TableView.h"

namespace {

using guessscreenstest::KXGuessListFixture;
using widgetshots::isDrawnAs;

class KXGuessListShotTest : public ThemedScreenShots<KXGuessListFixture> {
protected:
    KXGuessListShotTest() : ThemedScreenShots("guess-list-shots", true) {}
};

} // namespace

TEST_P(KXGuessListShotTest, TheHeaderTheBoardAndTheGuessesThenTheLoadMoreRow)
{
    KXGuessListVC *screen = open();
    ASSERT_NE(screen, nullptr);
    // The board's record arrives by a reply of its own that open() does not wait for; without this
    // the picture could be taken before the card has its data.
    ASSERT_TRUE(ui::test::runUntil([&] { return screen->betMapModel() != nullptr; }, 10000));
    ui::TableView *table = screen->tableView();
    const QImage top = shoot(table, "guess-list-top");
    ASSERT_FALSE(top.isNull());
    const ui::Rect board = screen->guessProfitView()->frame();
    EXPECT_TRUE(isDrawnAs(at(top, board.x() + 200, board.y() + 30), QColor(0x2b, 0x2f, 0x60))) << "the profit card";
    // The first section starts where the header ends. One title row further down, plus 5, is a
    // point inside the first option row.
    const double header = screen->tableHeaderView()->frame().height();
    // The first option row's panel, under the first title row.
    EXPECT_TRUE(isDrawnAs(at(top, 20, header + KXGuessListVC::TitleRowHeight + 5), color("B2"), 10))
        << "the first guess's option row";
    EXPECT_TRUE(isDrawnAs(at(top, 20, screen->bottomDesView()->frame().y() + 25), color("B2"), 10))
        << "the balance strip";

    scrollToEnd(screen);
    // Twenty records mean that the second page of ten has been added; the idle handle means no
    // load is still changing the table.
    ASSERT_TRUE(ui::test::runUntil([&] { return screen->dataSource().size() == 20 && screen->handle() == -1; }, 10000));
    table->setContentOffset(ui::Point(0, std::max(0.0, table->contentSize().height - table->bounds().height())));
    table->layoutIfNeeded();
    const QImage end = shoot(table, "guess-list-end");
    ASSERT_FALSE(end.isNull());
    ASSERT_NE(screen->moreCell(), nullptr);
    EXPECT_FALSE(screen->moreCell()->isHidden()) << "the load-more row ends the list";
}

TEST_P(KXGuessListShotTest, AnEmptyListShowsTheFooterWithItsGuessButton)
{
    // Set before open(), because opening already loads the first page.
    server().setReply("bet.mybetrecords", 200, envelope(QJsonArray()));
    KXGuessListVC *screen = open();
    ASSERT_NE(screen, nullptr);
    ui::TableView *table = screen->tableView();
    EXPECT_EQ(table->numberOfSections(), 0);
    ASSERT_EQ(table->tableFooterView(), screen->tableFooterView());
    table->setContentOffset(ui::Point(0, std::max(0.0, table->contentSize().height - table->bounds().height())));
    const QImage shot = shoot(table, "guess-list-empty");
    ASSERT_FALSE(shot.isNull());
    // The button lies inside the footer, so its rectangle is first brought into the table's
    // coordinates. The picture covers only the visible part, hence the scroll offset is taken off
    // below.
    const ui::Rect button = screen->guessButton()->convertRectToView(screen->guessButton()->bounds(), table);
    const ui::Point shown(button.midX(), button.y() + 3 - table->contentOffset().y);
    // A second point at the same height near the left edge. Comparing the two points needs no
    // fixed colour, so the check works in both themes.
    const ui::Point beside(8, shown.y);
    EXPECT_NE(at(shot, shown.x, shown.y), at(shot, beside.x, beside.y)) << "the button stands out of the footer";
}

TEST_P(KXGuessListShotTest, TheHintCoversTheScreenUntilTapped)
{
    // The fixture marks the hint as seen, so the mark has to go before the screen opens.
    fnd::UserDefaults::standard().removeObjectForKey(KXGuessListVC::MengbanKey);
    KXGuessListVC *screen = open();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->imageMengban(), nullptr);
    const QImage covered = shoot(screen->view(), "guess-list-hint");
    ASSERT_FALSE(covered.isNull());
    // The same point is read with and without the overlay. Its brightest channel must be under 110
    // while covered and merely higher afterwards, since the night theme is dark by itself.
    const QColor dim = at(covered, 30, 400);
    EXPECT_LT(std::max({dim.red(), dim.green(), dim.blue()}), 110) << "darkened under the hint";
    screen->hiddenMengban();
    const QColor open = at(shoot(screen->view(), "guess-list-unhinted"), 30, 400);
    EXPECT_GT(std::max({open.red(), open.green(), open.blue()}) - std::max({dim.red(), dim.green(), dim.blue()}), 0);
}

// Runs every test above once in the day theme and once in the night theme.
INSTANTIATE_TEST_SUITE_P(Themes, KXGuessListShotTest, ::testing::Values(int(KXThemeTypeDay), int(KXThemeTypeNight)),
                         widgetshots::themeName);
