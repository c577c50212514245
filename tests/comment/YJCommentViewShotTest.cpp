/*
 * Renders the comment bar in types 1 to 6 under the day and night themes and measures the
 * picture's pixels against the expected colours and layout. A test makes a bar, sets its counts
 * and state, shoots it, then counts matching pixels in an area, takes their middle or finds their
 * left edge. Areas and results are in points and are turned into pixels only inside the helpers.
 * Colours are matched with a tolerance, because the edges of text and strokes blend with what lies
 * behind them.
 */
#include "comment/YJCommentView.h"
#include "comment/YJCommentViewCell.h"

#include "../widgets/ThemeShotFixture.h"

#include "core/kxcolor.h"
#include "core/BaseLabel.h"
#include "core/LineView.h"

#include "ui/Geometry.h"
#include "ui/controls/Button.h"
#include "ui/testing/Rendering.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <string>

namespace {

// Pixels for each point. shoot, pixelsOf and the expected picture heights have the 2 written out,
// so a change here must be made there as well.
constexpr double kYJCommentViewShotScale = 2;

// The pictures' strokes and fills as the manifest draws them.
QColor yjCommentViewShotGrey(bool night) { return night ? QColor(0x6b, 0x6f, 0x78) : QColor(0x8a, 0x8f, 0x99); }
QColor yjCommentViewShotAccent(bool night) { return night ? QColor(0xe0, 0x67, 0x3a) : QColor(0xd7, 0x4d, 0x1e); }

// The largest gap among red, green and blue decides; alpha is ignored. With a tolerance of 8, a
// red of 146 still matches the day grey's 138, and 147 does not.
bool yjCommentViewShotNear(const QColor &seen, const QColor &wanted, int tolerance)
{
    return std::max({std::abs(seen.red() - wanted.red()), std::abs(seen.green() - wanted.green()),
                     std::abs(seen.blue() - wanted.blue())}) <= tolerance;
}

using YJCommentViewShotMatch = std::function<bool(const QColor &)>;

// The bars in both themes, drawn at two pixels a point as the phone shows
// them, saved as PNG and read back for their colours and where things sit.
class YJCommentViewShotTest : public ThemeShotFixture {
protected:
    void TearDown() override
    {
        // make changes the host's screen size, so it is put back for whatever runs next, before
        // the base class tears down.
        host.setScreenSize(ui::HostWindow::defaultSize());
        ThemeShotFixture::TearDown();
    }

