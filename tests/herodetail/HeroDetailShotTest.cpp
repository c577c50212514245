// The detail screen as the phone shows it, day and night, header and each
// page, with the bars' fills and the price slots checked by their pixels.
#include "HeroDetailFixture.h"

#include "herodb/PropertyView.h"
#include "herodb/SegmentView.h"

#include "ui/controls/ImageView.h"

class HeroDetailShotTest : public HeroDetailFixture {};

TEST_F(HeroDetailShotTest, HeaderAndPagesInBothThemesWithTheirBarsAndPrices)
{
    auto hero = packHero("101");
    hero->icon_ossdata = server().baseUrl() + "/files/images/no-such-hero.png"; // the grey stays
    hero->life = "10";
    hero->attack = "5";
    hero->skill_effect = "0";
    hero->hard_degree = "11";
    hero->price_gold = "13888";
    hero->price_diamond = "0";
    hero->price_countout = "388";
    hero->price_text = "";
    HeroDetailVC *screen = openDetail(hero);
    ui::test::runUntil([&] { return screen->bgImageView()->contentMode() == ui::ContentMode::ScaleToFill; }, 10000);

    const QColor fill = kxcolor::kx_colorWithHexString("1cddcc");
    const QColor grey(0xd1, 0xd1, 0xd1);
    for (int page = 0; page < 4; ++page) {
        screen->segmentClicked(page);
        window->layoutIfNeeded();
        ui::test::runFor(300); // the strategy page's first reply
        const DayAndNight shots = shotsInBothThemes(QString("herodetail-page%1").arg(page));
        for (const bool night : {false, true}) {
            SCOPED_TRACE(night ? "night" : "day");
            const QImage &shot = night ? shots.night : shots.day;
            // Full, half, empty and over-full bars: the fill's end along the
            // track's middle row.
            const double ends[] = {85, 43, 0, 85};
            for (int i = 0; i < 4; ++i) {
                ui::View *track = screen->allPropertyViews()[i]->belowView();
                const double mid = track->bounds().height() / 2;
                if (ends[i] > 2)
                    EXPECT_TRUE(near(colorAt(shot, track, {ends[i] - 2, mid}), onScreen(fill, night))) << "bar " << i;
                if (ends[i] < 83)
                    EXPECT_TRUE(near(colorAt(shot, track, {ends[i] + 2, mid}), onScreen(grey, night))) << "bar " << i;
            }
            // Gold first, then the coupons; the third slot is hidden.
            const struct {
                int slot;
                QColor colour;
            } prices[] = {{0, QColor(0xf2, 0xb6, 0x32)}, {1, QColor(0xe0, 0x5a, 0x8a)}, {2, grey}};
            for (const auto &p : prices) {
                ui::ImageView *image = screen->priceImageViews()[p.slot];
                const ui::Point centre(image->bounds().width() / 2, image->bounds().height() / 2);
                EXPECT_TRUE(near(colorAt(shot, image, centre), onScreen(p.colour, night))) << "slot " << p.slot;
            }
        }
    }
}
