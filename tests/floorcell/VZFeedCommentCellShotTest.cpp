/*
 * Renders one floor cell to an image and checks the colours found in it, once for each of the two
 * themes. make builds and lays out the cell, and count and at turn areas and points of the cell
 * into pixels of the image. The checks on drawn text and lines are lower bounds, since smoothed
 * edges blend into the background and match no exact number.
 */
#include "FloorCellFixture.h"

#include "../widgets/ThemeShotFixture.h"

#include "core/BaseLabel.h"
#include "core/LineView.h"

#include "ui/controls/ImageView.h"
#include "ui/richtext/RichTextView.h"
#include "ui/testing/Rendering.h"

#include <QColor>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr double kFloorCellShotScale = 2;

// A floor with the owner's mark, pictures and sub-comments, drawn in both
// themes at two pixels a point, saved and read back.
class VZFeedCommentCellShotTest : public ThemeShotFixture {
protected:
    // Sets no delegate, as only the drawing is checked. The floor stays in a member because the
    // test needs it again for the expected height.
    VZFeedCommentCell *make()
    {
        floor = floorCellFloor({.pictures = 3, .shown = 2, .count = "6", .isLz = "1"});
        auto *cell = new VZFeedCommentCell(ui::TableViewCellStyle::Default, "VZFeedCommentCell");
        cell->setFrame(ui::Rect(0, 0, ui::Screen::bounds().width(), VZFeedCommentCell::cellHeight(*floor)));
        window->addSubview(cell);
        cell->setData(std::any(floor));
        cell->layoutIfNeeded();
        return cell;
    }
    // The area is in points of the cell. A pixel counts when its worst channel is within the
    // tolerance: at 40, a red of 140 matches a red of 100 and 141 does not.
    int count(const QImage &shot, const ui::Rect &area, const QColor &colour, int tolerance = 40) const
    {
        return widgetshots::countPixels(shot, area, kFloorCellShotScale, [&](const QColor &c) {
            return std::max({std::abs(c.red() - colour.red()), std::abs(c.green() - colour.green()),
                             std::abs(c.blue() - colour.blue())})
                   <= tolerance;
        });
    }
    static QColor at(const QImage &shot, double x, double y)
    {
        return shot.pixelColor(int(x * kFloorCellShotScale), int(y * kFloorCellShotScale));
    }

    std::shared_ptr<VZFeedDetailData> floor;
};

} // namespace

TEST_P(VZFeedCommentCellShotTest, TheFloorDrawsItsHeadTextGridAndLinesInTheThemesColours)
{
    VZFeedCommentCell *cell = make();
    const QImage shot = keep(ui::test::render(cell, kFloorCellShotScale), "VZFeedCommentCell");
    ASSERT_EQ(shot.height(), int(std::ceil(VZFeedCommentCell::cellHeight(*floor) * kFloorCellShotScale)));
    const ui::Rect text = cell->coreTextView()->frame();

    EXPECT_TRUE(widgetshots::drawnAs(at(shot, 5, text.y() + 5), color("B2"))) << "left of the text column";
    EXPECT_GT(count(shot, cell->nameLbl()->frame(), color("T1")), 10) << "the name";
    const ui::Rect mark = cell->lzImageView()->frame();
    // Two pixels a point in both directions make four pixels for each square point, so twice the
    // area asks for half the mark: over 750 of 1500 pixels for a mark of 25 by 15.
    EXPECT_GT(count(shot, mark, QColor("#d74d1e"), 20), int(mark.width() * mark.height() * 2)) << "the owner's mark";
    EXPECT_GT(count(shot, ui::Rect(text.x(), text.y(), text.width(), 20), color("T3")), 20) << "the floor's text";
    EXPECT_EQ(count(shot, ui::Rect(0, text.y(), 50, text.height()), color("T3"), 20), 0) << "nothing left of the column";

    const ui::Rect picture = cell->pictureView(2)->frame();
    EXPECT_FALSE(widgetshots::drawnAs(at(shot, picture.midX(), picture.midY()), color("B2")))
        << "the third picture's placeholder";

    const ui::Rect line = cell->hline()->frame();
    // The band starts half a point above the line, so rounding to whole pixels cannot push the
    // line out of it.
    EXPECT_GT(count(shot, ui::Rect(0, line.y() - 0.5, line.width(), 1.5), color("L3"), 24), int(line.width()))
        << "the bottom line across the row";
    // The divider's frame is relative to the text view, so it is moved by the text's origin into
    // the cell.
    const ui::Rect divider = cell->dtLineFrame().offsetBy(text.x(), text.y());
    // A line half a point high is one row of pixels at this scale, two pixels for each point of
    // width; more than one a point is asked for.
    EXPECT_GT(count(shot, ui::Rect(divider.x(), divider.y() - 0.5, divider.width(), 1.5), color("L3"), 24),
              int(divider.width()))
        << "the divider above the sub-comments";
}

INSTANTIATE_TEST_SUITE_P(Themes, VZFeedCommentCellShotTest,
                         ::testing::Values(int(KXThemeTypeDay), int(KXThemeTypeNight)), widgetshots::themeName);
