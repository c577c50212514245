// The faction grid of the bundle's pack: its rows of four buttons laid out
// from the screen width, the buttons' titles and hidden ones, a tap opening
// the faction's page, and no rows without a file.
#include "FactionGridFixture.h"

#include "../core/ThemeFixture.h"

#include "guide/VZSubjectsDetailVC.h"

#include "core/QStringPrinter.h"
#include "ui/controls/Button.h"
#include "ui/testing/TouchInput.h"

#include <QStringList>

namespace {

// Joins the theme set-up with the holder that opens the faction grid. The grid part is started
// after the theme and its window exist and ended before the theme is torn down.
class KXStrategyTable1Test : public ThemeFixture, public FactionGridHolder {
protected:
    void SetUp() override
    {
        ThemeFixture::SetUp();
        auto *themeWindow = KXThemeWindow::shareInstance();
        themeWindow->makeKeyAndVisible();
        // A fatal assertion inside startGrid() leaves just that function. The wrapper makes it
        // stop SetUp as well, so no test runs on a half-made grid.
        ASSERT_NO_FATAL_FAILURE(startGrid(themeWindow));
    }
    void TearDown() override
    {
        endGrid();
        ui::View::deleteUnclaimedViews();
        ThemeFixture::TearDown();
    }
    // The height merely goes with the width, 480 for 320 and 667 otherwise; the expected sizes in
    // the table derive from the width alone.
    void useScreenWidth(double width) { host.setScreenSize(ui::Size(width, width == 320 ? 480 : 667)); }

    // Gives null when the table has no cell for the row or the cell is of another class, so
    // callers that may meet this assert first.
    static KXStrategyCell1 *row(KXStrategyTable1 *grid, int r)
    {
        return dynamic_cast<KXStrategyCell1 *>(grid->tableView()->cellForRow(ui::IndexPath::forRow(r, 0)));
    }
};

TEST_F(KXStrategyTable1Test, FiveFactionsMakeTwoRowsOfFourButtonsSizedFromTheWidth)
{
    // All sizes scale with width / 375. At 375 the five margins of 12 leave 315 points, or 78.75
    // for each of four buttons. At 320 the margin is 10.24, the buttons (320 - 51.2) / 4 = 67.2
    // wide and the row about 42.67 high.
    const struct {
        double width;
        double margin, buttonWidth, buttonHeight, rowHeight;
    } cases[] = {
        {375, 12, 78.75, 37, 50},
        {320, 320 * 12 / 375.0, (320 - 5 * (320 * 12 / 375.0)) / 4, 320 * 37 / 375.0, 320 * 50 / 375.0},
        {414, 414 * 12 / 375.0, (414 - 5 * (414 * 12 / 375.0)) / 4, 414 * 37 / 375.0, 414 * 50 / 375.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        // Set before the grid is opened, so that its rows are laid out for this width from the
        // start.
        useScreenWidth(c.width);
        KXStrategyTable1 *grid = openGrid();
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->title(), "阵营") << "the entry's name";
        ASSERT_EQ(grid->tableView()->numberOfRows(0), 2);
        EXPECT_DOUBLE_EQ(grid->tableView()->rectForRow(ui::IndexPath::forRow(1, 0)).height(), c.rowHeight);
        // Collects the visible titles over both rows: four from the first and one from the second,
        // in the factions' order.
        QStringList titles;
        for (int r = 0; r < 2; ++r) {
            KXStrategyCell1 *cell = row(grid, r);
            ASSERT_NE(cell, nullptr);
            for (int i = 0; i < KXStrategyCell1::ButtonsPerRow; ++i) {
                ui::Button *button = cell->buttons().at(i);
                const ui::Rect f = button->frame();
                // A button has one more margin before it than buttons: at 375 the fourth starts at
                // 3 * 78.75 + 4 * 12 = 284.25 and ends at 363, one margin from the edge.
                EXPECT_DOUBLE_EQ(f.x(), c.buttonWidth * i + c.margin * (i + 1)) << i;
                EXPECT_DOUBLE_EQ(f.y(), c.margin);
                EXPECT_DOUBLE_EQ(f.width(), c.buttonWidth);
                EXPECT_DOUBLE_EQ(f.height(), c.buttonHeight);
                // Hidden buttons are placed like the others, which is why their frames are checked
                // above, but they must not add a title.
                if (!button->isHidden())
                    titles << button->title(ui::ControlStateNormal);
            }
        }
        EXPECT_EQ(titles, QStringList({"晨曦王庭", "暗影议会", "荒野部族", "铁炉联盟", "星海学院"}));
        EXPECT_TRUE(row(grid, 1)->buttons().at(1)->isHidden() && row(grid, 1)->buttons().at(3)->isHidden())
            << "the second row shows one button";
        // Takes the grid off the window before the next width, so each pass builds a new one and
        // no views of the old layout remain.
        gridWindow->setRootViewController(nullptr);
        ui::View::deleteUnclaimedViews();
    }
}

TEST_F(KXStrategyTable1Test, ATappedFactionOpensTheNextPageWithItsIdAndName)
{
    KXStrategyTable1 *grid = openGrid();
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->viewData()->id, "5");
    // With four buttons a row, the first button of the second row stands for index 4, the fifth
    // faction.
    ui::test::tap(row(grid, 1)->buttons().at(0));
    VZSubjectsDetailVC *page = nullptr;
    // The page may be pushed some turns of the event loop after the tap. Until then the top
    // controller is of another class and the cast gives null.
    ASSERT_TRUE(ui::test::runUntil([&] {
        page = dynamic_cast<VZSubjectsDetailVC *>(navigation->topViewController());
        return page != nullptr;
    }));
    EXPECT_EQ(page->subjectID(), "5");
    EXPECT_EQ(page->subjectTitle(), "星海学院");
    ASSERT_NE(page->tempData(), nullptr);
    EXPECT_EQ(page->tempData()->id, "3") << "the grid template's next template";
    EXPECT_FALSE(page->customData().has_value()) << "the grid hands nothing over";
}

// A template naming a data file the pack lacks: no rows at all.
TEST_F(KXStrategyTable1Test, NoFileMeansNoRows)
{
    // Stands alone, without a window or navigation. Asking for view() is what builds the table, so
    // it comes before the checks.
    KXStrategyTable1 grid;
    grid.initWithID("1", "阵营", KXViewTempleteData::createWithDictionary(
                                     QVariantMap{{"viewTempletName", "AGridViewFour"},
                                                 {"localDataPath", "strategy/no-such-file.json"}}));
    grid.view();
    ASSERT_NE(grid.tableView(), nullptr);
    EXPECT_EQ(grid.tableView()->numberOfRows(0), 0);
    EXPECT_TRUE(grid.factions().empty());
}

} // namespace
