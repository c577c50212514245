// The faction grid at 375 x 667 in the day and the night theme, saved and
// read back: each shown button drawn in its style's colour where the layout
// puts it, with its title in T3, and the page's background (a picture, read
// in the row's left margin) where the second row's buttons are hidden and
// between the buttons.
#include "FactionGridFixture.h"

#include "../widgets/ThemeShotFixture.h"

#include "ui/controls/Button.h"
#include "ui/testing/Rendering.h"

#include <QColor>
#include <QImage>

namespace {

constexpr double kFactionShotScale = 2;

class FactionGridShotTest : public ThemeShotFixture, public FactionGridHolder {
protected:
    void SetUp() override
    {
        ThemeShotFixture::SetUp();
        host.setScreenSize(ui::Size(375, 667));
        ASSERT_NO_FATAL_FAILURE(startGrid(window));
    }
    void TearDown() override
    {
        endGrid();
        ThemeShotFixture::TearDown();
    }
    static QColor at(const QImage &shot, double x, double y)
    {
        return shot.pixelColor(int(x * kFactionShotScale), int(y * kFactionShotScale));
    }
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Themes, FactionGridShotTest, ::testing::Values(int(KXThemeTypeDay), int(KXThemeTypeNight)),
                         widgetshots::themeName);

TEST_P(FactionGridShotTest, TheButtonsAreDrawnWhereTheLayoutPutsThem)
{
    KXStrategyTable1 *grid = openGrid();
    ASSERT_NE(grid, nullptr);
    ui::View *page = grid->view();
    const QImage shot = keep(ui::test::render(page, kFactionShotScale), "faction-grid");
    ASSERT_FALSE(shot.isNull());
    ASSERT_EQ(shot.size(), QSize(750, int(page->bounds().height() * kFactionShotScale)));

    const QColor button = color("BT3_normal");
    const QColor title = color("T3");
    const double rowHeight = 50, margin = 12, width = 78.75, height = 37;
    for (int n = 0; n < 8; ++n) {
        SCOPED_TRACE(n);
        const int r = n / 4, i = n % 4;
        const ui::Point origin = grid->tableView()->convertPointToView(
            ui::Point(width * i + margin * (i + 1), rowHeight * r + margin), page);
        const ui::Rect area(origin.x, origin.y, width, height);
        // Just inside the corners' rounding, and the title's pixels in the middle.
        const QColor edge = at(shot, area.minX() + 6, area.minY() + 3);
        const QColor background = at(shot, margin / 2, area.minY() + 3);
        const int titlePixels = widgetshots::countPixels(
            shot, ui::Rect(area.minX() + 8, area.minY() + 6, width - 16, height - 12), kFactionShotScale,
            [&](const QColor &c) { return widgetshots::isDrawnAs(c, title, 40); });
        if (n < 5) {
            EXPECT_TRUE(widgetshots::drawnAs(edge, button)) << "a shown button";
            EXPECT_GT(titlePixels, 20) << "its title";
        } else {
            EXPECT_TRUE(widgetshots::drawnAs(edge, background, 2)) << "a hidden button";
            EXPECT_EQ(titlePixels, 0);
        }
        EXPECT_TRUE(widgetshots::drawnAs(at(shot, area.maxX() + margin / 2, area.minY() + 3), background, 2))
            << "the gap after it";
    }
}
