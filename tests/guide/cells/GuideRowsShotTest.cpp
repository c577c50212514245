// The guide's rows at 375 points in the day and the night theme, saved and
// read back: the album post row's background, title (unread and read),
// counts, separator and video mark over the picture; the compact item row's
// title, author line and its two separators; the row of list items with the
// separator under it.
#include "CellRects.h"

#include "../../widgets/ThemeShotFixture.h"

#include "guide/AlbumDetail_Adapter08.h"
#include "guide/ItemDetailCell.h"
#include "guide/StrategyModelCell.h"
#include "guide/model/KXSuperSubjecAliastListData.h"

#include "community/model/VZFeedListData.h"

#include "core/BaseLabel.h"
#include "core/KXCommons.h"
#include "core/LineView.h"
#include "core/SystemConfigBundle.h"
#include "support/DevServer.h"
#include "widgets/RichTextLabel.h"

#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/Rendering.h"
#include "ui/text/Label.h"

#include <QDateTime>

#include <memory>

namespace {

// Pixels a point: a 375-point row gives an image 750 pixels wide, and half a point is one pixel,
// the step used around the separators.
constexpr double kRowsShotScale = 2;
// Default tolerance for pixelsOf(). The album title passes 3 instead, since there T1 has to be
// told from T3.
constexpr int kRowsTextTolerance = 40;
// A 0.6-point hairline along a view's top edge, at two pixels a point, covers
// 0.6 of the pixel row under the edge (its half above the edge is clipped).
constexpr double kRowsHairlineCover = 0.6;

// Each test fills a row with setData(), has shoot() lay it out and render it, then samples single
// pixels with at() or counts them by theme colour with pixelsOf().
class GuideRowsShotTest : public ThemeShotFixture {
protected:
    void SetUp() override
    {
        // The screen width is set before a test builds its row, since the compact row takes its
        // frames from it.
        ThemeShotFixture::SetUp();
        host.setScreenSize(ui::Size(375, 667));
    }
    static QColor at(const QImage &shot, double x, double y)
    {
        // Truncates to the pixel holding the point: y 63 reads pixel row 126 and y 62.5 reads row
        // 125. The point must lie inside the image.
        return shot.pixelColor(int(x * kRowsShotScale), int(y * kRowsShotScale));
    }
    int pixelsOf(const QImage &shot, const ui::Rect &area, const QString &key, int tolerance = kRowsTextTolerance) const
    {
        const QColor wanted = color(key);
        return widgetshots::countPixels(shot, area, kRowsShotScale,
                                        [&](const QColor &c) { return widgetshots::isDrawnAs(c, wanted, tolerance); });
    }
    QImage shoot(ui::View *row, double height, const QString &name)
    {
        // The frame and the layout come before the render, so the subviews in the image stand
        // where their frames say.
        row->setFrame(ui::Rect(0, 0, 375, height));
        row->layoutIfNeeded();
        return keep(ui::test::render(row, kRowsShotScale), name);
    }
};

std::shared_ptr<VZFeedListData> rowsShotPost(const QVariantMap &values)
{
    // The time is counted back from the clock, so the post is ten minutes old whenever the test
    // runs.
    QVariantMap base{{"id", "501"}, {"title", "深渊打野路线详解"}, {"content", "前期节奏与刷野顺序"},
                     {"publish_time", QString::number(QDateTime::currentSecsSinceEpoch() - 600)},
                     {"comment_count", "37"}, {"good_count", "128"}};
    // insert() replaces the value under a key already there: a caller's id takes the place of 501,
    // and keys not passed keep their defaults.
    for (auto it = values.begin(); it != values.end(); ++it)
        base.insert(it.key(), it.value());
    return VZFeedListData::createWithDictionary(base);
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Themes, GuideRowsShotTest, ::testing::Values(int(KXThemeTypeDay), int(KXThemeTypeNight)),
                         widgetshots::themeName);

TEST_P(GuideRowsShotTest, TheAlbumPostRow)
{
    // Declared ahead of the rows so the setting is in place when they are built; the sample at x
    // 370 expects B2 five points from the right edge.
    SystemConfigBundle plain({{QStringLiteral("推荐列表背景缩进"), "0"}});
    // Marked before the loop, so 502 is read by the time its row is filled, while 501 stands for
    // the unread title.
    KXCommons::setHaveRead("502");
    for (const char *id : {"501", "502"}) {
        SCOPED_TRACE(id);
        // Wrapped to compare the text; == on two plain const char pointers would compare
        // addresses.
        const bool read = QLatin1String(id) == QLatin1String("502");
        AlbumDetail_Adapter08 row;
        const auto post = rowsShotPost({{"id", id}});
        row.setData(std::any(post));
        // The height is the one the post holds after setData(); the last check of the loop ties it
        // to the separator.
        const QImage shot = shoot(&row, post->cellHeight, read ? "album-row-read" : "album-row");
        ASSERT_FALSE(shot.isNull());

        EXPECT_TRUE(widgetshots::drawnAs(at(shot, 370, 3), color("B2"), 2)) << "the row's background";
        const ui::Rect title = row.titleLbl()->frame();
        const QString shown = read ? "T1" : "T3";
        const QString other = read ? "T3" : "T1";
        EXPECT_GT(pixelsOf(shot, title, shown, 3), 20) << "the title in " << shown.toStdString();
        // The other colour may turn up in under a quarter as many pixels: with 200 in the right
        // colour, at most 49 in the wrong one.
        EXPECT_LT(pixelsOf(shot, title, other, 3), pixelsOf(shot, title, shown, 3) / 4);
        EXPECT_GT(pixelsOf(shot, row.goodBtn()->frame(), "T2"), 10) << "the like count";
        EXPECT_GT(pixelsOf(shot, row.argugmentBtn()->frame(), "T2"), 10) << "the comment count";
        EXPECT_EQ(pixelsOf(shot, ui::Rect(300, 0, 75, 12), "T2"), 0) << "nothing above the counts";
        // The hairline along the separator's top, over the background; the row ends under it.
        const double line = row.hline()->frame().y();
        // The line covers 0.6 of its pixel row and the background shows through the rest: channels
        // of 100 and 200 would give 0.6 * 100 + 0.4 * 200 = 140.
        const QColor hairline = widgetshots::mix(color("L1"), color("B2"), kRowsHairlineCover);
        EXPECT_TRUE(widgetshots::drawnAs(at(shot, 200, line), hairline, 3)) << "the separator";
        EXPECT_TRUE(widgetshots::drawnAs(at(shot, 200, line - 0.5), color("B2"), 2));
        // The hairline's pixel row is the last of the image: with the line at 99.5 points it is
        // row 199 of a shot 200 pixels high.
        EXPECT_EQ(shot.height(), int((line + 0.5) * kRowsShotScale));
    }
}

TEST_P(GuideRowsShotTest, TheVideoMarkLiesOverThePicture)
{
    SystemConfigBundle plain({{QStringLiteral("推荐列表背景缩进"), "0"}});
    // The time in the query makes the address new on each run, so a picture cached under an
    // earlier one is not reused.
    const QString cover = testsupport::DevServer::shared().baseUrl() + "/files/images/green.jpg?shot=" +
                          QString::number(QDateTime::currentMSecsSinceEpoch());
    AlbumDetail_Adapter08 row;
    const auto post = rowsShotPost({{"recommend_covers", QVariantList{cover}},
                                    {"videos", QVariantList{QVariantMap{{"id", "v"}}}}});
    row.setData(std::any(post));
    // The mark shows only after events have run, so the loop is pumped for up to 15 seconds; a
    // timeout ends the test before any pixel is read.
    ASSERT_TRUE(ui::test::runUntil([&] { return !row.videoImage()->isHidden(); }, 15000));
    const QImage shot = shoot(&row, post->cellHeight, "album-row-video");
    // Read after shoot(), so the frame is the one in the image.
    const ui::Rect picture = row.recommendImage()->frame();
    const QColor corner = at(shot, picture.x() + 4, picture.y() + 4);
    const QColor centre = at(shot, picture.center().x - 6, picture.center().y);
    EXPECT_GT(corner.green(), corner.red() + 60) << "the green picture";
    // Measured against the corner, which shows the picture alone: with a green of 200 there, the
    // centre must stay under 140.
    EXPECT_LT(centre.green(), corner.green() - 60) << "darkened by the mark";
    EXPECT_EQ(row.videoImage()->center(), picture.center());
}

TEST_P(GuideRowsShotTest, TheCompactItemRow)
{
    ItemDetailCell row;
    row.setData(std::any(StrategyModelCell::Records{rowsShotPost({{"image_count", "2"}, {"user_name", "玩家甲"}})}));
    const QImage shot = shoot(&row, ItemDetailCell::RowHeight, "item-detail-row");
    ASSERT_FALSE(shot.isNull());
    // At y 32 the sample falls between the title, which ends at 31, and the author line, which
    // starts at 40.
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, 200, 32), color("B2"), 2)) << "the row's background";
    EXPECT_GT(pixelsOf(shot, row.titleLbl()->frame(), "T3"), 20) << "the title";
    EXPECT_GT(pixelsOf(shot, row.infoLbl()->frame(), "T2"), 20) << "the author and age";
    // The mark has colours of its own, so every pixel more than 10 away from B2 is counted instead
    // of one theme colour.
    const int markPixels = widgetshots::countPixels(shot, row.icon()->frame(), kRowsShotScale, [&](const QColor &c) {
        return !widgetshots::isDrawnAs(c, color("B2"), 10);
    });
    EXPECT_GT(markPixels, 20) << "the picture mark before the title";
    // The hairline along the top of the filled separator, the fill under it.
    const QColor overFill = widgetshots::mix(color("L1"), color("L3"), kRowsHairlineCover);
    // Three neighbouring pixel rows are told apart: 125 is still background, 126 the hairline
    // mixed with the fill, 127 the fill alone.
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, 200, 63), overFill, 3));
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, 200, 63.5), color("L3"), 2)) << "the fill";
    EXPECT_TRUE(widgetshots::drawnAs(at(shot, 200, 62.5), color("B2"), 2));
}

