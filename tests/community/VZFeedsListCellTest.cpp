// The feed-list row at the two phone widths in the day and the night theme:
// one table of records for the media shapes, the counts and the height a
// row lays out against the height asked before any row showed the record;
// the rendered row checked by pixels; the read colours, the title marks and
// the author taps.
#include "community/VZFeedsListCell.h"
#include "community/model/VZFeedListData.h"
#include "post/model/VZFeedHtmlParse.h"

#include "../widgets/ThemeShotFixture.h"

#include "account/KXUser.h"
#include "core/BaseLabel.h"
#include "core/KXCommons.h"
#include "core/LineView.h"
#include "core/kxplaceholder.h"
#include "support/DevServer.h"
#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/richtext/HtmlAttachment.h"
#include "ui/richtext/RichTextView.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"
#include "ui/text/Font.h"
#include "widgets/AvatarButton.h"

#include <QTest>
#include <QVariantList>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// The rendered image holds two pixels for each point, so areas given in points grow by a factor of
// 4 in pixels and a 0.5-point line becomes one full pixel row. The single-pixel lookup in the
// rendering test multiplies by a literal 2, so it has to change together with this value.
constexpr double kFeedsShotScale = 2;
const double kFeedsWidths[] = {320, 375};

// The pixel checks look for green in the picture's frame, so the served file must stay a mostly
// plain green image.
QString feedsPicture() { return testsupport::DevServer::shared().baseUrl() + "/files/images/green.jpg"; }

// The entries share one address, so a test varies only how many there are; 0 gives an empty list.
// Sizes are strings, as in the other fields of these records.
QVariantList feedsPictures(int n)
{
    QVariantList list;
    for (int i = 0; i < n; ++i)
        list << QVariantMap{{"url", feedsPicture()}, {"width", "200"}, {"height", "200"}};
    return list;
}

// Width and height stay strings so that a case can pass "0" or an empty string as well as a usable
// size. The result is a list of one video.
QVariantList feedsVideo(const QString &width, const QString &height)
{
    return {QVariantMap{{"id", "9"}, {"image_url", feedsPicture()}, {"width", width}, {"height", height}}};
}

// Builds a record from a complete default post and then runs the HTML parse on it, so tests
// receive it in the state a row is given. Neither step may leave a height behind: the media test
// asserts that cellHeight is still 0 on the returned record.
std::shared_ptr<VZFeedListData> feedsPost(const QVariantMap &values)
{
    QVariantMap base{{"id", "7001"},        {"user_id", "20001"},   {"user_name", "石阶夜雨"}, {"title", "今晚的对局复盘"},
                     {"content", "前期拿龙，后期团战打得太急了"}, {"reply_time", "0"}, {"good_count", "12"},
                     {"comment_count", "4"}};
    // QVariantMap::insert replaces the value of an existing key, so a test's value wins over the
    // default, even when it is an empty string. Keys without a default, such as "images" or
    // "videos", are added.
    for (auto it = values.begin(); it != values.end(); ++it)
        base.insert(it.key(), it.value());
    auto record = VZFeedListData::createWithDictionary(base);
    VZFeedHtmlParse::VZFeedListDataParse(*record);
    return record;
}

// Tests set the screen width first, build a record, ask for its height if they need the estimate,
// and then call showRow. The order matters because expected frames are fractions of the width and
// because laying a row out writes cellHeight into the record.
class VZFeedsListCellTest : public ThemeShotFixture {
protected:
    // Only 320 is paired with the short screen of 480 points; a new width added to the table would
    // get a height of 667.
    void useWidth(double width) { host.setScreenSize(ui::Size(width, width == 320 ? 480 : 667)); }
    // The row joins the window before it is filled, so the window's layout pass reaches it and the
    // frames read by the caller are final. The row stays in the window until the test removes it.
    VZFeedsListCell *showRow(const std::shared_ptr<VZFeedListData> &record)
    {
        auto *cell = new VZFeedsListCell();
        window->addSubview(cell);
        cell->setData(record);
        window->layoutIfNeeded();
        return cell;
    }
    static int shown(const VZFeedsListCell &cell)
    {
        int n = 0;
        for (int i = 0; i < VZFeedsListCell::ImageCount; ++i)
            n += !cell.imageView(i)->isHidden();
        return n;
    }
};

} // namespace

