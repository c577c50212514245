// A hero cell with two price lines and the filter bar with its type panel
// open, in the day and the night theme, saved and read back; pixels are
// checked on the cell's background, the name's ink, the bar's buttons, the
// pre-selected option and the dimming cover.

#include "herodb/model/HeroInfoData.h"
#include "herodb/HeroListCell.h"
#include "herodb/JVSelector.h"
#include "herodb/model/ModelDataManager.h"
#include "herodb/model/VeskoFeedListData.h"
#include "herodb/VeskoRecommendCell.h"

#include "core/kxplaceholder.h"
#include "support/DevServer.h"

#include "../widgets/ThemeShotFixture.h"

#include "layout/Constraints.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/Rendering.h"
#include "ui/testing/TouchInput.h"
#include "ui/text/Label.h"

#include <QColor>
#include <QImage>
#include <QStringList>
#include <QVariantMap>

#include <cstdlib>

#include <gtest/gtest.h>

#include <any>
#include <memory>

namespace {

// Each test puts a view into the themed window, lays it out, renders it at scale 2, passes the
// image through keep and then judges single pixels or counts of them. Layout has to come before
// the render and before any frame is read, because the frames say where to look in the image.
// Frames are in points: count takes them as they are together with the scale, while positions
// given to pixelColor are doubled by hand. Colours fetched by key go through the theme fixture,
// whereas the hex colours are the same for both themes.
constexpr double kHeroDbCellsShotScale = 2;

class HeroDbCellsShotTest : public ThemeShotFixture {
protected:
    // The hero type map set by a test lives in the shared manager, so it is dropped here before
    // the window goes; otherwise it would still be there for the next test.
    void TearDown() override
    {
        ModelDataManager::resetSharedManagerForTests();
        ThemeShotFixture::TearDown();
    }
    // The area is in points and must be in the coordinates of the view that was rendered, so a
    // frame from a nested view has to be shifted first. The tolerance goes straight to isDrawnAs:
    // a smaller one leaves out more of the blended edge pixels of text and pictures.
    int count(const QImage &shot, const ui::Rect &area, const QColor &wanted, int tolerance = 40)
    {
        return widgetshots::countPixels(shot, area, kHeroDbCellsShotScale, [&](const QColor &c) {
            return widgetshots::isDrawnAs(c, wanted, tolerance);
        });
    }
};

} // namespace

// Runs every test of the suite once per theme. The enumerators are cast to int because that is the
// parameter type GetParam hands back, and themeName turns it into the suffix of the test's name.
INSTANTIATE_TEST_SUITE_P(Themes, HeroDbCellsShotTest, ::testing::Values(int(KXThemeTypeDay), int(KXThemeTypeNight)),
                         widgetshots::themeName);

TEST_P(HeroDbCellsShotTest, AHeroCellWithGoldAndCoupons)
{
    ModelDataManager::resetSharedManagerForTests();
    // With an empty type map, herotype "3" has no record, so the cell has no type icon to load and
    // the shot doesn't wait on a picture.
    ModelDataManager::shareManager().setAllHeroTypes(ModelDataManager::HeroTypeMap{});
    auto hero = std::make_shared<HeroInfoData>();
    hero->name = QStringLiteral("程咬金");
    hero->herotype = QStringLiteral("3");
    hero->price_gold = QStringLiteral("8888");
    // "0" means that this price does not exist. Gold therefore takes the first line and the
    // coupons move up to the second.
    hero->price_diamond = QStringLiteral("0");
    hero->price_countout = QStringLiteral("388");
    auto *cell = new HeroListCell();
    window->addSubview(cell);
    cell->setData(hero, QStringLiteral("全部"));
    window->layoutIfNeeded();
    const QImage shot = keep(ui::test::render(cell, kHeroDbCellsShotScale), "hero-list-cell");
    ASSERT_FALSE(shot.isNull());
    // The image is twice the cell's size, so this is the point (1, 96), close to the lower left
    // corner of a cell 97 points high.
    EXPECT_TRUE(widgetshots::drawnAs(shot.pixelColor(2, int(96 * 2)), color("B5"))) << "the cell in B5";
    // Glyph edges are blended with the background, so the test asks for more than 20 matching
    // pixels in the label's frame and not for one exact pixel.
    EXPECT_GT(count(shot, cell->heroName()->frame(), color("T6"), 30), 20) << "the name in T6";
    EXPECT_GT(count(shot, cell->goldImage()->frame(), QColor("#f2b632"), 30), 20) << "the gold picture";
    // diamondImage is the picture of the second line whatever the currency; here it has to show
    // the coupon's.
    EXPECT_GT(count(shot, cell->diamondImage()->frame(), QColor("#e0574a"), 30), 20) << "the coupon picture";
}

