// The skills page of a fixture hero at 375 x 667 in the day and the night
// theme, saved and read back: the tag colours on the first skill's tag
// buttons, the sections' backgrounds, and the icon of the first item of each
// point row where the row's arithmetic puts it.

#include "herodb/HeroDetailSkillVC.h"
#include "herodb/RecommendPointCell.h"
#include "herodb/RecommendPointItem.h"
#include "herodb/SkillCell.h"
#include "inscription/DiscountCollectionReusableView.h"

#include "HeroSkillsPageFixture.h"

#include "../widgets/ThemeShotFixture.h"

#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/scroll/ScrollView.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/Rendering.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// Shows a whole skills page, waits for its icons, renders it and compares single pixels with the
// colours expected in the day and the night theme. The page is rendered twice, first unscrolled
// for the tags, title and skills block, then scrolled down to the point rows. Sample positions are
// worked out in points from the views' frames and turned into pixels with this scale, so rendering
// and sampling must use the same value.
constexpr double kHeroSkillsShotScale = 2;

class HeroSkillsShotTest : public ThemeShotFixture, public HeroSkillsPageHolder {
protected:
    void SetUp() override
    {
        ThemeShotFixture::SetUp();
        startPage();
    }
    void TearDown() override
    {
        // Reverses the set-up order: the page and the shared image loader go while the window
        // fixture is still up.
        endPage();
        ThemeShotFixture::TearDown();
    }
    // The shot's colour at a point of the page.
    static QColor at(const QImage &shot, const ui::Point &p)
    {
        // Doubles the point and cuts it to whole pixels, so (300, 7) reads pixel (600, 14). The
        // point must lie inside the shot.
        return shot.pixelColor(int(p.x * kHeroSkillsShotScale), int(p.y * kHeroSkillsShotScale));
    }
    // Every icon of the skills and the points has come from the server.
    static bool iconsArrived(HeroDetailSkillVC *p)
    {
        for (RecommendPointItem *item : p->pointCell()->allImages())
            if (item->imageView()->image().size().width < 40)
                return false;
        // A skill view without a record has no icon to wait for; counting it would hold the wait
        // until it timed out.
        for (SkillCell *cell : p->skillCells())
            if (cell->data() && cell->skillImage()->image().size().width < 40)
                return false;
        return true;
    }
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Themes, HeroSkillsShotTest, ::testing::Values(int(KXThemeTypeDay), int(KXThemeTypeNight)),
                         widgetshots::themeName);

TEST_P(HeroSkillsShotTest, TheSkillsPageWithItsTagsAndPointRows)
{
    // The fixture hero's point order names ids up to 5, so five skills give each of its points a
    // record.
    HeroDetailSkillVC *p = showPage(window, "401", 5);
    ASSERT_TRUE(ui::test::runUntil([&] { return iconsArrived(p); }, 8000));
    ui::test::runFor(100);
    ui::View *pageView = p->view();

    const QImage top = keep(ui::test::render(pageView, kHeroSkillsShotScale), "hero-skills-top");
    ASSERT_FALSE(top.isNull());
    ASSERT_EQ(top.size(), QSize(750, 1334));
    SkillCell *first = p->skillCells().first();
    // Skill 1 takes the tags at indexes 0 and 1 of the record maker's list, "物理" and "控制", which
    // stand for these two colours in both themes.
    const QList<QColor> tagColours{QColor("#ed444a"), QColor("#02d390")};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ui::Button *tag = first->attributeNames().at(i);
        const ui::Rect r = tag->convertRectToView(tag->bounds(), pageView);
        // One and a half points in from the corner is past the rounding of radius 1 and still
        // close to the edge, away from the tag's text.
        EXPECT_TRUE(widgetshots::drawnAs(at(top, ui::Point(r.minX() + 1.5, r.minY() + 1.5)), tagColours.at(i)))
            << "the tag's colour";
    }
    const ui::Rect title = p->titleViews().first()->frame();
    EXPECT_TRUE(widgetshots::drawnAs(at(top, ui::Point(300, title.midY())), color("B2"))) << "the title's background";
    const ui::Rect icon = first->skillImage()->convertRectToView(first->skillImage()->bounds(), pageView);
    const QColor green = at(top, icon.center());
    EXPECT_GT(green.green(), green.red() + 60) << "the first skill's icon from the server";
    const ui::Point inContainer = p->skillsContainer()->convertPointToView(ui::Point(5, 5), pageView);
    EXPECT_TRUE(widgetshots::drawnAs(at(top, inContainer), color("S2"))) << "the skills on S2";

    // Down to the points, their title at the page's top.
    ui::ScrollView *scroll = p->bgScrollView();
    const ui::Rect pointsTitle = p->titleViews().at(1)->frame();
    // Stopping 15 points short leaves a strip of page background above the title; the sample at y
    // = 7 falls in the middle of it.
    scroll->setContentOffset(ui::Point(0, pointsTitle.minY() - 15));
    pageView->layoutIfNeeded();
    const QImage points = keep(ui::test::render(pageView, kHeroSkillsShotScale), "hero-skills-points");
    ASSERT_FALSE(points.isNull());
    EXPECT_TRUE(widgetshots::drawnAs(at(points, ui::Point(300, 7)), color("B3"))) << "the gap on the page's B3";

    const double side = RecommendPointItem::side();
    EXPECT_DOUBLE_EQ(side, 43) << "at 375 points";
    // Converted after the scroll and the new layout, so the origin matches what the second shot
    // shows.
    const ui::Point cellOrigin = p->pointCell()->convertPointToView(ui::Point(), pageView);
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        // Works out each row's origin without asking the item: the rows start 0, 43 + Gap and 86 +
        // 2 x Gap below the cell's top. The item's own position is then compared with it.
        const ui::Point origin(cellOrigin.x + RecommendPointCell::Margin,
                               cellOrigin.y + row * (side + RecommendPointCell::Gap));
        RecommendPointItem *item = p->pointCell()->allImages().at(row * RecommendPointCell::ItemsPerRow);
        const ui::Point placed = item->convertPointToView(ui::Point(), pageView);
        EXPECT_NEAR(placed.x, origin.x, 0.01);
        EXPECT_NEAR(placed.y, origin.y, 0.01);
        const QColor seen = at(points, ui::Point(origin.x + side / 2, origin.y + side / 2));
        EXPECT_GT(seen.green(), seen.red() + 60) << "the icon at the computed origin: "
                                                 << seen.name().toStdString();
        // Five points left of the item is still inside the cell's margin, so the block's
        // background must show there and not the icon.
        EXPECT_TRUE(widgetshots::drawnAs(at(points, ui::Point(origin.x - 5, origin.y + side / 2)), color("S2")))
            << "the block's S2 just left of it";
    }
}