// The theme reaches the tests as an int parameter, so each TEST_P body below runs once in the day
// theme and once in the night theme.
INSTANTIATE_TEST_SUITE_P(Themes, VZFeedsListCellTest, ::testing::Values(int(KXThemeTypeDay), int(KXThemeTypeNight)),
                         widgetshots::themeName);

TEST_P(VZFeedsListCellTest, MediaShapesAndHeights)
{
    for (const double w : kFeedsWidths) {
        useWidth(w);
        // Three columns share 92% of the width, with 3 points taken off each for the gap. At 375
        // that is 345 / 3 - 3 = 112 points; at 320 it is about 95.1.
        const double side = 0.92 * w / 3 - 3;
        // A video's cover is about half the screen wide: 190.0 points at 375. Its height follows
        // the video's own ratio, so 400 by 300 gives about 142.5.
        const double cover = 0.5067 * w;
        // A video takes precedence over pictures and uses one view. A zero or missing video size
        // must give a height of 0, not a division by zero, and the view still counts as shown.
        // With five addresses three views are filled, and the label takes its number from
        // image_count, not from the length of the list.
        const struct {
            const char *desc;
            QVariantMap values;
            int images;       // image views shown
            double mediaHeight; // -1: no media
            bool countLabel;
        } cases[] = {
            {"no media, empty text", {{"content", ""}}, 0, -1, false},
            {"text only", {}, 0, -1, false},
            {"video beside pictures", {{"videos", feedsVideo("400", "300")}, {"images", feedsPictures(3)}}, 1, cover * 300 / 400, false},
            {"video of width 0", {{"videos", feedsVideo("0", "300")}}, 1, 0, false},
            {"video without a size", {{"videos", feedsVideo("", "")}}, 1, 0, false},
            {"one picture", {{"images", feedsPictures(1)}}, 1, side, false},
            {"two pictures", {{"images", feedsPictures(2)}}, 2, side, false},
            {"five addresses, nine pictures", {{"images", feedsPictures(5)}, {"image_count", "9"}}, 3, side, true},
        };
        for (const auto &c : cases) {
            const std::string where = std::to_string(int(w)) + " wide, " + c.desc;
            const auto record = feedsPost(c.values);
            // The estimate below is meaningful only if no layout has stored a height yet, which is
            // why every case builds a new record.
            ASSERT_EQ(record->cellHeight, 0) << where;
            // This has to come before showRow. Once the row is laid out the record carries the
            // height, and the static function then returns exactly that stored value, as the later
            // exact comparison shows.
            const double asked = VZFeedsListCell::cellHeight(std::any(record));
            VZFeedsListCell *cell = showRow(record);
            EXPECT_NEAR(record->cellHeight, asked, 1e-9) << where << ": asked before the row laid it out";
            EXPECT_NEAR(cell->backView()->frame().maxY(), record->cellHeight, 1e-9) << where;
            EXPECT_EQ(VZFeedsListCell::cellHeight(std::any(record)), record->cellHeight) << where;

            const ui::Rect title = cell->titleLbl()->frame();
            // At 375 the sum is 10.01 + 30 + 10.01 + 1 + 1.99, about 53.01. The 30 and the 1 are
            // fixed points while the other parts scale with the width; at 320 the title starts at
            // about 49.78.
            EXPECT_NEAR(title.y(), 0.0267 * w + 30 + 0.0267 * w + 1 + 0.0053 * w, 1e-9) << where;
            EXPECT_NEAR(title.x(), 0.04 * w, 1e-9) << where;
            // Without content the text label has an empty frame, so what follows is measured from
            // the title's bottom edge instead.
            const double textBottom = record->content.isEmpty() ? title.maxY() : cell->contentLbl()->frame().maxY();
            if (!record->content.isEmpty()) {
                EXPECT_NEAR(cell->contentLbl()->frame().y(), title.maxY() + 0.016 * w, 1e-9) << where;
                EXPECT_GT(cell->contentLbl()->frame().height(), 10) << where;
                EXPECT_LE(cell->contentLbl()->frame().height(), 45) << where;
            } else {
                EXPECT_EQ(cell->contentLbl()->frame().size, ui::Size(0, 0)) << where;
            }
            EXPECT_EQ(shown(*cell), c.images) << where;
            // The top of backView ends the row's visible content, and its bottom edge is the row's
            // height. The gap above it is about 10 points at 375, whether text or media comes
            // last.
            const double separator = cell->backView()->frame().y();
            if (c.mediaHeight < 0) {
                EXPECT_NEAR(separator, textBottom + 0.0267 * w, 1e-9) << where;
            } else {
                const ui::Rect first = cell->imageView(0)->frame();
                // Media begins 12 points below the text at 375. A video of height 0 still takes
                // this gap and the one below it, about 22 points together.
                EXPECT_NEAR(first.y(), textBottom + 0.032 * w, 1e-9) << where;
                EXPECT_NEAR(first.height(), c.mediaHeight, 1e-6) << where;
                EXPECT_NEAR(separator, first.maxY() + 0.0267 * w, 1e-9) << where;
                // The two kinds of media differ in left edge as well as width: at 375 a video
                // starts at 12 and a picture at 15, in line with the title.
                const bool isVideo = c.values.contains("videos");
                EXPECT_NEAR(first.width(), isVideo ? cover : side, 1e-6) << where;
                EXPECT_NEAR(first.x(), isVideo ? 0.032 * w : 0.04 * w, 1e-9) << where;
            }
            // Columns repeat every 115 points at 375, so the pictures start at 15, 130 and 245,
            // and their 112-point width leaves 3 points between them. Video cases show one view
            // and never enter this loop.
            for (int i = 1; i < c.images; ++i)
                EXPECT_NEAR(cell->imageView(i)->frame().x(), 0.04 * w + i * 0.92 * w / 3, 1e-9) << where;
            // The label's own hidden flag is not enough to tell whether it can be seen, so it
            // counts as visible only when the third picture is shown too.
            EXPECT_EQ(!cell->imageCountLbl()->isHidden() && !cell->imageView(2)->isHidden(), c.countLabel) << where;
            if (c.countLabel) {
                EXPECT_EQ(cell->imageCountLbl()->text(), "共9张") << where;
                EXPECT_NEAR(cell->imageCountLbl()->frame().width(), 0.16 * w, 1e-9) << where;
            }
            // The pressed highlight stops at the separator and leaves the closing strip uncovered.
            EXPECT_NEAR(cell->highlightView()->frame().height(), separator, 1e-9) << where;
            EXPECT_TRUE(cell->garbage()->isHidden()) << where;
            cell->removeFromSuperview();
        }
        // No media and no text: 10 points (on a 375-point screen) below the title, then the 1-point line.
        if (w == 375) {
            const auto bare = feedsPost({{"content", ""}});
            VZFeedsListCell *cell = showRow(bare);
            EXPECT_NEAR(cell->backView()->frame().y() - cell->titleLbl()->frame().maxY(), 10, 0.05);
            EXPECT_NEAR(cell->backView()->frame().height(), 1, 0.01);
            // The fixed parts add up to 53.01 above the title, 10.01 below it and 1 for the line,
            // about 64.02. What remains is the title's height, so for a post without content
            // contentSize.height has to match it; the tolerance of 0.1 absorbs the rounded 64.
            EXPECT_NEAR(bare->cellHeight, 64 + bare->contentSize.height, 0.1);
            cell->removeFromSuperview();
        }
    }
}