TEST_P(HeroDbCellsShotTest, TheFilterBarWithTheTypePanelOpen)
{
    // The page is much taller than the bar because the open panel and the cover are placed on the
    // bar's superview. Rendering the page therefore gets all three into one shot.
    auto *page = new ui::View(ui::Rect(0, 0, 375, 300));
    window->addSubview(page);
    auto *bar = JVSelector::initWithArray(QVariantList{
        QVariantMap{{"类型", QStringList{"全部", "坦克", "战士", "刺客", "法师"}}},
        QVariantMap{{"排序", QStringList{"上架时间", "金币", "钻石", "点券"}}},
    });
    page->addSubview(bar);
    ui::constraints::make(bar, [&](ui::ConstraintMaker &make) {
        make.top().leading().trailing().equalTo(page);
    });
    window->layoutIfNeeded();
    // The tap needs the button's frame from the layout above, and the panel it opens needs the
    // layout below before its options have frames.
    ui::test::tap(bar->allParrentBtns().front());
    window->layoutIfNeeded();
    ASSERT_EQ(bar->optionButtons().size(), 5u);
    const QImage shot = keep(ui::test::render(page, kHeroDbCellsShotScale), "jv-selector-open");
    ASSERT_FALSE(shot.isNull());
    // These frames are relative to the bar, which sits at the page's origin, so they hold for the
    // shot too. The second group starts at 187.75: adding 4 gives 191.75, cut to 191 and doubled
    // to pixel 382.
    const ui::Rect open = bar->allParrentBtns().front()->frame();
    const ui::Rect closed = bar->allParrentBtns().back()->frame();
    EXPECT_TRUE(widgetshots::drawnAs(shot.pixelColor(int(open.minX() + 4) * 2, 4), color("S3"))) << "open group";
    EXPECT_TRUE(widgetshots::drawnAs(shot.pixelColor(int(closed.minX() + 4) * 2, 4), color("S2"))) << "other group";
    // Option frames are relative to the panel, which begins under the 35.5-point bar. An option at
    // y 10 is thus found at 45.5 on the page.
    const ui::Rect chosen = bar->optionButtons().front()->frame();
    EXPECT_GT(count(shot, ui::Rect(chosen.minX(), 35.5 + chosen.minY(), chosen.width(), chosen.height()),
                    QColor("#2669bf"), 30),
              40)
        << "the pre-selected 全部 with its border";
    // Four points inside the option's corner, clear of its title: x 100.5 becomes pixel 208, and y
    // 35.5 + 10 + 4 = 49.5 becomes pixel 98.
    const ui::Rect second = bar->optionButtons().at(1)->frame();
    EXPECT_TRUE(widgetshots::drawnAs(
        shot.pixelColor(int(second.minX() + 4) * 2, int(35.5 + second.minY() + 4) * 2), QColor("#dfe0e1")))
        << "an option not chosen";
    // The page has no background of its own: the cover shows as B14 with its own opacity.
    const QColor cover = shot.pixelColor(4, 295 * 2);
    const QColor coverKey = color("B14");
    // Colour and opacity are compared apart, since the pixel is still translucent in the shot.
    // Alpha may be off by up to 3 to allow for rounding.
    EXPECT_TRUE(widgetshots::drawnAs(QColor(cover.red(), cover.green(), cover.blue()), coverKey, 10)
                && std::abs(cover.alpha() - coverKey.alpha()) <= 3)
        << "the cover: " << cover.name(QColor::HexArgb).toStdString();
}