    YJCommentView *make(int type, double width = 375)
    {
        // Set before the bar is built: initType takes no width, and the layout follows the screen,
        // as type 5 shows at 375 and 320.
        host.setScreenSize(ui::Size(width, 667));
        YJCommentView *bar = YJCommentView::initType(type);
        window->addSubview(bar);
        return bar;
    }
    QImage shoot(YJCommentView *bar, const QString &name)
    {
        const QImage shot = keep(ui::test::render(bar, kYJCommentViewShotScale), name);
        // An EXPECT, since googletest's fatal ASSERT macros cannot be used in a function that
        // returns a value.
        EXPECT_EQ(shot.size(), QSize(int(bar->frame().width() * 2), int(bar->frame().height() * 2))) << name.toStdString();
        return shot;
    }
    QColor at(const QImage &shot, double x, double y) const
    {
        // The product is cut to a whole pixel: x = 187.5 reads column 375. Unlike the area helpers
        // this does not clip, so the point must lie inside the picture.
        return shot.pixelColor(int(x * kYJCommentViewShotScale), int(y * kYJCommentViewShotScale));
    }
    static int count(const QImage &shot, const ui::Rect &area, const YJCommentViewShotMatch &match)
    {
        return widgetshots::countPixels(shot, area, kYJCommentViewShotScale, match);
    }
    // The middle (in points) of the matching pixels of an area; -1 when none.
    static ui::Point centroid(const QImage &shot, const ui::Rect &area, const YJCommentViewShotMatch &match)
    {
        double sx = 0, sy = 0;
        int n = 0;
        const QRect r = pixelsOf(shot, area);
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (match(shot.pixelColor(x, y))) {
                    // Half a pixel is added to count from pixel middles: matching columns 10 to 13
                    // average 12 pixels, which is 6 points.
                    sx += x + 0.5;
                    sy += y + 0.5;
                    ++n;
                }
        // Returning here avoids a division by zero, and -1 is far enough from the expected places
        // to fail the comparison.
        if (n == 0)
            return ui::Point(-1, -1);
        return ui::Point(sx / n / kYJCommentViewShotScale, sy / n / kYJCommentViewShotScale);
    }
    // The left edge (in points) of the leftmost matching pixel; -1 when none.
    static double leftmost(const QImage &shot, const ui::Rect &area, const YJCommentViewShotMatch &match)
    {
        const QRect r = pixelsOf(shot, area);
        // Columns form the outer loop, so the first match is the leftmost one whatever its row.
        for (int x = r.left(); x <= r.right(); ++x)
            for (int y = r.top(); y <= r.bottom(); ++y)
                if (match(shot.pixelColor(x, y)))
                    return x / kYJCommentViewShotScale;
        return -1;
    }
    static QRect pixelsOf(const QImage &shot, const ui::Rect &area)
    {
        // toAlignedRect widens fractional edges to whole pixels, which matters for cells a third
        // of the screen wide. The cut to the picture keeps the loops in range; an area wholly
        // outside becomes empty and they do not run.
        return QRectF(area.x() * 2, area.y() * 2, area.width() * 2, area.height() * 2).toAlignedRect().intersected(shot.rect());
    }
    YJCommentViewShotMatch isGrey() const
    {
        // Worked out once and captured by value, so the matcher keeps no pointer to the fixture
        // and the theme is not asked for again at each pixel.
        const QColor grey = yjCommentViewShotGrey(night());
        return [grey](const QColor &c) { return yjCommentViewShotNear(c, grey, 8); };
    }
    YJCommentViewShotMatch isAccent() const
    {
        const QColor accent = yjCommentViewShotAccent(night());
        return [accent](const QColor &c) { return yjCommentViewShotNear(c, accent, 12); };
    }
    static YJCommentViewShotMatch isNot(const QColor &background)
    {
        // The tolerance is wide so that faint blending still passes for background and only
        // clearly drawn pixels count.
        return [background](const QColor &c) { return !yjCommentViewShotNear(c, background, 24); };
    }
    static YJCommentViewShotMatch is(const QColor &colour, int tolerance = 12)
    {
        return [colour, tolerance](const QColor &c) { return yjCommentViewShotNear(c, colour, tolerance); };
    }
    // A hairline of the key over the background: visibly off the background.
    ::testing::AssertionResult hairline(const QColor &seen, const QString &key, const QColor &background) const
    {
        const QColor line = color(key);
        const auto distance = [](const QColor &a, const QColor &b) {
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
        };
        // A thin line blends with its background, so its exact colour cannot be demanded. Here the
        // channel gaps are summed: for a line of 225 in each channel over 255, the distance is 90.
        // A half blend of 240 passes, being 45 from both; 254 fails, only 3 from the background.
        if (distance(seen, background) >= 6 && distance(seen, line) < distance(line, background))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "got " << seen.name().toStdString() << " for " << key.toStdString()
                                             << " " << line.name().toStdString() << " over "
                                             << background.name().toStdString();
    }
};

} // namespace

TEST_P(YJCommentViewShotTest, TheNewsBarShowsTheWriteButtonAndThreeCountedButtons)
{
    YJCommentView *bar = make(1);
    bar->setLikeCnt("12");
    bar->setUnlikeCnt("3");
    bar->setCommentCnt("10001");
    // State 1 marks the like as chosen, which turns its picture from grey to the accent colour.
    bar->setBtnState(1);
    const QImage shot = shoot(bar, "YJCommentView-type1");
    ASSERT_EQ(shot.height(), 98) << "49 points high";
    const QColor background = color("B13");
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, 4, 44), background));

    // The write button's mark, then the three cells at the right.
    const ui::Rect write = bar->writeCommentBtn()->frame();
    EXPECT_GT(count(shot, write, isGrey()), 10);
    const ui::Rect like = bar->likeCell()->frame();
    const ui::Rect dislike = bar->unlikeCell()->frame();
    const ui::Rect comment = bar->commentCell()->frame();
    EXPECT_DOUBLE_EQ(comment.maxX(), 375);
    EXPECT_GT(count(shot, like, isAccent()), 40) << "the like is chosen";
    EXPECT_EQ(count(shot, dislike, isAccent()), 0);
    EXPECT_GT(count(shot, dislike, isGrey()), 20);
    EXPECT_GT(count(shot, comment, isGrey()), 20);
    // The counts in "T7", untied from their badges; the thousands as "k+".
    for (const ui::Rect &cell : {like, dislike, comment}) {
        // The strip holding the count starts 20 points into the cell and ends 18 points from the
        // top. The tolerance is 40 because thin strokes of small text seldom reach their full
        // colour.
        const ui::Rect label(cell.x() + 20, 4, cell.width() - 20, 14);
        EXPECT_GT(count(shot, label, is(color("T7"), 40)), 4);
    }
    EXPECT_EQ(bar->commentCell()->infoLabel()->text(), "10k+");

    // The top line and the separator before the cells.
    EXPECT_TRUE(hairline(at(shot, 100, 0), "L2", background));
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, 100, 2), background));
    EXPECT_TRUE(hairline(at(shot, like.x(), 24), "L1", background));
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, like.x() - 3, 24), background));
}