// The text's height asked before any row showed the post against the row's
// own layout, for texts that fit, texts cut with "…", blanks, several
// paragraphs, and characters the text's font lacks.
TEST_P(VZFeedsListCellTest, TextHeightAskedBeforeLayoutIsTheRowsHeight)
{
    const QString line = QStringLiteral("前期拿龙，后期团战打得太急了，");
    // The repeated text is 6 x 15 = 90 full-width characters; at 15 points each it needs about
    // 1350 points, far beyond both screens. For blanks and emoji fontLine is false: another font
    // may set the line's height there, so only the agreement between the estimate and the layout
    // is checked.
    const struct {
        const char *desc;
        QString content;
        bool fontLine; // one line exactly the font's height
    } cases[] = {
        {"one line", line, true},
        {"shortened", line.repeated(6), true},
        {"words", QStringLiteral("Late game fights went wrong because we rushed into the river every time"), true},
        {"blanks", QStringLiteral("   "), false},
        {"paragraphs", line + "\n" + line + "\n" + line, true},
        {"line break first", "\n" + line, true},
        {"emoji in one line", QStringLiteral("赢了 😀"), false},
        {"emoji shortened", QStringLiteral("😀") + line.repeated(6) + QStringLiteral("😀"), false},
        {"emoji past the cut", line.repeated(2).left(20) + QStringLiteral("😀😀😀😀😀😀😀😀😀😀😀😀"), false},
    };
    for (const double w : kFeedsWidths) {
        useWidth(w);
        const double lineHeight = ui::Font::lineHeight(ui::Font::systemFont(15), true);
        for (const auto &c : cases) {
            const std::string where = std::to_string(int(w)) + " wide, " + c.desc;
            const auto record = feedsPost({{"content", c.content}});
            const double asked = VZFeedsListCell::cellHeight(std::any(record));
            VZFeedsListCell *cell = showRow(record);
            // The parts around the text are the same in both figures, so a difference here points
            // to the text being measured in another way than the label lays it out.
            EXPECT_NEAR(record->cellHeight, asked, 1e-9) << where;
            // The box holds one line of this font: the rest is cut with "…".
            if (c.fontLine)
                EXPECT_NEAR(cell->contentLbl()->frame().height(), lineHeight, 1e-9) << where;
            cell->removeFromSuperview();
        }
    }
}

