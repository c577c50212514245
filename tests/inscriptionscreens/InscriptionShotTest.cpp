// The inscription screens in the day and the night theme, saved and read
// back: a filled page, the picker with the detail pop-up over it, the plan
// list in edit mode; the panels' frames are checked by their pixels.
#include "InscriptionFixture.h"

#include "inscription/HeroInscriptiionListCell.h"
#include "inscription/HeroInscriptionDetailView.h"
#include "inscription/HeroInscriptionSaveListVC.h"
#include "inscription/HeroInscriptionVC.h"
#include "inscription/HeroInscriptionsView.h"

#include "ui/HostWindow.h"
#include "ui/controls/Button.h"
#include "ui/table/TableView.h"
#include "ui/testing/Rendering.h"

#include <gtest/gtest.h>

namespace {

// Pixels per point in the saved pictures. Positions and areas below are in points and are
// multiplied by this when a picture is read.
constexpr double kInscriptionShotScale = 2;

// Runs each test once per theme, with the theme as the parameter. Colours named by a key come from
// the current theme; those of pictures are given as a day and night pair.
class InscriptionShotTest : public inscriptiontest::Screens<ThemeShotFixture> {
protected:
    // Takes a position in points and truncates to a pixel: 0.1 reads pixel 0 and 4 reads pixel 8.
    // The point must lie inside the picture.
    QColor at(const QImage &shot, double x, double y) const
    {
        return shot.pixelColor(int(x * kInscriptionShotScale), int(y * kInscriptionShotScale));
    }
    // Counts the pixels of an area, in points, that are close to a colour. Pictures and text have
    // blended edges, so the tests ask for a minimum count rather than an exact one.
    int count(const QImage &shot, const ui::Rect &area, const QColor &wanted, int tolerance = 24) const
    {
        return widgetshots::countPixels(shot, area, kInscriptionShotScale, [&](const QColor &c) {
            return widgetshots::isDrawnAs(c, wanted, tolerance);
        });
    }
    // For pictures of the whole host, where positions are those of the window.
    static ui::Rect inWindow(ui::View *view) { return view->convertRectToView(view->bounds(), nullptr); }
    // For pictures of one root view, where positions start at that root's corner. Only the origin
    // is converted; the size is the view's own.
    static ui::Rect in(ui::View *view, ui::View *root)
    {
        const ui::Point o = view->convertPointToView({}, root);
        return ui::Rect(o.x, o.y, view->bounds().width(), view->bounds().height());
    }
    QColor hex(const char *day, const char *night) const { return QColor(this->night() ? night : day); }
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Themes, InscriptionShotTest, ::testing::Values(int(KXThemeTypeDay), int(KXThemeTypeNight)),
                         widgetshots::themeName);

TEST_P(InscriptionShotTest, AFilledPage)
{
    auto *page = push(new HeroInscriptionVC());
    // The two calls differ in their first argument. After the one with 0 the fifth blue slot is
    // expected to be filled too, although the first button was passed; after the one with 1 the
    // fifth red slot is still expected to be empty.
    page->UpdataDataWithChoiceWay(0, inscriptiontest::record("101"), page->blueButtons().first(), page->blueButtons());
    page->UpdataDataWithChoiceWay(1, inscriptiontest::record("301"), page->redButtons().first(), page->redButtons());
    ui::View *root = page->view();
    const QImage shot = keep(ui::test::render(root, kInscriptionShotScale), "inscription-simulator");
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, 2, root->bounds().height() - 2), color("B2"), 2)) << "the bottom bar";
    const ui::Rect box = in(page->attributeContainerView(), root);
    // Six points in from the bottom right corner, to read the box's plain background rather than
    // its edge.
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, box.maxX() - 6, box.maxY() - 6), color("B2"), 2)) << "the sums' box";
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, 2, 4), hex("#2b3140", "#15171c"), 8)) << "铭文bg.jpg behind";
    const ui::Rect emptyGreen = in(page->greenButtons().at(4), root);
    EXPECT_GT(count(shot, emptyGreen, hex("#3fae6a", "#2f8050")), 60) << "an empty green slot: 铭文g";
    const ui::Rect emptyRed = in(page->redButtons().at(4), root);
    EXPECT_GT(count(shot, emptyRed, hex("#d74d1e", "#e0673a")), 60) << "an empty red slot: 铭文r";
    // Here no pixel at all may match, so the tolerance is a narrow 10: with the usual 24, a
    // similar blue in the inscription's picture could count as the empty slot's.
    EXPECT_EQ(count(shot, in(page->blueButtons().at(4), root), hex("#4fa3ec", "#3a7bb3"), 10), 0)
        << "a filled blue slot shows the inscription's picture, not 铭文b";
    // Thin glyphs are mostly blended with what is behind them, hence the wide tolerance of 60 and
    // the low minimum of 10 pixels.
    EXPECT_GT(count(shot, in(page->generalAttributeValueLabel(), root), color("T5"), 60), 10) << "the sums";
    EXPECT_GT(count(shot, in(page->resetButton(), root), color("B16"), 4), 200) << "reset enabled in B16";
}