TEST_P(YJCommentViewShotTest, TheCommentScreensBarGivesTheWriteButtonMoreThanHalf)
{
    YJCommentView *bar = make(3);
    const QImage shot = shoot(bar, "YJCommentView-type3");
    ASSERT_EQ(shot.height(), 90) << "45 points high";
    // Bar and line are checked against fixed colours instead of theme keys: they must look the
    // same by day and by night.
    const QColor white(255, 255, 255);
    // Comes to 198 points, the width left for the write button.
    const double line = 0.528 * 375;
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, line + 0.5, 22), QColor(0xe2, 0xe2, 0xe7)));
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, line - 4, 22), white));
    // Each cell 0.2 of the screen, 8 points after what comes before it, its
    // picture (20 points) 8 points into it.
    const double likeX = line + 1 + 8;
    // The like cell starts at 198 + 1 + 8 = 207 and the comment cell at 207 + 75 + 8 = 290, so the
    // latter ends at 365, inside the 375 of the screen.
    const double commentX = likeX + 75 + 8;
    for (double x : {likeX, commentX}) {
        EXPECT_NEAR(centroid(shot, ui::Rect(x, 0, 32, 45), isGrey()).x, x + 18, 1.5) << x;
        // Stops a point short of the picture, whose smoothed edge may reach into that point.
        EXPECT_EQ(count(shot, ui::Rect(x, 0, 7, 45), isNot(white)), 0) << x;
    }
    EXPECT_EQ(count(shot, ui::Rect(line + 1, 0, 8, 45), isNot(white)), 0) << "the gap after the line";
    EXPECT_EQ(count(shot, ui::Rect(likeX + 75, 0, 8, 45), isNot(white)), 0) << "the gap between the cells";
    EXPECT_GT(count(shot, ui::Rect(0, 0, line, 45), isNot(white)), 20) << "the write button's title";
}

TEST_P(YJCommentViewShotTest, TheThirdsBarMovesItsCountsLeftAndItsPicturesRightOnANarrowScreen)
{
    // At 320 a cell is 106.67 points wide, so its picture is expected at 35 + 71.67 / 2 = 70.83,
    // well right of the cell's own middle at 53.33.
    const struct {
        double width;
        double labelX;   // the count's left edge in its cell
        double pictureX; // the picture's middle in its cell
    } cases[] = {
        // Centred on an empty badge at first: 46 + 6 - 25.
        {375, 27, 125.0 / 2},
        // 18 further left, the pictures in the middle of what the left inset of 35 leaves.
        {320, 9, 35 + (320.0 / 3 - 35) / 2},
    };
    // Filled in by the 375 case and read by the 320 case, so the wide screen must stay first in
    // the table.
    double commentY = 0;
    for (const auto &c : cases) {
        const std::string desc = "width " + std::to_string(int(c.width));
        const double third = c.width / 3;
        YJCommentView *bar = make(5, c.width);
        const QString name = QString("YJCommentView-type5-%1").arg(int(c.width));
        const QColor background = color("B2");

        // Without counts only the pictures show.
        const QImage pictures = ui::test::render(bar, kYJCommentViewShotScale);
        ASSERT_EQ(pictures.size(), QSize(int(c.width * 2), 108)) << desc << ": 54 points high";
        for (int n = 0; n < 3; ++n) {
            // Measured before the counts are set, as their text would match isNot(background) too.
            // The area starts 2 points down to leave out the top line for the same reason.
            const ui::Point middle = centroid(pictures, ui::Rect(n * third, 2, third, 52), isNot(background));
            EXPECT_NEAR(middle.x, n * third + c.pictureX, 2) << desc << " cell " << n;
            if (n != 2)
                continue;
            // A top inset of 10 moves the middle of the remaining height down by half of that,
            // hence the 5 expected on the narrow screen.
            if (c.width == 375)
                commentY = middle.y;
            else
                EXPECT_NEAR(middle.y, commentY + 5, 1) << desc << ": the comment picture under a top inset of 10";
        }

        bar->setLikeCnt("12");
        // A zero shows the word 踩 instead of a number, so this cell still has text whose left edge
        // can be measured.
        bar->setUnlikeCnt("0");
        bar->setCommentCnt("7");
        const QImage shot = shoot(bar, name);
        EXPECT_TRUE(widgetshots::drawnAs(at(shot, third / 2, 50), background)) << desc;
        EXPECT_TRUE(hairline(at(shot, 10, 0), "L2", background)) << desc;
        for (int n = 0; n < 3; ++n) {
            // Ends 12 points before the picture's middle to keep the picture out of the search:
            // 50.5 points wide at 375 and 58.83 at 320.
            const ui::Rect band(n * third, 23, c.pictureX - 12, 12);
            EXPECT_NEAR(leftmost(shot, band, is(color("T2"), 60)), n * third + c.labelX, 1.5) << desc << " cell " << n;
        }
        EXPECT_EQ(bar->unlikeCell()->infoLabel()->text(), "踩") << desc;
        // Left in place, the bar would still be in the window when the next make changes the
        // screen size.
        delete bar;
    }
}