TEST_P(VZFeedsListCellTest, CountsReadFromTheRightEdge)
{
    useWidth(375);
    // "0" and an empty string both have to hide the number together with its caption. The
    // one-sided cases show that hiding one pair does not hide the other.
    const struct {
        const char *desc;
        const char *comments;
        const char *likes;
        bool commentShown;
        bool likeShown;
    } cases[] = {{"both", "4", "12", true, true},
                 {"likes only", "0", "3", false, true},
                 {"comments only", "5", "0", true, false},
                 {"neither", "", "", false, false}};
    for (const auto &c : cases) {
        const auto record = feedsPost({{"comment_count", c.comments}, {"good_count", c.likes}});
        VZFeedsListCell *cell = showRow(record);
        EXPECT_EQ(!cell->commentsCountLabel()->isHidden(), c.commentShown) << c.desc;
        EXPECT_EQ(!cell->commentLabel()->isHidden(), c.commentShown) << c.desc;
        EXPECT_EQ(!cell->goodsCountLabel()->isHidden(), c.likeShown) << c.desc;
        EXPECT_EQ(!cell->goodsLabel()->isHidden(), c.likeShown) << c.desc;
        // The pairs are placed from right to left, starting at 360 points: the comment number, its
        // caption 7 points to the left, then the like number.
        const double edge = 0.96 * 375;
        if (c.commentShown) {
            EXPECT_NEAR(cell->commentsCountLabel()->frame().maxX(), edge, 1e-9) << c.desc;
            EXPECT_NEAR(cell->commentLabel()->frame().maxX(), cell->commentsCountLabel()->frame().x() - 0.0187 * 375, 1e-9)
                << c.desc;
        }
        if (c.likeShown) {
            // With comments shown, the like number ends about 17 points left of the comment
            // caption. Without them it moves to the 360-point edge, so no hole is left where the
            // comments would be.
            const double right = c.commentShown ? cell->commentLabel()->frame().x() - 0.0453 * 375 : edge;
            EXPECT_NEAR(cell->goodsCountLabel()->frame().maxX(), right, 1e-9) << c.desc;
            EXPECT_EQ(cell->goodsCountLabel()->text(), QString(c.likes)) << c.desc;
            EXPECT_EQ(cell->goodsLabel()->text(), "赞") << c.desc;
        }
        for (BaseLabel *label : {cell->commentsCountLabel(), cell->goodsCountLabel()})
            if (!label->isHidden())
                EXPECT_NEAR(label->frame().y(), cell->nameLbl()->frame().y(), 1e-9) << c.desc;
        // The record keeps "0" for an empty like count.
        EXPECT_EQ(record->good_count, QString(c.likes).isEmpty() ? "0" : c.likes) << c.desc;
        cell->removeFromSuperview();
    }
    // An empty name is written back as "空".
    const auto nameless = feedsPost({{"user_name", ""}});
    // Filling the row changes the shared record as well as the label, so other holders of this
    // record see the substituted name too.
    VZFeedsListCell *cell = showRow(nameless);
    EXPECT_EQ(nameless->user_name, "空");
    EXPECT_EQ(cell->nameLbl()->title(ui::ControlStateNormal), "空");
    EXPECT_NEAR(cell->nameLbl()->frame().x(), cell->avatarButton()->frame().maxX() + 0.0267 * 375, 1e-9);
    EXPECT_NEAR(cell->timeLbl()->frame().y(), cell->nameLbl()->frame().maxY() + 3, 1e-9);
}

