// The topic tiles: a tile's parts, its title, the topic a tap hands on (and
// none without a block), and the strip of two tiles fed from a topic list.
#include "community/BannerView.h"
#include "community/NewDynamicBannerView.h"

#include "../widgets/ThemeShotFixture.h"

#include "core/BaseLabel.h"
#include "core/kxviewlayout.h"

#include "ui/Screen.h"
#include "ui/Window.h"
#include "ui/controls/Button.h"
#include "ui/testing/TouchInput.h"
#include "ui/text/Font.h"

#include <gtest/gtest.h>

namespace {

// Pixels per point in the rendered picture; positions given in points are multiplied by it before
// a pixel is read, so x = 140 becomes pixel 280.
constexpr double kTileShotScale = 2;

std::shared_ptr<FeedDynamicTopicData> topic(const QString &id, const QString &title)
{
    auto record = std::make_shared<FeedDynamicTopicData>();
    record->id = id;
    record->title = title;
    return record;
}

class BannerViewTest : public ThemeShotFixture {
protected:
    // One layout unit, for sizes designed on a screen 375 points wide: 1 at that width and 1.104
    // at 414.
    double u() const { return ui::Screen::bounds().width() / 375; }
};

} // namespace

// Runs the tests below once per theme. The theme travels as an int, and themeName turns it into
// the suffix of the test's name.
INSTANTIATE_TEST_SUITE_P(Themes, BannerViewTest, ::testing::Values(int(KXThemeTypeDay), int(KXThemeTypeNight)),
                         widgetshots::themeName);

TEST_P(BannerViewTest, TileShowsTheTitleOnItsBandAndHandsItsTopicToTheBlock)
{
    auto *tile = new BannerView(ui::Rect(10, 10, 150, 61));
    window->addSubview(tile);
    EXPECT_EQ(tile->btn()->frame(), ui::Rect(0, 0, 150, 61));
    // The band is 20 units high and ends at the tile's lower edge. With a unit of 1 it runs from
    // 41 to 61.
    EXPECT_EQ(tile->band()->frame(), ui::Rect(0, 61 - 20 * u(), 150, 20 * u()));
    EXPECT_FALSE(tile->band()->isUserInteractionEnabled()) << "the band lets taps through to the picture";
    EXPECT_EQ(tile->name()->frame().x(), 10 * u());
    EXPECT_EQ(tile->name()->font(), ui::Font::systemFont(12));
    EXPECT_EQ(tile->name()->text(), "") << "empty until a topic comes";
    EXPECT_EQ(kxviewlayout::cornered(tile), 5);

    // Without a block a tap does nothing.
    ui::test::tap(tile);
    tile->setData(topic("41", "王者归来"));
    EXPECT_EQ(tile->name()->text(), "#王者归来#");
    std::vector<QString> tapped;
    tile->setClickBlock([&](const BannerView::Topic &t) { tapped.push_back(t ? t->id : QString("none")); });
    // The first point lies in the band and the second in the picture above it. Exactly two entries
    // are expected, so the tap made before the block was set isn't delivered late.
    ui::test::tap(tile, ui::Point(75, 55));
    ui::test::tap(tile, ui::Point(20, 10));
    EXPECT_EQ(tapped, std::vector<QString>({"41", "41"})) << "the band and the picture both tap the tile";

    const QImage shot = keep(ui::test::render(tile, kTileShotScale), "topic-tile");
    // The band darkens whatever lies under it by half.
    const QColor above = shot.pixelColor(int(140 * kTileShotScale), int(20 * kTileShotScale));
    // Read near the right end, away from where the title starts, and 5 units above the lower edge:
    // pixel (280, 112) with a unit of 1. The comparison takes the picture to have the same colour
    // here as at the point above the band.
    const QColor band = shot.pixelColor(int(140 * kTileShotScale), int((61 - 5 * u()) * kTileShotScale));
    // The margin of 3 covers rounding: with 200 above, the band may read from 97 to 103.
    EXPECT_NEAR(band.red(), above.red() / 2, 3);
    EXPECT_NEAR(band.green(), above.green() / 2, 3);
}

TEST_P(BannerViewTest, StripFeedsItsTwoTilesFromTheFirstTopics)
{
    const double w = ui::Screen::bounds().width();
    auto *strip = new NewDynamicBannerView(ui::Rect(0, 0, w, 61 * u()));
    window->addSubview(strip);
    ASSERT_NE(strip->tile(0), nullptr);
    ASSERT_NE(strip->tile(1), nullptr);
    EXPECT_EQ(strip->tile(0)->tag(), 1000);
    EXPECT_EQ(strip->tile(1)->tag(), 1001);
    // On a screen 375 wide a tile is 0.416 * 375 = 156 wide; the second starts at 163, which
    // leaves a gap of 7.
    EXPECT_EQ(strip->tile(0)->frame(), ui::Rect(0, 0, 0.416 * w, 61 * u()));
    EXPECT_EQ(strip->tile(1)->frame(), ui::Rect(163 * u(), 0, 0.416 * w, 61 * u()));

    strip->setDataArray({topic("1", "一")});
    EXPECT_EQ(strip->tile(0)->name()->text(), "#一#");
    EXPECT_EQ(strip->tile(1)->data(), nullptr) << "only as many tiles as topics";
    // A new list replaces the topics shown before, and topics past the second are left out.
    strip->setDataArray({topic("2", "二"), topic("3", "三"), topic("4", "四")});
    EXPECT_EQ(strip->tile(0)->data()->id, "2");
    EXPECT_EQ(strip->tile(1)->data()->id, "3");

    QStringList tapped;
    // The block is given to the strip but is called for taps on either tile, with that tile's own
    // topic. The tiles are tapped in reverse, so the order "3", "2" shows that the topic follows
    // the tile.
    strip->setClickBlock([&](const BannerView::Topic &t) { tapped << t->id; });
    EXPECT_TRUE(bool(strip->clickBlock()));
    ui::test::tap(strip->tile(1));
    ui::test::tap(strip->tile(0));
    EXPECT_EQ(tapped, QStringList({"3", "2"}));
}