TEST_P(InscriptionShotTest, ThePickerWithThePopUpOverIt)
{
    push(new HeroInscriptionVC());
    auto *picker = HeroInscriptionsView::showInscriptionsWithType("1", {});
    // Shown after the picker, so that it lies over it.
    auto *detail = HeroInscriptionDetailView::showDetailViewWithData(inscriptiontest::record("101"), {});
    window->layoutIfNeeded();
    // Both panels are on the window and not in the page's view, so the host is rendered instead of
    // a root view.
    const QImage shot = keep(ui::test::renderHost(&host, kInscriptionShotScale), "inscription-picker");
    ASSERT_FALSE(shot.isNull());
    const ui::Rect p = inWindow(picker);
    const ui::Rect d = inWindow(detail);
    // The tab bar's strip above the pop-up: the panel's own colour inside,
    // the dimmed page outside.
    // The host's picture has the night cover over everything.
    const auto onHost = [&](const QColor &c) { return night() ? widgetshots::mix(Qt::black, c, 0.5) : c; };
    // By day this is B2 itself; by night it is B2 mixed half and half with black, as the cover
    // leaves it.
    const QColor panel = onHost(color("B2"));
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, p.minX() + 3, p.minY() + 4), panel, 3)) << "inside the picker";
    EXPECT_FALSE(widgetshots::isDrawnAs(at(shot, p.minX() - 2, p.minY() + 4), panel, 6)) << "outside it";
    // The very first pixel of the corner. A square corner would show the panel's colour there.
    EXPECT_FALSE(widgetshots::isDrawnAs(at(shot, p.minX() + 0.1, p.minY() + 0.1), panel, 6))
        << "the picker's corners are rounded";
    // The pop-up: square on top, rounded at the bottom.
    const QColor popup = onHost(widgetshots::mix(color("B2"), color("S1"), 0.96));
    // Half a point at two pixels per point is one pixel in from each edge, close enough for even a
    // small rounding to uncover what is behind. The bottom corners are read at the same distance
    // and must fail where these pass.
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, d.minX() + 0.5, d.minY() + 0.5), popup, 10)) << "a square top corner";
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, d.maxX() - 0.5, d.minY() + 0.5), popup, 10));
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, d.midX(), d.maxY() - 0.5), popup, 10)) << "its bottom edge";
    EXPECT_FALSE(widgetshots::isDrawnAs(at(shot, d.minX() + 0.5, d.maxY() - 0.5), popup, 10)) << "a round one";
    EXPECT_FALSE(widgetshots::isDrawnAs(at(shot, d.maxX() - 0.5, d.maxY() - 0.5), popup, 10));
    EXPECT_GT(count(shot, inWindow(detail->single()), onHost(widgetshots::mix(color("B16"), color("S1"), 0.96)), 12),
              200)
        << "the choice buttons";
}

TEST_P(InscriptionShotTest, ThePlanListInEditMode)
{
    // The plans are stored before the list is created, so it has two rows to show: one with a
    // filled slot, one with the empty defaults.
    store().resaveAllDatasWithArray({inscriptiontest::plan("一", "50", {{"1", "101"}}, "101"),
                                     inscriptiontest::plan("二", "0")});
    auto *list = push(new HeroInscriptionSaveListVC());
    // Edit mode comes first: it uncovers the delete button, and the selection then turns on the
    // check marks that are counted below.
    list->editRow();
    list->selectAll();
    ui::View *root = list->view();
    // Editing and selecting change the rows after push has laid them out, so they are laid out
    // again before the picture is taken.
    root->layoutIfNeeded();
    const QImage shot = keep(ui::test::render(root, kInscriptionShotScale), "inscription-plans");
    ASSERT_FALSE(shot.isNull());
    auto *first = dynamic_cast<HeroInscriptiionListCell *>(list->tableView()->cellForRow({0, 0}));
    ASSERT_NE(first, nullptr);
    const ui::Rect rowRect = in(first, root);
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, rowRect.maxX() - 4, rowRect.minY() + 4), color("B2"), 2)) << "a row";
    // A quarter point up from the bottom edge hits the last pixel row: with the edge at 60, 59.75
    // * 2 = 119.5 truncates to 119, the last of 120 rows.
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, rowRect.maxX() - 4, rowRect.maxY() - 0.25), color("L1"), 6))
        << "its hairline";
    EXPECT_GT(count(shot, in(first->deleteButton(), root), hex("#d74d1e", "#e0673a")), 80) << "a check mark, on";
    EXPECT_GT(count(shot, in(list->deleteBtn(), root), color("BT1_normal"), 6), 300) << "delete, uncovered";
    EXPECT_GT(count(shot, in(list->selectedAllBtn(), root), color("BT1_selected"), 6), 300) << "select-all on";
}