TEST_P(VZFeedsListCellTest, TheRenderedRowAndItsReadColours)
{
    for (const double w : kFeedsWidths) {
        useWidth(w);
        // The id differs per width, 7100320 and 7100375, because the test marks it as read further
        // down. With one shared id the second width would start with a title that is already read.
        const auto record = feedsPost({{"id", QString("7100%1").arg(int(w))}, {"images", feedsPictures(1)}});
        VZFeedsListCell *cell = showRow(record);
        const QImage placeholder = kxplaceholder::imageWithType(KXPlaceholderTypeTextSmall).qimage();
        // The picture arrives asynchronously, and until then the view may be empty or hold the
        // placeholder. Rendering earlier would make the green count fail, so the test waits up to
        // 20 seconds for a different image.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !cell->imageView(0)->image().isNull() && cell->imageView(0)->image().qimage() != placeholder; },
            20000));
        const QImage shot = keep(ui::test::render(cell, kFeedsShotScale), QString("feeds-list-row-%1").arg(int(w)));
        ASSERT_FALSE(shot.isNull());
        const std::string where = std::to_string(int(w)) + " wide";
        const QColor background = color("B2");
        const auto notBackground = [&](const QColor &c) { return !widgetshots::isDrawnAs(c, background, 12); };
        const auto count = [&](const ui::Rect &area, const std::function<bool(const QColor &)> &m) {
            return widgetshots::countPixels(shot, area, kFeedsShotScale, m);
        };
        const ui::Rect title = cell->titleLbl()->frame();
        const ui::Rect picture = cell->imageView(0)->frame();
        // The background, the title in unread T3, the green picture, nothing right of it.
        EXPECT_TRUE(widgetshots::drawnAs(shot.pixelColor(int(w - 4) * 2, int(title.y() - 3) * 2), background)) << where;
        const auto ink = [&](const QString &key) {
            return count(title, [&](const QColor &c) { return widgetshots::isDrawnAs(c, color(key), 24); });
        };
        EXPECT_GT(ink("T3"), 20) << where;
        // At 375 the frame covers 112 x 112 x 4 = 50176 pixels, and more than 40140 of them must
        // be green. The remaining fifth allows for edges.
        EXPECT_GT(count(picture, [](const QColor &c) { return c.green() > 120 && c.red() < 100; }),
                  int(picture.width() * picture.height() * kFeedsShotScale * kFeedsShotScale * 0.8))
            << where;
        // The area begins 4 points after the picture and ends 4 points before the screen edge. Any
        // pixel off the background here would mean that the second or third view was drawn for a
        // post with one picture.
        EXPECT_EQ(count(ui::Rect(picture.maxX() + 4, picture.y(), w - picture.maxX() - 8, picture.height()), notBackground), 0)
            << where;
        EXPECT_EQ(count(ui::Rect(0, picture.maxY() + 1, w, 0.0267 * w - 2), notBackground), 0) << where;
        // The 0.5-point separator in L2 at the top of the closing line.
        const QColor line = color("L2");
        // The examined strip is two pixel rows high and the line fills one of them, 750 pixels at
        // 375. Requiring more than 375 demands over half of that row.
        EXPECT_GT(count(ui::Rect(0, cell->backView()->frame().y(), w, 1),
                        [&](const QColor &c) { return widgetshots::isDrawnAs(c, line, 30); }),
                  int(w))
            << where;

        // Read in the meantime: the next fill draws the title in T1.
        const int unreadT1 = ink("T1");
        KXCommons::setHaveRead(record->id);
        cell->setData(record);
        window->layoutIfNeeded();
        EXPECT_TRUE(record->isRead) << where;
        const QImage read = keep(ui::test::render(cell, kFeedsShotScale), QString("feeds-list-row-read-%1").arg(int(w)));
        // The ink helper is bound to the unread image, so the second image is counted directly,
        // over the same title frame.
        const int readT1 = widgetshots::countPixels(read, title, kFeedsShotScale, [&](const QColor &c) {
            return widgetshots::isDrawnAs(c, color("T1"), 24);
        });
        // Where a theme gives both keys the same colour, reading changes nothing visible and the
        // comparison could not hold.
        if (color("T1") != color("T3"))
            EXPECT_GT(readT1, unreadT1 + 20) << where;
        cell->removeFromSuperview();
    }
}

