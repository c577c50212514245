// Pictures of the reward-tier map in its four states and of the profit card,
// in the day and the night theme, saved as PNG and read back: the road in
// its colour, the markers' feet on it, the card's background and dash line.
#include "GuessProfitMapFixture.h"

#include "guess/screens/GuessProfitView.h"

#include "../widgets/ThemedScreenShots.h"

#include "core/KXThemeManager.h"

namespace {

using guessscreenstest::GuessProfitMapFixture;
using widgetshots::isDrawnAs;

const QColor kRoad(0x23, 0x26, 0x37);
const QColor kFoot(0xff, 0xff, 0xff);     // the dot at a marker's foot
const QColor kTopFoot(0xff, 0xf2, 0x29);  // the top marker's base

class GuessProfitShotTest : public ThemedScreenShots<GuessProfitMapFixture> {
protected:
    GuessProfitShotTest() : ThemedScreenShots("guess-profit-shots", true) {}
    // The pixel under a marker's anchor, in the map's picture.
    QColor footOf(const QImage &shot, ui::View *marker) const
    {
        const ui::Point p = marker->presentationPosition();
        return at(shot, p.x, p.y);
    }
};

} // namespace

TEST_P(GuessProfitShotTest, TheMapInEachStateHasItsMarkersStandingOnTheRoad)
{
    struct Case {
        const char *name;
        std::shared_ptr<BetMapModel> model;
        double freeRoad; // a time where no marker covers the road
    } cases[] = {{"profit-map-empty", nullptr, 0.5},
                 {"profit-map-state0", tiers(8, 0, 1, "盈利100"), 0.5},
                 {"profit-map-state1", tiers(8, 3, 4, "盈利300"), 0.2},
                 {"profit-map-state2", tiers(8, 7, 8, "盈利900"), 0.3},
                 {"profit-map-state3", tiers(8, 8, 8), 0.5}};
    for (Case &c : cases) {
        show(c.model);
        const QImage shot = shoot(map.get(), c.name);
        ASSERT_FALSE(shot.isNull());
        const ui::Point free = map->bezierPath()->pointAtTime(c.freeRoad);
        EXPECT_TRUE(isDrawnAs(at(shot, free.x, free.y), kRoad, 10)) << c.name << ": the road";
        EXPECT_FALSE(isDrawnAs(at(shot, free.x, free.y - 20), kRoad, 10)) << c.name << ": the background above it";
        for (ui::ImageView *marker : {map->leadDecorate(), map->cursorDecorate(), map->nextDecorate()})
            if (!marker->isHidden())
                EXPECT_TRUE(isDrawnAs(footOf(shot, marker), kFoot, 40)) << c.name << ": a marker's foot on the road";
        EXPECT_TRUE(isDrawnAs(footOf(shot, map->finalDecorate()), kTopFoot, 60)) << c.name << ": the top's base";
    }
}

TEST_P(GuessProfitShotTest, TheCardShowsItsBackgroundDashLineAndMap)
{
    auto card = std::make_unique<GuessProfitView>(ui::Rect(0, 0, MapWidth, 0));
    card->setFrame(ui::Rect(0, 0, MapWidth, GuessProfitView::heightForWidth(MapWidth)));
    card->setBetMapModel(tiers(8, 2, 3, "盈利300"));
    card->layoutIfNeeded();
    card->snapshot();
    ui::test::runFor(10);
    ui::test::runFor(10);
    const QImage shot = shoot(card.get(), "profit-card");
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(isDrawnAs(at(shot, 200, 30), QColor(0x2b, 0x2f, 0x60))) << "the card's background";
    EXPECT_EQ(shot.pixelColor(0, 0).alpha(), 0) << "rounded corners";
    // The dash along y 56: one point drawn, four left, at two pixels a point.
    const QColor dash(0x59, 0x61, 0x95);
    int drawn = 0, runs = 0;
    bool inDash = false;
    for (int x = 80; x < 140; ++x) {
        const bool on = isDrawnAs(shot.pixelColor(x, 2 * 56), dash, 30);
        drawn += on;
        runs += on && !inDash;
        inDash = on;
    }
    EXPECT_EQ(drawn, 12) << "a fifth of the line is drawn";
    EXPECT_EQ(runs, 6) << "in dashes of two pixels, ten apart";
    EXPECT_TRUE(isDrawnAs(at(shot, 200, 56 + 45 + 5), QColor(0x34, 0x3a, 0x78), 40) ||
                isDrawnAs(at(shot, 200, 56 + 45 + 5), QColor(0x26, 0x2a, 0x58), 40))
        << "the map's picture under the middle section";
}

INSTANTIATE_TEST_SUITE_P(Themes, GuessProfitShotTest, ::testing::Values(int(KXThemeTypeDay), int(KXThemeTypeNight)),
                         widgetshots::themeName);