TEST_P(YJCommentViewShotTest, ThePostBarIsInHalvesWithItsSeparatorInTheMiddle)
{
    YJCommentView *bar = make(6);
    bar->setLikeCnt("0");
    bar->setCommentCnt("25");
    bar->setBtnState(1);
    const QImage shot = shoot(bar, "YJCommentView-type6");
    ASSERT_EQ(shot.height(), 88) << "44 points high";
    const QColor background = color("B13");
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, 20, 40), background));
    // The middle of 375 points falls on pixel column 375 of 750; the samples 2.5 points to either
    // side must already be background.
    EXPECT_TRUE(hairline(at(shot, 187.5, 22), "L1", background));
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, 185, 22), background));
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, 190, 22), background));
    EXPECT_TRUE(hairline(at(shot, 40, 0), "L2", background));

    // The pictures just left of each half's middle, the counts right of it.
    const double half = 187.5;
    // Half of 187.5 is 93.75, so the pictures are expected at 87.75 and 275.25, and the counts
    // from 103.75 and 291.25.
    EXPECT_NEAR(centroid(shot, ui::Rect(0, 2, half, 42), isAccent()).x, half / 2 - 6, 2) << "the chosen like";
    // Starts a point after the separator, to leave that line out, and ends at 288.25, before the
    // count at 291.25.
    EXPECT_NEAR(centroid(shot, ui::Rect(half + 1, 2, half / 2 + 6, 42), isGrey()).x, half + half / 2 - 6, 2);
    // The like count is placed there; the comment count follows its badge,
    // which the layout puts there too.
    EXPECT_NEAR(leftmost(shot, ui::Rect(half / 2 + 4, 8, 40, 24), is(color("T2"), 60)), half / 2 + 10, 1.5);
    // Allows 3 points where the like count gets 1.5, because this text takes its place from the
    // badge.
    EXPECT_NEAR(leftmost(shot, ui::Rect(half + half / 2 + 4, 2, 40, 40), is(color("T2"), 60)), half + half / 2 + 10, 3);
    EXPECT_EQ(count(shot, ui::Rect(half, 2, half / 2, 42), is(color("T2"), 30)), 0) << "nothing left of the middle";
    EXPECT_EQ(bar->likeCell()->infoLabel()->text(), "赞");
}

TEST_P(YJCommentViewShotTest, TheTintedBarsColourTheirBadges)
{
    const QColor orange = kxcolor::kx_colorWithHexString("f68926");
    const QColor blue = kxcolor::kx_colorWithHexString("4b88f2");
    for (int type : {2, 4}) {
        YJCommentView *bar = make(type);
        bar->setLikeCnt("12");
        bar->setUnlikeCnt("3");
        bar->setCommentCnt("45");
        const QImage shot = shoot(bar, QString("YJCommentView-type%1").arg(type));
        const ui::Rect like = bar->likeCell()->frame();
        // A tolerance of 6 is enough here, as a filled badge has plenty of pixels in its plain
        // colour, unlike thin text.
        EXPECT_GT(count(shot, like, is(orange, 6)), 60) << type;
        EXPECT_EQ(count(shot, like, is(blue, 6)), 0) << type;
        EXPECT_GT(count(shot, like, isGrey()), 10) << type << ": the like picture";
        for (YJCommentViewCell *cell : {bar->unlikeCell(), bar->commentCell()}) {
            // A null cell is skipped, so the loop also holds for a type that lacks one of these
            // buttons.
            if (!cell)
                continue;
            EXPECT_GT(count(shot, cell->frame(), is(blue, 6)), 40) << type;
            EXPECT_EQ(count(shot, cell->frame(), is(orange, 6)), 0) << type;
        }
        // The next type must be measured in a window without this bar.
        delete bar;
    }
}

// Each test runs once for each theme, so theme colours have to be looked up inside the test and
// not kept in constants.
INSTANTIATE_TEST_SUITE_P(Themes, YJCommentViewShotTest, ::testing::Values(int(KXThemeTypeDay), int(KXThemeTypeNight)),
                         widgetshots::themeName);