TEST_P(VZFeedsListCellTest, TitleMarksShowAndOtherEmojiStayBlank)
{
    useWidth(375);
    VZFeedsListCell *cell = showRow(feedsPost({}));
    ui::RichTextViewDelegate &asDelegate = *cell;
    const ui::Rect frame(3, 4, 17, 17);
    // The two title marks get a picture and move down by 1 point, from 4 to 5. Another emoji still
    // gets an image view of the full size but with no image, so its space in the line is kept. A
    // "local" attachment has a picture and is not moved.
    const struct {
        const char *name;
        const char *src;
        bool picture;
        double y;
    } cases[] = {{"emoji", "动态-精.png", true, 5}, {"emoji", "动态-顶.png", true, 5}, {"emoji", "可爱.png", false, 4},
                 {"local", "删除", true, 4}};
    for (const auto &c : cases) {
        auto attachment = std::make_shared<ui::HtmlAttachment>(
            ui::HtmlAttachment::Kind::Image, ui::HtmlAttachment::Attributes{{"name", c.name}, {"src", c.src}},
            frame.size);
        // The caller takes over the returned view, so the unique_ptr frees it at the end of each
        // case.
        std::unique_ptr<ui::View> view(asDelegate.viewForAttachment(*cell->titleLbl()->contentView(), attachment, frame));
        auto *image = dynamic_cast<ui::ImageView *>(view.get());
        ASSERT_NE(image, nullptr) << c.src;
        EXPECT_EQ(!image->image().isNull(), c.picture) << c.src;
        EXPECT_NEAR(image->frame().y(), c.y, 1e-9) << c.src;
        EXPECT_EQ(image->frame().size, frame.size) << c.src;
    }
    // An attachment of kind Frame gets no view at all, unlike an unknown emoji, which gets a blank
    // one.
    auto frameOnly = std::make_shared<ui::HtmlAttachment>(ui::HtmlAttachment::Kind::Frame,
                                                          ui::HtmlAttachment::Attributes{}, frame.size);
    EXPECT_EQ(asDelegate.viewForAttachment(*cell->titleLbl()->contentView(), frameOnly, frame), nullptr);
}

