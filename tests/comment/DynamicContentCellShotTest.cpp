/*
 * Draws reply rows into images at two pixels a point, in the day and the night theme, and checks
 * the colours that come out. A test gets a row from make, which also leaves the reply in the
 * fixture, turns it into an image with shoot, then reads single points with at or counts matching
 * pixels with count. Expected colours are looked up by key, so the same assertions run for both
 * themes. Positions and areas are given in points and scaled when pixels are read.
 */
#include "comment/DynamicContentCell.h"

#include "../widgets/ThemeShotFixture.h"

#include "post/model/VZFeedDetailDataComments.h"

#include "ui/Geometry.h"
#include "ui/Screen.h"
#include "ui/richtext/RichTextView.h"
#include "ui/testing/Rendering.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <algorithm>
#include <any>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

constexpr double kDynamicContentCellShotScale = 2;

// Reply rows in both themes, drawn at two pixels a point, saved and read back.
class DynamicContentCellShotTest : public ThemeShotFixture {
protected:
    // Both arguments go onto the reply before the cell is made: first adds the spacer above the
    // text, and "1" for isArgumentsSort selects the B8 background. A second call replaces the
    // fixture's reply, while the earlier cell stays on the window.
    DynamicContentCell *make(bool first, const QString &isArgumentsSort)
    {
        reply = std::dynamic_pointer_cast<VZFeedDetailDataComments>(VZFeedDetailDataComments::createWithDictionary(
            QVariantMap{{"id", "5"}, {"user_id", "1001"}, {"user_name", "甲乙丙"}, {"to_user_id", "0"},
                        {"content", "这是一条回复[微笑]"}, {"publish_time", "1500000000"}, {"sort", "3"}}));
        reply->hasTime = "0";
        reply->first = first;
        reply->isArgumentsSort = isArgumentsSort;
        reply->htmlParse();
        auto *cell = new DynamicContentCell(ui::TableViewCellStyle::Default, "DynamicContentCell");
        const double w = ui::Screen::bounds().size.width;
        // The height is asked for after the flags are set and the text is parsed, since a first
        // row is 10 points taller.
        cell->setFrame(ui::Rect(0, 0, w, DynamicContentCell::cellHeight(*reply)));
        window->addSubview(cell);
        cell->setData(std::any(reply));
        return cell;
    }
    QImage shoot(DynamicContentCell *cell, const QString &name)
    {
        return keep(ui::test::render(cell, kDynamicContentCellShotScale), name);
    }
    static QColor at(const QImage &shot, double x, double y)
    {
        // The product is cut to a whole pixel: the point (20, 5) reads pixel (40, 10).
        return shot.pixelColor(int(x * kDynamicContentCellShotScale), int(y * kDynamicContentCellShotScale));
    }
    // Pixels of the area within `tolerance` of the colour.
    static int count(const QImage &shot, const ui::Rect &area, const QColor &colour, int tolerance = 40)
    {
        // The largest of the three channel differences decides. At a tolerance of 40, a pixel off
        // by (40, 10, 0) counts and one off by (41, 0, 0) does not.
        return widgetshots::countPixels(shot, area, kDynamicContentCellShotScale, [&](const QColor &c) {
            return std::max({std::abs(c.red() - colour.red()), std::abs(c.green() - colour.green()),
                             std::abs(c.blue() - colour.blue())})
                   <= tolerance;
        });
    }

    std::shared_ptr<VZFeedDetailDataComments> reply;
};

} // namespace

TEST_P(DynamicContentCellShotTest, TheFirstRowShowsTheNameInItsLinkColourPastTheAvatarColumn)
{
    DynamicContentCell *cell = make(true, "0");
    const QImage shot = shoot(cell, "DynamicContentCell-first");
    ASSERT_EQ(shot.height(), int(std::ceil(DynamicContentCell::cellHeight(*reply) * 2)));
    const QColor background = color("B2");
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, 20, 5), background)) << "the spacer shows the row's colour";
    // The image height is in pixels and at takes points, so a quarter of it is the middle of the
    // row.
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, 20, shot.height() / 4.0), background)) << "nothing left of the text";
    EXPECT_EQ(count(shot, ui::Rect(0, 0, 55, shot.height() / 2.0), color("T5")), 0);

    const ui::Rect text = cell->content()->frame();
    EXPECT_DOUBLE_EQ(text.y(), 10);
    EXPECT_GT(count(shot, ui::Rect(text.x(), text.y(), 60, text.height()), color("T5")), 20) << "the author's name";
    EXPECT_GT(count(shot, ui::Rect(text.x() + 60, text.y(), text.width() - 60, text.height()), color("T6")), 20)
        << "the reply's text";
    EXPECT_EQ(count(shot, ui::Rect(text.x(), 0, text.width(), 10), color("T5")), 0) << "the spacer stays empty";
}

TEST_P(DynamicContentCellShotTest, TheOpenedReplyAndAHighlightedTextTakeTheMarkedColour)
{
    DynamicContentCell *opened = make(false, "1");
    const QImage marked = shoot(opened, "DynamicContentCell-opened");
    EXPECT_TRUE(widgetshots::drawnAs(at(marked, 20, 5), color("B8")));

    DynamicContentCell *plain = make(false, "0");
    plain->setIsHighted(true);
    const QImage pressed = shoot(plain, "DynamicContentCell-highlighted");
    const ui::Rect text = plain->content()->frame();
    EXPECT_TRUE(widgetshots::drawnAs(at(pressed, 20, 5), color("B2"))) << "the row keeps its colour";
    // This short reply leaves the text view's bottom right corner bare, so the sample reads
    // background and not a glyph.
    EXPECT_TRUE(widgetshots::drawnAs(at(pressed, text.maxX() - 3, text.maxY() - 2), color("B8")))
        << "under the text, the highlight";
    plain->setIsHighted(false);
    const QImage released = ui::test::render(plain, kDynamicContentCellShotScale);
    EXPECT_TRUE(widgetshots::drawnAs(at(released, text.maxX() - 3, text.maxY() - 2), color("B2")));
}

INSTANTIATE_TEST_SUITE_P(Themes, DynamicContentCellShotTest, ::testing::Values(int(KXThemeTypeDay), int(KXThemeTypeNight)),
                         widgetshots::themeName);
