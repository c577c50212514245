// The list pages at 375 x 667 in the day and the night theme, saved and read
// back: the segment bar's ground, the selected tab's underline, the separators
// and the line under the bar, and the rows of items over the tables' ground;
// an album list of one card a row.
#include "ListPageFixture.h"

#include "../../widgets/ThemeShotFixture.h"

#include "ui/controls/ImageView.h"
#include "ui/scroll/ScrollView.h"
#include "ui/testing/Rendering.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"

#include <QColor>
#include <QImage>

namespace {

// Two pixels a point: point (200, 39) is read at pixel (400, 78), and the half-point edges used
// below, such as 186.5 or 40.5, fall on whole pixels.
constexpr double kListShotScale = 2;

class ListPageShotTest : public ThemeShotFixture, public ListPageHolder {
protected:
    // The base fixture's SetUp goes first because the pages are started in its window, and the
    // screen size is set before them. A fatal failure in startPages ends SetUp here.
    void SetUp() override
    {
        ThemeShotFixture::SetUp();
        host.setScreenSize(ui::Size(375, 667));
        ASSERT_NO_FATAL_FAILURE(startPages(window));
    }
    // The reverse of SetUp: the pages end before the base fixture takes down what they were
    // started in.
    void TearDown() override
    {
        endPages();
        ThemeShotFixture::TearDown();
    }
    // Takes points, not pixels, and cuts the scaled position down to a whole pixel. The point has
    // to lie inside the shot, as QImage gives an invalid colour for a position outside it.
    static QColor at(const QImage &shot, double x, double y)
    {
        return shot.pixelColor(int(x * kListShotScale), int(y * kListShotScale));
    }
    // Pixels of the area unlike the colour: something is drawn there.
    static int drawnPixels(const QImage &shot, const ui::Rect &area, const QColor &ground)
    {
        // The 12 passed here is looser than the 3 used for the thin lines below, so slight shades
        // of the ground are not counted as an item.
        return widgetshots::countPixels(shot, area, kListShotScale,
                                        [&](const QColor &c) { return !widgetshots::isDrawnAs(c, ground, 12); });
    }
    // The sample picture's green.
    static bool isPicture(const QColor &c) { return c.green() > 120 && c.red() < 60 && c.blue() < 60; }
    // Until the page shows the sample picture at every point (pictures
    // arrive from the server after the rows).
    static bool waitForPictures(ui::View *page, const std::vector<ui::Point> &points)
    {
        // Renders afresh on each try, at scale 1, so points serve directly as pixel positions. One
        // point without the picture fails the try; false comes back after ten seconds.
        return ui::test::runUntil(
            [&] {
                const QImage shot = ui::test::render(page, 1);
                for (const ui::Point &p : points)
                    if (!isPicture(shot.pixelColor(int(p.x), int(p.y))))
                        return false;
                return true;
            },
            10000);
    }
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Themes, ListPageShotTest, ::testing::Values(int(KXThemeTypeDay), int(KXThemeTypeNight)),
                         widgetshots::themeName);

TEST_P(ListPageShotTest, ASegmentPageDrawsItsBarAndTheSelectedTabsRows)
{
    StrategyModelVC *page = openModel({{"viewTempletName", "AListViewTwo_Tab"},
                                       {"itemView", "G1_Adapter02"},
                                       {"api", StrategyModelVC::HeaderApi}},
                                      QStringLiteral("subject_guide"), QStringLiteral("专题"));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitForItems(page, "82", 2));
    ui::test::tap(page->titleSegment()->btnsArray().at(1));
    // The second tab's table starts one page width along, at x = 375. The shot has to wait for the
    // pager to get there, or it would show parts of both tables.
    ASSERT_TRUE(ui::test::runUntil([&] { return page->bgScroll()->contentOffset().x == 375; }, 4000));
    // The points lie 52 right of the column starts 15 and 135, and 50 below the bar's end at 41.
    EXPECT_TRUE(waitForPictures(page->view(), {{67, 91}, {187, 91}}));

    const QImage shot = keep(ui::test::render(page->view(), kListShotScale), "list-segment-page");
    ASSERT_FALSE(shot.isNull());
    const QColor ground = color("B3");
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, 4, 4), ground)) << "the bar";
    // Two tabs share 375 points, so x = 200 lies in the second and x = 10 in the first; y = 39 is
    // within the underline's strip at the bar's bottom.
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, 200, 39), color("T7"))) << "the selected tab's underline";
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, 10, 39), ground)) << "no underline under the other tab";
    EXPECT_GT(widgetshots::countPixels(shot, ui::Rect(186.5, 14, 1.5, 12), kListShotScale,
                                       [&](const QColor &c) { return !widgetshots::isDrawnAs(c, ground, 3); }),
              0)
        << "the separator between the tabs";
    // The area is 750 by 2 pixels. A line one pixel high across the page gives up to 750, so 300
    // leaves room for faint pixels but not for a short stub.
    EXPECT_GT(widgetshots::countPixels(shot, ui::Rect(0, 40.5, 375, 1), kListShotScale,
                                       [&](const QColor &c) { return !widgetshots::isDrawnAs(c, ground, 3); }),
              300)
        << "the line under the bar";
    // Two subjects in the first row, its third column and the next row empty.
    const double top = 41;
    EXPECT_GT(drawnPixels(shot, ui::Rect(15, top, 105, 144), ground), 200) << "first item";
    EXPECT_TRUE(isPicture(at(shot, 67, top + 50)) && isPicture(at(shot, 187, top + 50))) << "their pictures";
    EXPECT_GT(drawnPixels(shot, ui::Rect(135, top, 105, 144), ground), 200) << "second item";
    EXPECT_LT(drawnPixels(shot, ui::Rect(258, top + 5, 110, 130), ground), 20) << "no third item";
    // The row ends at 41 + 144 = 185; this area starts at 191, clear of it.
    EXPECT_LT(drawnPixels(shot, ui::Rect(0, top + 150, 375, 300), ground), 20) << "the table's ground";
}

TEST_P(ListPageShotTest, AnAlbumListDrawsOneCardARow)
{
    StrategyModelVC *page = openModel({{"viewTempletName", "AListViewOne"}}, QStringLiteral("1"));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitForItems(page, "1", 10));
    // The second point is the first moved down by one card: 150 + 272 = 422.
    EXPECT_TRUE(waitForPictures(page->view(), {{187, 150}, {187, 422}}));

    const QImage shot = keep(ui::test::render(page->view(), kListShotScale), "list-album-page");
    ASSERT_FALSE(shot.isNull());
    const QColor ground = color("B3");
    EXPECT_EQ(page->titleSegment(), nullptr);
    EXPECT_DOUBLE_EQ(page->bgScroll()->frame().y(), 0) << "no bar above the table";
    EXPECT_GT(drawnPixels(shot, ui::Rect(0, 0, 375, 272), ground), 2000) << "the first card";
    EXPECT_GT(drawnPixels(shot, ui::Rect(0, 272, 375, 272), ground), 2000) << "the second card";
    EXPECT_TRUE(isPicture(at(shot, 187, 150)) && isPicture(at(shot, 187, 272 + 150))) << "the cards' pictures";
}
