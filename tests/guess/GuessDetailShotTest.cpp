// Pictures of the guess detail screen in the day and the night theme, saved
// as PNG (under the sandbox, copied to $WIDGET_SHOTS when set) and read back
// for their colours: the bet panel under the header, then the placed bet.
#include "GuessDetailFixture.h"

#include "guess/screens/KXGuessDetailMatch.h"
#include "guess/screens/KXGuessDetailResult2.h"

#include "../widgets/ThemedScreenShots.h"

#include "core/KXThemeManager.h"

#include "ui/testing/Rendering.h"

namespace {

using widgetshots::isDrawnAs;

// Runs each picture test once per theme on the guess detail fixture, which supplies the signed-in
// user and the helpers for opening and betting.
class GuessDetailShotTest : public ThemedScreenShots<GuessDetailFixture> {
protected:
    GuessDetailShotTest() : ThemedScreenShots("guess-detail-shots", true) {}

};

} // namespace

TEST_P(GuessDetailShotTest, TheBetPanelSitsUnderTheHeaderAndThePlacedBetNamesTheOptionInRed)
{
    KXGuessDetailVC *screen = openBet("5601", "40011");
    ui::TableView *table = screen->tableView();
    const QImage betShot = shoot(table, "guess-detail-bet");
    ASSERT_FALSE(betShot.isNull());
    ui::View *footer = table->tableFooterView();
    ASSERT_NE(footer, nullptr);
    // The footer starts exactly where the header ends; any height given to the row between them
    // would push it down.
    EXPECT_EQ(footer->frame().y(), KXGuessDetailMatch::GuessHeight) << "the placeholder row takes no room";
    EXPECT_EQ(footer->frame().width(), table->bounds().width());
    EXPECT_TRUE(isDrawnAs(at(betShot, 2, 2), color("B2"))) << "the header";
    EXPECT_TRUE(isDrawnAs(at(betShot, 2, footer->frame().maxY() - 2), color("B2"))) << "the bet panel";
    // The label's frame is relative to the footer while the picture shows the whole table, so the
    // footer's top is added before the area is searched.
    EXPECT_EQ(inArea(betShot, panel(screen)->infoLabel1()->frame().offsetBy(0, footer->frame().y()),
                     KXGuessDetailResult::ChosenNameColor),
              0)
        << "nothing bet yet";

    // The helper can fail fatally, which alone would end only the helper; the wrapper ends this
    // test too.
    ASSERT_NO_FATAL_FAILURE(bet(screen, "300"));
    ASSERT_TRUE(waitPanel<KXGuessDetailResult2>(screen));
    const QImage placed = shoot(table, "guess-detail-placed");
    ASSERT_FALSE(placed.isNull());
    // The footer is fetched again because placing the bet puts a different panel in its place.
    ui::View *placedPanel = table->tableFooterView();
    EXPECT_TRUE(isDrawnAs(at(placed, 2, placedPanel->frame().maxY() - 2), color("B2")));
    // More than 20 matches are asked for, so a few stray pixels of that colour don't pass for a
    // drawn name.
    EXPECT_GT(inArea(placed, panel(screen)->infoLabel1()->frame().offsetBy(0, placedPanel->frame().y()),
                     KXGuessDetailResult::ChosenNameColor),
              20)
        << "the option bet on, in red";
}

INSTANTIATE_TEST_SUITE_P(Themes, GuessDetailShotTest, ::testing::Values(int(KXThemeTypeDay), int(KXThemeTypeNight)),
                         widgetshots::themeName);
