// The equipment page in the day and the night theme, saved and read back;
// pixels are checked on the page, a section, its title picture, a framed
// item, the inscription row's title and an inscription tile.
#include "HeroEquipmentFixture.h"

#include "herodb/HeroEquipmentInfoVC.h"
#include "herodb/LegendEquipitem.h"
#include "inscription/InscriptionItem.h"

#include "../widgets/ThemeShotFixture.h"

#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/Rendering.h"
#include "ui/testing/ViewFinder.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Pixels per point in the rendered pictures. Checks are written in page points and multiplied by
// this when a pixel is read.
constexpr double kHeroEquipShotScale = 2;

// Builds on the theme fixture, not the pack fixture, so it starts the pack itself and resets the
// shared model data after each test. The helpers turn a view's place on the page into pixels of
// the rendered picture: inPage() gives the rectangle in points, at() reads a single pixel, and
// count() counts the pixels near a colour.
class HeroEquipmentShotTest : public ThemeShotFixture {
protected:
    void SetUp() override
    {
        ThemeShotFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(heroequipment::startPack());
    }
    void TearDown() override
    {
        ThemeShotFixture::TearDown();
        ModelDataManager::resetSharedManagerForTests();
    }
    // The view's frame in the page's coordinates.
    static ui::Rect inPage(ui::View *view, ui::View *page)
    {
        const ui::Point origin = view->convertPointToView(ui::Point(), page);
        return ui::Rect(origin.x, origin.y, view->bounds().width(), view->bounds().height());
    }
    QColor at(const QImage &shot, double x, double y) const
    {
        // The cast drops the fraction, which picks the pixel that contains the point. For a tile
        // ending at 128.33 points, a point 0.25 inside lies at 128.08; doubled that is 256.17, so
        // pixel 256 is read, the last column the tile touches.
        return shot.pixelColor(int(x * kHeroEquipShotScale), int(y * kHeroEquipShotScale));
    }
    // The area is in points but the result is in pixels: 10 by 12 points hold 20 by 24, or 480,
    // pixels. The tolerance takes in blended edges, and thin text needs a wider one than flat
    // pictures.
    int count(const QImage &shot, const ui::Rect &area, const QColor &wanted, int tolerance = 30)
    {
        return widgetshots::countPixels(shot, area, kHeroEquipShotScale, [&](const QColor &c) {
            return widgetshots::isDrawnAs(c, wanted, tolerance);
        });
    }
};

} // namespace

// Every TEST_P of the suite runs once by day and once by night, and night() tells the test which
// of the two it was started with.
INSTANTIATE_TEST_SUITE_P(Themes, HeroEquipmentShotTest,
                         ::testing::Values(int(KXThemeTypeDay), int(KXThemeTypeNight)), widgetshots::themeName);