TEST_P(VZFeedsListCellTest, AuthorTapsReachTheHeadBlock)
{
    useWidth(375);
    const auto record = feedsPost({});
    VZFeedsListCell *cell = showRow(record);
    QStringList heard;
    cell->setGotoHeadBlock([&](const std::shared_ptr<VZFeedListData> &r) { heard << r->user_id; });
    ui::test::tap(cell->avatarButton());
    ui::test::tap(cell->nameLbl());
    ui::test::tap(cell->timeLbl());
    // Three taps give two entries: the avatar and the name report the author, while the time is
    // not a target. The exact list would also expose a tap that fires twice.
    EXPECT_EQ(heard, QStringList({"20001", "20001"}));
    // Highlight shows while pressed only; selection shows nothing.
    cell->setHighlighted(true);
    EXPECT_FALSE(cell->highlightView()->isHidden());
    cell->setHighlighted(false);
    EXPECT_TRUE(cell->highlightView()->isHidden());
    cell->setSelected(true);
    EXPECT_TRUE(cell->highlightView()->isHidden());
}

TEST_P(VZFeedsListCellTest, TheDeleteRightIsComputedAndTheControlStaysHidden)
{
    useWidth(375);
    // The post belongs to user 20001. Privilege "1" grants the right over another user's post, and
    // "2" withdraws it even from the author, so comparing user ids alone is not enough.
    const struct {
        const char *desc;
        const char *userId; // null: nobody signed in
        const char *privilege;
        bool may;
    } cases[] = {{"nobody", nullptr, "", false},
                 {"the author", "20001", "0", true},
                 {"another user", "20002", "0", false},
                 {"a moderator", "20002", "1", true},
                 {"the author with another privilege", "20001", "2", false}};
    const auto record = feedsPost({});
    for (const auto &c : cases) {
        // Starts each case signed out, so the case without a user cannot inherit the account of an
        // earlier one. The record is shared by the cases, so the result has to depend on the
        // current user.
        KXUser::clear();
        if (c.userId)
            KXUser::setUserInfo(QVariantMap{{"user_id", c.userId}, {"token", "tk"}, {"privilege", c.privilege}});
        VZFeedsListCell *cell = showRow(record);
        EXPECT_EQ(cell->canDelete(), c.may) << c.desc;
        EXPECT_TRUE(cell->garbage()->isHidden()) << c.desc;
        // A signed-in user's tap hands the post to the list's delete callback.
        QStringList handed;
        cell->setDeleteBlock([&](const std::shared_ptr<VZFeedListData> &post) { handed << post->id; });
        if (c.userId) {
            // The event is sent straight to the control because it is hidden. The callback does
            // not depend on canDelete: the post is handed over for "another user" as well.
            cell->garbage()->sendActionsForControlEvents(ui::TouchUpInside);
            EXPECT_EQ(handed, QStringList{"7001"}) << c.desc;
        }
        cell->removeFromSuperview();
    }
    // The account is global state, and without this the last user would still be signed in for
    // tests that run later in the same process.
    KXUser::clear();
}
