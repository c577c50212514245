// A strategy row and a segment bar in the day and the night theme, drawn at
// two pixels a point, saved and read back; pixels are checked on the row's
// background, the title's ink, the bar's selected title and its bottom line.

#include "herodb/SegmentView.h"
#include "herodb/model/VeskoFeedListData.h"
#include "herodb/VeskoRecommendCell.h"

#include "../widgets/ThemeShotFixture.h"

#include "core/kxconfig.h"

#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/testing/Rendering.h"
#include "ui/text/Label.h"

#include <QColor>
#include <QImage>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <any>
#include <memory>

namespace {

// Pixels per point, for drawing as well as for turning frames into image areas; the two have to
// agree. The plain factors of 2 in the pixelColor calls are this same scale and must change with
// it.
constexpr double kHeroDbViewsShotScale = 2;

class HeroDbViewsShotTest : public ThemeShotFixture {
protected:
    // Counts the pixels of an area, given in points, whose colour lies within the tolerance of the
    // wanted one. Letter edges blend with the background, so the tests ask for a minimum count and
    // not an exact one.
    int count(const QImage &shot, const ui::Rect &area, const QColor &wanted, int tolerance = 40)
    {
        return widgetshots::countPixels(shot, area, kHeroDbViewsShotScale, [&](const QColor &c) {
            return widgetshots::isDrawnAs(c, wanted, tolerance);
        });
    }
};

} // namespace

// The theme is the test parameter, so each test below runs once by day and once by night, and
// color() names are compared under the theme in force.
INSTANTIATE_TEST_SUITE_P(Themes, HeroDbViewsShotTest, ::testing::Values(int(KXThemeTypeDay), int(KXThemeTypeNight)),
                         widgetshots::themeName);

TEST_P(HeroDbViewsShotTest, AStrategyRowWithCounts)
{
    auto *cell = new VeskoRecommendCell("VeskoRecommendCell");
    window->addSubview(cell);
    // The publishing time lies years back, so the row shows a date and not an age that would
    // differ from run to run.
    cell->setData(std::any(VeskoFeedListData::createWithDictionary(
        QVariantMap{{"title", "打野入门：前期节奏"}, {"publish_time", "1500000000"}, {"comment_count", "37"},
                    {"good_count", "5"}})));
    // Layout has to come before drawing, and the frames used for counting are read after it.
    window->layoutIfNeeded();
    const QImage shot = keep(ui::test::render(cell, kHeroDbViewsShotScale), "vesko-recommend-cell");
    ASSERT_FALSE(shot.isNull());
    const double w = ui::Screen::bounds().width();
    // Three points from the right edge and five from the top lies outside the title's frame, so
    // nothing but background is expected there.
    EXPECT_TRUE(widgetshots::drawnAs(shot.pixelColor(int((w - 3) * 2), int(5 * 2)), color("B2"))) << "the row";
    EXPECT_GT(count(shot, cell->titleLbl()->frame(), color("T3"), 30), 20) << "the title in T3";
    EXPECT_GT(count(shot, cell->argugmentBtn()->frame(), color("T2"), 30), 5) << "the comment count in T2";
}

TEST_P(HeroDbViewsShotTest, ASegmentBarWithTheSecondTitleSelected)
{
    const double w = ui::Screen::bounds().width();
    auto *bar = SegmentView::initWithFrame(ui::Rect(0, 0, w, 41), {"限免/折扣", "英雄列表", "我的收藏"});
    kxconfig::setConfigBackground(bar, "B2");
    window->addSubview(bar);
    bar->setSelectedIndex(1);
    window->layoutIfNeeded();
    const QImage shot = keep(ui::test::render(bar, kHeroDbViewsShotScale), "segment-view");
    ASSERT_FALSE(shot.isNull());
    const ui::Rect second = bar->buttonArray()[1]->frame();
    const ui::Rect first = bar->buttonArray()[0]->frame();
    EXPECT_GT(count(shot, second, color("T5"), 30), 20) << "the selected title in T5";
    // No pixel at all may come close to the selected colour, so a bar that marked both titles
    // would fail.
    EXPECT_EQ(count(shot, first, color("T5"), 30), 0) << "the others are not";
    // The line is the last half point of 41, one pixel row at this scale: 40.75 * 2 is 81.5, cut
    // to row 81 of rows 0 to 81.
    EXPECT_GT(count(shot, first, color("T3"), 30), 20) << "in T3";
    EXPECT_TRUE(widgetshots::drawnAs(shot.pixelColor(int(w / 2 * 2), int(40.75 * 2)), color("L2"), 10))
        << "the bottom line";
}
