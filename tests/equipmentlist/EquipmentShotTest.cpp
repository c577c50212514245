// The equipment list's first row, the detail's related grid and the detail's
// header in the day and the night theme: each screen is built in the day
// theme and switched to night when asked, so the switch re-applies colours and
// pictures. Saved as PNGs (copied to $WIDGET_SHOTS when set) and read back.

#include "EquipmentScreenFixture.h"

#include "../widgets/ThemeShotFixture.h"

#include "herodb/EquipmentButton.h"
#include "herodb/EquipmentDetailVC.h"
#include "herodb/EquipmentListCell.h"
#include "herodb/EquipmentListVC.h"
#include "herodb/EquipmentRelationshipCell.h"
#include "herodb/HeroAndEquipmentCommonVC.h"

#include "ui/collection/CollectionView.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/table/TableView.h"
#include "ui/testing/Rendering.h"
#include "ui/testing/ViewFinder.h"
#include "ui/text/Label.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// Pixels per point in every shot. Areas and positions are given in points and multiplied by this
// when pixels are read.
constexpr double kEquipmentShotScale = 2;

// The parameter is the theme as an int, so each test body runs once by day and once by night with
// the expected colours chosen to match.
class EquipmentShotTest : public equipmenttest::EquipmentScreenFixture, public ::testing::WithParamInterface<int> {
protected:
    bool night() const { return GetParam() == KXThemeTypeNight; }
    QColor key(const QString &colorKey) const { return tableColor(night(), colorKey); }
    // For colours that belong to the pictures and have no key in the colour tables; both values
    // are written out in the test.
    QColor pick(const char *day, const char *nightColor) const { return QColor(night() ? nightColor : day); }
    // The screens are opened in the day theme, so only the night run switches. Both runs settle,
    // which leaves the window laid out before anything is rendered.
    void toTheme()
    {
        if (night())
            theme->switchToTheme(KXThemeTypeNight);
        settle();
    }
    QImage keep(ui::View *view, const QString &name)
    {
        return widgetshots::keepShot(ui::test::render(view, kEquipmentShotScale), m_sandbox.root() + "/shots", name,
                                     night());
    }
    // The area is in points but the result is in pixels: at scale 2 a strip of 3 by 40 points
    // holds 480 of them. Minimum counts, not exact ones, are therefore compared.
    int count(const QImage &shot, const ui::Rect &area, const QColor &wanted, int tolerance = 30)
    {
        return widgetshots::countPixels(shot, area, kEquipmentShotScale, [&](const QColor &c) {
            return widgetshots::isDrawnAs(c, wanted, tolerance);
        });
    }
    // Converts a position in points to one pixel, cutting off fractions: (10, 60) reads pixel (20,
    // 120). The position must lie inside the view that was rendered.
    QColor at(const QImage &shot, double x, double y) const
    {
        return shot.pixelColor(int(x * kEquipmentShotScale), int(y * kEquipmentShotScale));
    }
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Themes, EquipmentShotTest, ::testing::Values(int(KXThemeTypeDay), int(KXThemeTypeNight)),
                         widgetshots::themeName);

TEST_P(EquipmentShotTest, TheListsFirstRow)
{
    auto *list = new EquipmentListVC();
    openWith(list);
    // The switch comes after the screen is built and before the page is rendered, so the night
    // shot shows views that were recoloured, not ones created at night.
    toTheme();
    ui::CollectionView *page = list->commonVC()->pages().at(0);
    page->layoutIfNeeded();
    const QImage shot = keep(page, "equipment-list-page");
    ASSERT_FALSE(shot.isNull());

    // Between the side inset and the first item, and between items: the page's B5.
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, 10, 60), key("B5"))) << "the side inset";
    auto *first = dynamic_cast<EquipmentListCell *>(page->cellForItem(ui::IndexPath::forItem(0, 0)));
    auto *second = dynamic_cast<EquipmentListCell *>(page->cellForItem(ui::IndexPath::forItem(1, 0)));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The midpoint is taken from the laid-out frames, so the check does not depend on how wide the
    // gap turns out.
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, (first->frame().maxX() + second->frame().minX()) / 2, 60), key("B5")))
        << "the gap between items";
    for (EquipmentListCell *cell : {first, second}) {
        const ui::Rect f = cell->frame();
        // The frame picture's stroke along the icon's left edge.
        EXPECT_GT(count(shot, ui::Rect(f.minX(), f.minY() + 10, 3, f.width() - 20), pick("#b5b5bf", "#5d5e66")), 20)
            << "the item frame";
        // The label's frame is relative to its cell while the shot is of the whole page, so the
        // cell's origin is added; the coin below is treated the same way.
        const ui::Rect name = cell->euipName()->frame();
        EXPECT_GT(count(shot, ui::Rect(f.minX() + name.x(), f.minY() + name.y(), name.width(), name.height()),
                        key("T6"), 40),
                  8)
            << "the name's ink";
        const ui::Rect coin = cell->gold()->frame();
        EXPECT_GT(count(shot, ui::Rect(f.minX() + coin.x(), f.minY() + coin.y(), coin.width(), coin.height()),
                        pick("#f2b632", "#c99a2e"), 20),
                  20)
            << "the coin";
    }
}