TEST_P(HeroDbCellsShotTest, ACellForEachPriceCase)
{
    ModelDataManager::resetSharedManagerForTests();
    ModelDataManager::shareManager().setAllHeroTypes(ModelDataManager::HeroTypeMap{});
    const QColor goldInk("#f2b632");
    const QColor diamondInk("#4fa3ec");
    const QColor couponInk("#e0574a");
    const struct {
        const char *name;
        const char *gold, *diamond, *coupon, *text;
        QColor line1, line2; // invalid: the line is hidden
        bool word;
    } cases[] = {
        {"price-text", "18888", "588", "0", "限时免费", {}, {}, true},
        {"gold-and-diamonds", "13888", "588", "0", "", goldInk, diamondInk, false},
        {"gold-and-coupons", "8888", "0", "388", "", goldInk, couponInk, false},
        {"all-three", "18888", "688", "588", "", goldInk, couponInk, false},
        {"coupons-alone", "0", "0", "588", "", couponInk, {}, false},
        {"no-price", "0", "0", "0", "", {}, {}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto hero = std::make_shared<HeroInfoData>();
        hero->name = QStringLiteral("貂蝉");
        hero->herotype = QStringLiteral("2");
        hero->price_gold = c.gold;
        hero->price_diamond = c.diamond;
        hero->price_countout = c.coupon;
        hero->price_text = c.text;
        // A new cell for every case, so that nothing drawn can stem from the case before.
        auto *cell = new HeroListCell();
        window->addSubview(cell);
        cell->setData(hero, QStringLiteral("全部"));
        window->layoutIfNeeded();
        const QImage shot = keep(ui::test::render(cell, kHeroDbCellsShotScale), QStringLiteral("hero-list-cell-") + c.name);
        ASSERT_FALSE(shot.isNull());
        EXPECT_TRUE(widgetshots::drawnAs(shot.pixelColor(2, int(96 * 2)), color("B5"))) << "the cell in B5";
        EXPECT_GT(count(shot, cell->heroName()->frame(), color("T6"), 30), 20) << "the name in T6";
        // Adds up all three inks, so a line meant to be hidden fails on any currency's picture,
        // not just on the likeliest one.
        const auto anyCurrency = [&](const ui::Rect &area) {
            return count(shot, area, goldInk, 30) + count(shot, area, diamondInk, 30) + count(shot, area, couponInk, 30);
        };
        // The first element spells out std::pair so that the list's type can be deduced; the
        // second is then converted to it. An invalid ink selects the check for a hidden line.
        for (const auto &[picture, ink] : {std::pair{cell->goldImage(), c.line1}, {cell->diamondImage(), c.line2}}) {
            if (ink.isValid())
                EXPECT_GT(count(shot, picture->frame(), ink, 30), 20) << "the line's currency";
            else
                EXPECT_EQ(anyCurrency(picture->frame()), 0) << "a hidden line draws nothing";
        }
        // Only two cases are checked here: price-text must show the grey word, and no-price must
        // show none of it. The other four have a first line that crosses the same area.
        if (c.word)
            EXPECT_GT(count(shot, cell->word()->frame(), QColor("#888888"), 40), 10) << "the price text";
        else if (!c.line1.isValid()) // the price lines share the text's band, so only an empty cell shows none
            EXPECT_EQ(count(shot, cell->word()->frame(), QColor("#888888"), 20), 0) << "nothing under the name";
        cell->removeFromSuperview();
    }
}

TEST_P(HeroDbCellsShotTest, AVideoStrategyRowWithItsCoverAndPlayMark)
{
    auto *cell = new VeskoRecommendCell("VeskoRecommendCell");
    window->addSubview(cell);
    // The theme number in the query gives the two theme runs different picture addresses.
    const QString cover = testsupport::DevServer::shared().baseUrl() + "/files/images/green.jpg?shot=" +
                          QString::number(GetParam());
    cell->setData(std::any(VeskoFeedListData::createWithDictionary(
        QVariantMap{{"title", "团战视频：河道争夺"}, {"publish_time", "1500000000"}, {"comment_count", "12"},
                    {"good_count", "3"}, {"media_type", "2"}, {"cover_image_url", cover}})));
    const ui::Image placeholder = kxplaceholder::imageWithType(5);
    // Loading is asynchronous, so the wait ends at the first image that differs from the
    // placeholder, or fails after 5 seconds.
    ASSERT_TRUE(ui::test::runUntil([&] { return cell->recommendImage()->image() != placeholder; }, 5000));
    // The play mark is awaited on its own, because a shot taken as soon as the cover arrives might
    // not have it yet.
    ASSERT_TRUE(ui::test::runUntil([&] { return !cell->videoImage()->isHidden(); }, 2000));
    window->layoutIfNeeded();
    const QImage shot = keep(ui::test::render(cell, kHeroDbCellsShotScale), "vesko-recommend-cell-video");
    ASSERT_FALSE(shot.isNull());
    const ui::Rect picture = cell->recommendImage()->frame();
    const QColor corner = shot.pixelColor(int((picture.minX() + 3) * 2), int((picture.minY() + 3) * 2));
    // Beside the mark's white triangle, inside its half-black disc.
    const QColor centre = shot.pixelColor(int((picture.center().x - 7) * 2), int(picture.center().y * 2));
    // JPEG compression shifts colours a little, so green only has to lead the other two channels
    // by more than 40.
    EXPECT_GT(corner.green(), corner.red() + 40) << "the green cover, " << corner.name().toStdString();
    EXPECT_GT(corner.green(), corner.blue() + 40) << corner.name().toStdString();
    // Half black over a green of 128 leaves about 64, well under the limit of 96; without the mark
    // the two samples would be nearly equal.
    EXPECT_LT(centre.green(), corner.green() * 0.75) << "the half-black play mark over the cover's centre, "
                                                     << centre.name().toStdString();
    EXPECT_GT(count(shot, cell->titleLbl()->frame(), color("T3"), 30), 20) << "the title in T3";
}