TEST_P(HeroEquipmentShotTest, TheEquipmentPage)
{
    auto hero = std::make_shared<HeroInfoData>();
    hero->fw_base_equip_list = QStringLiteral("1,2,3");
    // Four pieces keep the ahead section's second middle row. The behind list has only two, so its
    // fourth button must be hidden, which is checked further down.
    hero->fw_middle_equip_list = QStringLiteral("4,5,6,7");
    hero->aw_base_equip_list = QStringLiteral("2,3");
    hero->aw_middle_equip_list = QStringLiteral("1,2");
    hero->best_equips_1_name = QStringLiteral("强攻");
    hero->best_equips_1_eqId = QStringLiteral("1,2,3,4,5,6");
    hero->pop_inscription_four = QStringLiteral("401,402,403");
    hero->pop_inscription_five = QStringLiteral("501,502,");
    auto *page = new HeroEquipmentInfoVC();
    page->setData(hero);
    ui::View *pageView = page->view();
    // The render covers just this frame, so whatever is sampled has to lie within 375 by 667
    // points.
    pageView->setFrame(ui::Rect(0, 0, 375, 667));
    window->addSubview(pageView);
    window->layoutIfNeeded();
    ui::Button *framed = page->fwPreEquip().first();
    // Every picture in (or given up) before the picture is taken.
    ui::test::runUntil([&] { return !framed->image(ui::ControlStateNormal).isNull(); }, 5000);
    // The condition is never true, so this runs the event loop for the full 300 ms and gives the
    // other pictures time to arrive. If the framed picture is missing after all, the red and blue
    // count below fails.
    ui::test::runUntil([] { return false; }, 300);
    const QImage shot = keep(ui::test::render(pageView, kHeroEquipShotScale), "hero-equipment-page");
    ASSERT_FALSE(shot.isNull());

    const ui::Rect ahead = inPage(page->shunfengContainer(), pageView);
    const ui::Rect behind = inPage(page->nifengContainer(), pageView);
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, 4, ahead.minY() + 20), color("B5"), 1)) << "the page in B5";
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, ahead.maxX() - 4, ahead.maxY() - 4), color("S3"), 1))
        << "the ahead section in S3";
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, behind.maxX() - 4, behind.minY() + 4), color("S3"), 1));
    // Half a point inside the section's top right corner, which is within its frame but outside
    // the rounding. The tolerance is 40 here, against 1 on flat areas, because the curve's edge is
    // smoothed.
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, ahead.maxX() - 0.5, ahead.minY() + 0.5), color("B5"), 40))
        << "a rounded corner shows the page";
    // The title pictures differ by theme, so the expected colour is chosen by theme as well.
    const QColor aheadGreen = night() ? QColor("#2f8050") : QColor("#3fae6a");
    EXPECT_GT(count(shot, inPage(page->shunfengImage(), pageView), aheadGreen), 200) << "顺风's picture";
    const QColor accent = night() ? QColor("#e0673a") : QColor("#d74d1e");
    EXPECT_GT(count(shot, inPage(page->nifengImage(), pageView), accent), 200) << "逆风's picture";
    // halves.png: a red left and a blue right half, in the framed button.
    const ui::Rect button = inPage(framed, pageView);
    EXPECT_GT(count(shot, button, QColor(255, 0, 0), 60) + count(shot, button, QColor(0, 0, 255), 60), 400)
        << "the item's picture in its button";
    EXPECT_TRUE(page->awMiddleEquips().at(3)->isHidden());

    InscriptionItem *tile = ui::test::findViewOfType<InscriptionItem>(page->inscriptionsView());
    ASSERT_NE(tile, nullptr);
    const ui::Rect tileRect = inPage(tile, pageView);
    // Fatal, because a point below the frame has no pixel in the picture and the colour checks on
    // the tile would say nothing.
    ASSERT_LT(tileRect.maxY(), 667) << "the first row is on the page";
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, tileRect.maxX() - 3, tileRect.maxY() - 3), color("S2"), 1))
        << "the tile in S2, without its grid lines";
    // The tile's last pixel column (its edge falls between pixels): no L2 line.
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, tileRect.maxX() - 0.25, tileRect.maxY() - 3), color("S2"), 5));
    // The tile's parent is its row, and the row's first subview is its title.
    ui::View *title = tile->superview()->subviews().front();
    const ui::Rect titleRect = inPage(title, pageView);
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, titleRect.maxX() - 3, titleRect.minY() + 12), color("S3"), 1))
        << "the row's title in S3";
    // A box of 10 by 12 points around the mark, left of the text. More than 40 of its 480 pixels
    // must be in the accent colour.
    EXPECT_GT(count(shot, ui::Rect(titleRect.minX() + 15, titleRect.minY() + 6, 10, 12), accent), 40)
        << "the 铭文推荐 mark";
    // Starts at 28 points, clear of the mark. Little of a glyph has the pure text colour, hence
    // the wide tolerance and the low count.
    EXPECT_GT(count(shot, ui::Rect(titleRect.minX() + 28, titleRect.minY(), 80, 24), color("T5"), 60), 30)
        << "the title's text in T5";
    LegendEquipitem *block = ui::test::findViewOfType<LegendEquipitem>(page->legendEpView());
    ASSERT_NE(block, nullptr);
    const ui::Rect strip = inPage(block->containerView(), pageView);
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, strip.maxX() - 4, strip.maxY() - 4), color("S3"), 1))
        << "the best build's strip in S3";

    // A switch while the page shows: its keys and named pictures follow.
    manager->switchToTheme(night() ? KXThemeTypeDay : KXThemeTypeNight);
    // The rectangles measured before the switch are used again below, so a theme switch may change
    // colours and pictures but must not move anything.
    window->layoutIfNeeded();
    const QImage switched = ui::test::render(pageView, kHeroEquipShotScale);
    // night() still reports the theme the test started with, so the theme now shown is its
    // opposite. For the same reason the expected colours are looked up with tableColor() and an
    // explicit theme.
    const bool nowNight = !night();
    EXPECT_TRUE(widgetshots::drawnAs(at(switched, 4, ahead.minY() + 20), tableColor(nowNight, "B5"), 1));
    EXPECT_TRUE(widgetshots::drawnAs(at(switched, ahead.maxX() - 4, ahead.maxY() - 4), tableColor(nowNight, "S3"), 1));
    EXPECT_TRUE(
        widgetshots::drawnAs(at(switched, tileRect.maxX() - 3, tileRect.maxY() - 3), tableColor(nowNight, "S2"), 1));
    EXPECT_TRUE(
        widgetshots::drawnAs(at(switched, strip.maxX() - 4, strip.maxY() - 4), tableColor(nowNight, "S3"), 1));
    EXPECT_GT(count(switched, inPage(page->shunfengImage(), pageView), nowNight ? QColor("#2f8050") : QColor("#3fae6a")),
              200)
        << "顺风's picture of the other theme";
}