TEST_P(EquipmentShotTest, TheDetailsRelatedGridAndHeader)
{
    openWith(new ui::ViewController());
    auto *detail = new EquipmentDetailVC();
    // The first list of ids names the five related items, which is where the five buttons expected
    // below come from.
    auto record = equipmenttest::item("9001", "1", "900", "寒光长剑", "1101,1102,1103,1104,1201", "1104");
    detail->setData(record);
    navigation->pushViewController(detail, false);
    settle();
    toTheme();
    ui::TableView *table = detail->tableView();
    table->layoutIfNeeded();
    // The related grid is the first row of the table's second section. The table was laid out just
    // before so that the row has a cell.
    auto *cell = dynamic_cast<EquipmentRelationshipCell *>(table->cellForRow(ui::IndexPath::forRow(0, 1)));
    ASSERT_NE(cell, nullptr);
    const QImage grid = keep(cell, "equipment-related-grid");
    ASSERT_FALSE(grid.isNull());
    const auto buttons = ui::test::findViewsOfType<EquipmentButton>(cell->contentView());
    // Asserted because the lines below index up to button 4.
    ASSERT_EQ(buttons.size(), 5u);
    EXPECT_TRUE(widgetshots::drawnAs(at(grid, 5, 30), key("B5"))) << "the side margin";
    EXPECT_TRUE(widgetshots::drawnAs(at(grid, (buttons.at(0)->frame().maxX() + buttons.at(1)->frame().minX()) / 2, 30),
                                     key("B5")))
        << "between two items";
    // A quarter point above the edge falls in the last row of pixels: for a cell 100 points high,
    // 99.75 * 2 is cut to 199, the last of 200 rows. The line is thin, so a position further up
    // could miss it.
    EXPECT_TRUE(widgetshots::drawnAs(at(grid, 200, cell->bounds().height() - 0.25), key("L2"), 12))
        << "the line along the bottom";
    // The first and the last button are enough to cover both ends of the grid.
    for (EquipmentButton *b : {buttons.at(0), buttons.at(4)}) {
        const ui::Rect f = b->frame();
        // Only a 3-point strip along the left edge is searched, so similar greys elsewhere in the
        // icon do not count.
        EXPECT_GT(count(grid, ui::Rect(f.minX(), f.minY() + 10, 3, 40), pick("#b5b5bf", "#5d5e66")), 20)
            << "the item frame";
        const ui::Rect name = b->equipName()->frame();
        EXPECT_GT(count(grid, ui::Rect(f.minX() + name.x(), f.minY() + name.y(), name.width(), name.height()),
                        key("T6"), 40),
                  8)
            << "the name's ink";
    }

    // The section header's title in T3 on B5, and the header picture behind the item's name.
    ui::View *header = table->headerViewForSection(1);
    ASSERT_NE(header, nullptr);
    const QImage headerShot = keep(header, "equipment-section-header");
    EXPECT_TRUE(widgetshots::drawnAs(at(headerShot, 200, 19), key("B5"))) << "the header's background";
    EXPECT_GT(count(headerShot, ui::Rect(11, 9, 100, 20), key("T3"), 40), 8) << "基础装备 in T3";

    const QImage page = keep(detail->view(), "equipment-detail");
    // The point lies near the top right corner, away from the icon, the name and the coin, so the
    // picture's own colour is read.
    EXPECT_TRUE(widgetshots::drawnAs(at(page, 370, 2), pick("#3a3f4b", "#15171c"), 10))
        << "the header picture's top";
    const ui::Rect name = detail->equipmentName()->frame();
    // Text is counted with a wider tolerance, since smoothing blends the edges of the strokes with
    // the background, and a few pixels close to the full colour are enough.
    EXPECT_GT(count(page, name, key("ST2"), 40), 8) << "the name in ST2";
    const ui::Rect coin = detail->priceImage()->frame();
    EXPECT_GT(count(page, coin, pick("#f2b632", "#c99a2e"), 20), 20) << "the coin";
    const ui::Rect icon = detail->equipmentImage()->frame();
    EXPECT_GT(count(page, ui::Rect(icon.minX(), icon.minY() + 10, 3, 40), pick("#b5b5bf", "#5d5e66")), 20)
        << "the icon's frame";
}
