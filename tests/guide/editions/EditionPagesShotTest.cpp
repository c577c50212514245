// The other editions' pages and the level emulator at 375 x 667 in the day
// and the night theme, saved and read back: the tab pictures of the selected
// and the other segments, the arrows of an expanded and a collapsed dungeon,
// the equipment bar with its magnifier and framed items, and the emulator's
// values, each in its theme's colours.
#include "EditionPageFixture.h"

#include "../../widgets/ThemeShotFixture.h"

#include "guide/editions/EditionSegmentItem.h"
#include "guide/editions/VZChapterListVC.h"
#include "guide/editions/VZDungeonsListCell.h"
#include "guide/editions/VZDungeonsListVC.h"
#include "guide/editions/VZEquipsListCell.h"
#include "guide/editions/VZEquipsListVC.h"
#include "guide/emulator/LevelEmulatorView.h"
#include "guide/emulator/PropertyValueView.h"
#include "guide/emulator/singelPropertyView.h"

#include "core/BaseLabel.h"
#include "core/KXModelTableViewController.h"
#include "ui/testing/Rendering.h"
#include "ui/testing/TouchInput.h"
#include "widgets/KXScrollSegment.h"

namespace {

// Opens three edition pages and builds a level emulator in the day and the night theme, renders
// them at this scale and reads colours back from the picture. Layout is in points, so at() and
// pixelsLike() apply the scale to reach pixels, and inPage() first brings a view's rectangle into
// the rendered view's coordinates. Flat areas are compared at a single point, while text and
// arrows are checked by counting pixels near a colour. The tap on a dungeon row comes before the
// render, since a picture already taken does not follow later changes.
constexpr double kEditionShotScale = 2;

class EditionPagesShotTest : public EditionPages<ThemeShotFixture> {
protected:
    static QColor at(const QImage &shot, const ui::Point &p)
    {
        // The casts cut off the fraction: an x of 4.25 becomes 8.5 and then pixel 8.
        return shot.pixelColor(int(p.x * kEditionShotScale), int(p.y * kEditionShotScale));
    }
    // The pictures' own colours, as the manifest draws them by theme.
    QColor accent() const { return night() ? QColor("#e0673a") : QColor("#d74d1e"); }
    QColor plainTab() const { return night() ? QColor("#2a2b30") : QColor("#f4f4f6"); }
    QColor arrowGrey() const { return night() ? QColor("#6b6f78") : QColor("#8a8f99"); }
    QColor magnifier() const { return night() ? QColor("#a9abb3") : QColor("#8a8f99"); }
    // Smoothed edges of letters and arrows blend with what lies behind them, so checks for a drawn
    // shape ask for a minimum count. Text gets a tolerance of 40 or 60 in place of the default 24.
    int pixelsLike(const QImage &shot, const ui::Rect &area, const QColor &wanted, int tolerance = 24) const
    {
        return widgetshots::countPixels(shot, area, kEditionShotScale,
                                        [&](const QColor &c) { return widgetshots::isDrawnAs(c, wanted, tolerance); });
    }
    static ui::Rect inPage(ui::View *view, ui::View *page)
    {
        // The origin is converted but the size is taken from the bounds as it is, so the result
        // fits views that are moved, not scaled or turned.
        return ui::Rect(view->convertPointToView(ui::Point(), page), view->bounds().size);
    }
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Themes, EditionPagesShotTest, ::testing::Values(int(KXThemeTypeDay), int(KXThemeTypeNight)),
                         widgetshots::themeName);

TEST_P(EditionPagesShotTest, TheChapterPageShowsItsSelectedTabInTheAccent)
{
    auto *page = openPage<VZChapterListVC>("30", "12", "章节");
    ASSERT_NE(page, nullptr);
    const QImage shot = keep(ui::test::render(page->view(), kEditionShotScale), "chapter-list");
    ASSERT_FALSE(shot.isNull());
    const auto &items = page->segment()->btnsArray();
    ASSERT_EQ(items.size(), 3u);
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        // Above the title, inside the tab picture.
        const QColor face = at(shot, items[i]->convertPointToView(ui::Point(38, 14), page->view()));
        // The first tab is the one selected when the page opens, so it alone should show the
        // accent.
        EXPECT_TRUE(widgetshots::drawnAs(face, i == 0 ? accent() : plainTab(), 8));
        const ui::Rect title = inPage(items[i]->viewWithTag(EditionSegmentItem::LabelTag), page->view());
        EXPECT_GT(pixelsLike(shot, title, i == 0 ? color("T13") : color("T12"), 40), 10) << "its title";
    }
    ui::TableView *table = page->tableController()->tableView();
    // rectForRow answers in the table's coordinates; the point five in from the row's corner has
    // to be converted to the page before the picture is read.
    const ui::Rect firstRow = table->rectForRow(ui::IndexPath::forRow(0, 0));
    const ui::Point rowPoint = table->convertPointToView(ui::Point(5, firstRow.minY() + 5), page->view());
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, rowPoint), color("B2"), 4)) << "the entry's row";
}