TEST_P(GuideRowsShotTest, TheSeparatorUnderARowOfListItems)
{
    StrategyModelCell row(ui::TableViewCellStyle::Default, QStringLiteral("cell"));
    // The item class and the column count are set before setData(), which has to leave an item
    // view behind for the height below.
    row.setItemClass("L1_Adapter01");
    row.setNumOfColumn(1);
    row.setData(std::any(StrategyModelCell::Records{
        KXSuperSubjecAliastListData::createWithDictionary(QVariantMap{{"id", "3"}, {"name", "英雄攻略"}})}));
    const double bottom = row.itemViewArray().front()->frame().maxY();
    const QImage shot = shoot(&row, bottom, "list-item-row");
    ASSERT_FALSE(shot.isNull());
    // The row's own background is clear: the hairline alone, in its colour at its cover.
    const QColor seen = at(shot, 200, bottom - 1);
    // Rebuilt from the three channels so that the colour is compared without its alpha, which has
    // its own check next.
    EXPECT_TRUE(widgetshots::isDrawnAs(QColor(seen.red(), seen.green(), seen.blue()), color("L3"), 3))
        << seen.name(QColor::HexArgb).toStdString();
    EXPECT_NEAR(seen.alphaF(), kRowsHairlineCover, 0.05);
    // With the item's bottom at 50 points, the three samples read pixel rows 97, 98 and 99, and
    // only the middle one may be drawn.
    EXPECT_EQ(at(shot, 200, bottom - 1.5).alpha(), 0) << "nothing above it";
    EXPECT_EQ(at(shot, 200, bottom - 0.5).alpha(), 0) << "nor below";
}
