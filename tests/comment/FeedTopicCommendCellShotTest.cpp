// A hot-comment row with an emoji and a quoted comment, in the day and in
// the night theme, drawn at two pixels a point, saved (copied to
// $WIDGET_SHOTS when set) and read back; pixels are checked on the row's
// background, the quote's tint, both quote marks and the emoji.

#include "comment/FeedTopicCommendCell.h"

#include "../widgets/ThemeShotFixture.h"

#include "news/model/NewsHotCommentModelData.h"

#include "ui/Geometry.h"
#include "ui/controls/Button.h"
#include "ui/Screen.h"
#include "ui/richtext/HtmlAttachment.h"
#include "ui/richtext/RichTextLayout.h"
#include "ui/richtext/RichTextView.h"
#include "ui/testing/Rendering.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <any>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr double kFeedTopicCommendCellShotScale = 2;

class FeedTopicCommendCellShotTest : public ThemeShotFixture {
protected:
    FeedTopicCommendCell *make()
    {
        record = NewsHotCommentModelData::createWithDictionary(QVariantMap{
            {"id", "8"}, {"user_name", "峡谷老玩家"}, {"publish_time", "1500000000"}, {"good_count", "12"},
            {"is_up", "1"}, {"content", "这波团战打得漂亮[微笑]"},
            {"parent", QVariantMap{{"id", "7"}, {"status", "1"}, {"user_name", "路人甲"},
                                   {"content", "谁来解释一下刚才那一波？"}}}});
        auto *cell = new FeedTopicCommendCell(ui::TableViewCellStyle::Default, "FeedTopicCommendCell");
        window->addSubview(cell);
        cell->setData(std::any(record));
        cell->setFrame(ui::Rect(0, 0, ui::Screen::bounds().size.width, record->cellHeight));
        window->layoutIfNeeded();
        return cell;
    }
    static int count(const QImage &shot, const ui::Rect &area, const std::function<bool(const QColor &)> &matches)
    {
        return widgetshots::countPixels(shot, area, kFeedTopicCommendCellShotScale, matches);
    }
    static bool near(const QColor &a, const QColor &b, int tolerance)
    {
        return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())})
               <= tolerance;
    }
    // The layout's frame of the first attachment of the kind, in the row.
    static ui::Rect attachmentInRow(FeedTopicCommendCell *cell, ui::HtmlAttachment::Kind kind)
    {
        for (const auto &placed : cell->coreTextContentView()->layoutFrame().attachmentFrames())
            if (placed.attachment->kind() == kind)
                return placed.frame.offsetBy(cell->coreTextContentView()->frame().x(),
                                             cell->coreTextContentView()->frame().y());
        return {};
    }

    std::shared_ptr<NewsHotCommentModelData> record;
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Themes, FeedTopicCommendCellShotTest,
                         ::testing::Values(int(KXThemeTypeDay), int(KXThemeTypeNight)), widgetshots::themeName);

TEST_P(FeedTopicCommendCellShotTest, ARowWithAnEmojiAndAQuotedComment)
{
    FeedTopicCommendCell *cell = make();
    const QImage shot = keep(ui::test::render(cell, kFeedTopicCommendCellShotScale), "feed-topic-commend-cell");
    ASSERT_FALSE(shot.isNull());
    const double w = ui::Screen::bounds().size.width;
    const QColor background = color("B2");
    const ui::Rect text = cell->coreTextContentView()->frame();

    EXPECT_TRUE(widgetshots::drawnAs(shot.pixelColor(int((w - 3) * 2), int(46 * 2)), background)) << "the row";

    // The quote's box: below the comment's paragraph, right of its text.
    const ui::Rect quoteStart = attachmentInRow(cell, ui::HtmlAttachment::Kind::Object);
    ASSERT_FALSE(quoteStart.isEmpty());
    const QColor tint = shot.pixelColor(int((text.maxX() - 3) * 2), int((quoteStart.y() + 2) * 2));
    EXPECT_FALSE(near(tint, background, 0)) << "the quote is tinted";
    EXPECT_TRUE(near(tint, color("B5"), 8)) << tint.name().toStdString() << " against B5 " << color("B5").name().toStdString();

    // Both marks draw their glyphs over the tint.
    const std::vector<ui::Rect> marks = {ui::Rect(text.x() + 12, quoteStart.y(), 12, 12),
                                         ui::Rect(text.x() + w - w * 0.192 - 25, quoteStart.y(), 12, 12)};
    for (const ui::Rect &mark : marks)
        EXPECT_GT(count(shot, mark, [&](const QColor &c) { return !near(c, tint, 30); }), 6)
            << "a quote mark at x " << mark.x();

    const ui::Rect emoji = attachmentInRow(cell, ui::HtmlAttachment::Kind::Image);
    ASSERT_FALSE(emoji.isEmpty());
    EXPECT_GT(count(shot, emoji, [&](const QColor &c) { return !near(c, background, 30); }), 40) << "the emoji";

    // The liked icon and its count on the right.
    const ui::Rect icon = cell->goodBtn()->frame();
    EXPECT_GT(count(shot, icon, [&](const QColor &c) { return !near(c, background, 30); }), 20) << "the like icon";
}