TEST_P(EditionPagesShotTest, TheDungeonPageShowsTheExpandedRowsLevelsAndArrow)
{
    auto *page = openPage<VZDungeonsListVC>("31", "21", "副本");
    ASSERT_NE(page, nullptr);
    // Here tableController() gives the table itself, while the chapter page's needs a further
    // tableView().
    ui::TableView *table = page->tableController();
    auto *second = qobject_cast<VZDungeonsListCell *>(table->cellForRow(ui::IndexPath::forRow(1, 0)));
    ASSERT_NE(second, nullptr);
    // Tapping the second row expands it and leaves the first collapsed, so one picture holds both
    // arrows.
    ui::test::tap(second, ui::Point(100, 20));
    table->layoutIfNeeded();
    const QImage shot = keep(ui::test::render(page->view(), kEditionShotScale), "dungeon-list");
    ASSERT_FALSE(shot.isNull());
    auto *first = qobject_cast<VZDungeonsListCell *>(table->cellForRow(ui::IndexPath::forRow(0, 0)));
    // The cell is looked up again after the tap and the layout, so the test does not rely on the
    // earlier pointer still being this row's cell.
    second = qobject_cast<VZDungeonsListCell *>(table->cellForRow(ui::IndexPath::forRow(1, 0)));
    ASSERT_TRUE(first && second);
    const ui::Rect collapsedArrow = inPage(first->arrow(), page->view());
    const ui::Rect expandedArrow = inPage(second->arrow(), page->view());
    EXPECT_GT(pixelsLike(shot, collapsedArrow, arrowGrey()), 4) << "a collapsed row's arrow";
    // Without this, an accent arrow on the collapsed row could go unnoticed as long as a few grey
    // pixels were found too.
    EXPECT_EQ(pixelsLike(shot, collapsedArrow, accent()), 0);
    EXPECT_GT(pixelsLike(shot, expandedArrow, accent()), 4) << "the expanded row's arrow";
    int shownButtons = 0;
    for (ui::Button *button : second->dataArray()) {
        const ui::Rect face = inPage(button, page->view());
        // The picture decides whether a button counts, not its hidden state: the pixel 3 points in
        // from its corner must have the B2 face colour.
        const bool drawn = widgetshots::isDrawnAs(at(shot, ui::Point(face.minX() + 3, face.minY() + 3)), color("B2"), 4);
        shownButtons += drawn ? 1 : 0;
    }
    EXPECT_EQ(shownButtons, 6) << "eight levels, six buttons";
    const ui::Rect panel = inPage(second->backView(), page->view());
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, ui::Point(panel.minX() + 4, panel.minY() + 4)), color("B3"), 4))
        << "the level panel";
}

TEST_P(EditionPagesShotTest, TheEquipmentPageShowsItsBarAndFramedItems)
{
    auto *page = openPage<VZEquipsListVC>("32", "22", "装备图鉴");
    ASSERT_NE(page, nullptr);
    const QImage shot = keep(ui::test::render(page->view(), kEditionShotScale), "equipment-list");
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, ui::Point(4, 4)), color("B15"), 4)) << "the bar";
    EXPECT_GT(pixelsLike(shot, inPage(page->searchBTN(), page->view()), magnifier()), 8) << "the magnifier";
    EXPECT_GT(pixelsLike(shot, inPage(page->roleTypeBTN(), page->view()), color("T1"), 40), 10) << "the bar's title";
    page->tableView()->layoutIfNeeded();
    auto *row = qobject_cast<VZEquipsListCell *>(page->tableView()->cellForRow(ui::IndexPath::forRow(0, 0)));
    ASSERT_NE(row, nullptr);
    const ui::Rect item = inPage(row->contentsArray().at(0), page->view());
    // A quarter point is half a pixel at scale 2, which at() cuts off, so with the item's edge on
    // a whole pixel this reads the outermost column, where the thin frame is.
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, ui::Point(item.minX() + 0.25, item.midY())), color("L4"), 24))
        << "the item's frame";
    EXPECT_GT(pixelsLike(shot, inPage(row->contentsArray().at(0)->nameLbl(), page->view()), color("T6"), 40), 5)
        << "its name";
}

TEST_P(EditionPagesShotTest, TheLevelEmulatorShowsItsValues)
{
    // The expected values fit each base value plus 10 times the third number of its list: 120 + 10
    // * 7 = 190, 80 + 10 * 3 = 110 and 60 + 10 * 2 = 80.
    auto *emulator = LevelEmulatorView::LevelEmulatorWithLevelChooseWithWithLevelValueNow(
        10, 30, 3, {"力量", "敏捷", "智力"}, {"120", "80", "60"},
        {QVariantList{5, 6, 7, 8, 9}, QVariantList{1, 2, 3, 4, 5}, QVariantList{2, 2, 2, 2, 2}});
    window->addSubview(emulator);
    const QImage shot = keep(ui::test::render(emulator, kEditionShotScale), "level-emulator");
    ASSERT_FALSE(shot.isNull());
    // The emulator is 375 by 140 points, so at scale 2 the picture is 750 by 280 pixels.
    EXPECT_EQ(shot.size(), QSize(750, int(140 * kEditionShotScale)));
    const QStringList values{"190", "110", "80"};
    for (int i = 0; i < 3; ++i) {
        singelPropertyView *row = emulator->prView()->row(i);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->contentLabel()->text(), values[i]);
        const ui::Rect label = inPage(row->contentLabel(), emulator);
        // The colour is taken from the label itself, so this checks that the value is drawn in
        // either theme, not which colour it has.
        const QColor ink = row->contentLabel()->textColor();
        EXPECT_GT(pixelsLike(shot, label, ink, 60), 10) << "value " << i << " drawn";
    }
}
