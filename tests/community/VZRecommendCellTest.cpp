// The recommended row at the two phone widths in the day and the night
// theme: the picture's frame, the title's place with and without a cover,
// the advert text's cut and mark, the comment count, the read colours and
// times of news and posts, the pin mark, the inset card, the play mark after
// a reuse and the height, and the rendered row checked by pixels.
#include "community/VZRecommendCell.h"
#include "community/model/VZFeedListData.h"

#include "../core/SystemConfigBundle.h"
#include "../widgets/ThemeShotFixture.h"

#include "advert/model/AdvertModel.h"
#include "advert/model/SelfAdvert.h"
#include "core/BaseLabel.h"
#include "core/KXAppEngine.h"
#include "core/KXCommons.h"
#include "core/LineView.h"
#include "core/kxdate.h"
#include "core/kxplaceholder.h"
#include "core/kxstring.h"
#include "support/DevServer.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/testing/EventLoop.h"
#include "ui/text/Font.h"
#include "widgets/RichTextLabel.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// With two pixels to a point, the 0.5-point separator fills one pixel row. The rendering test also
// uses a literal 4, the square of this scale, in its area threshold.
constexpr double kRecommendShotScale = 2;
const double kRecommendWidths[] = {320, 375};

// Serves pictures by file name. Some tests append a query such as "?a" to get a distinct address
// for the same picture.
QString recommendServed(const QString &name) { return testsupport::DevServer::shared().baseUrl() + "/files/images/" + name; }

// Creates a post of type "1" with three comments and no picture. Fields that tests cannot reach
// through the dictionary here, such as isAd or the advert objects, are set on the returned record
// before it is shown.
std::shared_ptr<VZFeedListData> recommendItem(const QVariantMap &values)
{
    QVariantMap base{{"id", "8001"},          {"type", "1"},           {"title", "版本前瞻：新英雄登场"},
                     {"content", "三条路的节奏都变了"}, {"publish_time", "1500000000"}, {"comment_count", "3"}};
    // Insertion replaces defaults, including with an invalid QVariant, which is how a test
    // produces a record whose title is null.
    for (auto it = values.begin(); it != values.end(); ++it)
        base.insert(it.key(), it.value());
    return VZFeedListData::createWithDictionary(base);
}

// The usual course is to set the width, create a record, and fill and lay out a row from it.
// Several tests then call setData on the same row again, since a row is reused in a list and must
// drop what the previous record left.
class VZRecommendCellTest : public ThemeShotFixture {
protected:
    void useWidth(double width) { host.setScreenSize(ui::Size(width, width == 320 ? 480 : 667)); }
    // The row is added before it is filled, so the window's layout covers it. Callers that refill
    // the row later run the layout themselves when they need new frames.
    VZRecommendCell *showRow(const std::shared_ptr<VZFeedListData> &record)
    {
        auto *cell = new VZRecommendCell();
        window->addSubview(cell);
        cell->setData(record);
        window->layoutIfNeeded();
        return cell;
    }
    // Scales a measure given for a 375-point screen to the width w: 94 stays 94 at 375 and becomes
    // about 80.2 at 320.
    static double u(double w, double n) { return w * n / 375; }
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Themes, VZRecommendCellTest, ::testing::Values(int(KXThemeTypeDay), int(KXThemeTypeNight)),
                         widgetshots::themeName);

TEST_P(VZRecommendCellTest, FramesWithAndWithoutACover)
{
    // The inset setting changes the margins, so it is switched off before the first height is
    // asked and the object is kept for the whole test.
    SystemConfigBundle plain({{VZRecommendCell::InsetKey, "0"}});
    for (const double w : kRecommendWidths) {
        useWidth(w);
        // A cover list and a bare cover address both show a picture, but only the list places the
        // time and the separator by the picture. With an address alone the row is closed by its
        // text, as it is without a picture.
        const struct {
            const char *desc;
            QVariantMap values;
            QString coverUrl;
            bool picture;
            bool covers;
        } cases[] = {{"covers", {{"recommend_covers", QVariantList{recommendServed("green.jpg")}}}, "", true, true},
                     {"cover address only", {}, recommendServed("green.jpg"), true, false},
                     {"no picture", {}, "", false, false}};
        for (const auto &c : cases) {
            const std::string where = std::to_string(int(w)) + " wide, " + c.desc;
            auto record = recommendItem(c.values);
            record->cover_image_url = c.coverUrl;
            // Asked before the layout stores a height in the record. Only the case with covers
            // compares this estimate with the result below.
            const double asked = VZRecommendCell::cellHeight(std::any(record));
            VZRecommendCell *cell = showRow(record);
            const ui::Rect picture = cell->recommendImage()->frame();
            // Margins are rounded up to whole points: 12.5 becomes 13 at 375, and 10.67 becomes 11
            // at 320. The picture's size is scaled without rounding.
            EXPECT_EQ(picture.x(), std::ceil(u(w, 12.5))) << where;
            EXPECT_EQ(picture.y(), std::ceil(u(w, 12.5))) << where;
            if (c.picture) {
                EXPECT_NEAR(picture.width(), u(w, 94), 1e-9) << where;
                EXPECT_NEAR(picture.height(), u(w, 70), 1e-9) << where;
                EXPECT_EQ(cell->recommendImage()->cornerRadius(), 2) << where;
                EXPECT_TRUE(cell->recommendImage()->clipsToBounds()) << where;
            } else {
                // Without a picture the frame keeps its origin at the margin and has no size, so
                // the title can start from the same x.
                EXPECT_EQ(picture.size, ui::Size(0, 0)) << where;
            }
            const ui::Rect title = cell->titleLbl()->frame();
            // At 375 the title starts at 13 + 94 + 10 = 117 beside a picture and is 375 - 117 - 15
            // = 243 wide. Without one it starts at 13 and is 347 wide.
            const double x = c.picture ? picture.maxX() + u(w, 10) : picture.x();
            EXPECT_NEAR(title.x(), x, 1e-9) << where;
            EXPECT_EQ(title.y(), picture.y()) << where;
            EXPECT_NEAR(title.width(), w - x - u(w, 15), 1e-9) << where;
            EXPECT_EQ(title.height(), std::max(24.0, ui::Font::lineHeight(ui::Font::systemFont(17)))) << where;
            EXPECT_NEAR(cell->contentLbl()->frame().y(), title.maxY() + u(w, 5), 1e-9) << where;
            EXPECT_EQ(cell->contentLbl()->frame().height(), 15) << where;
            const ui::Rect time = cell->timeLbl()->frame();
            // The 12.5 cancels out, leaving the picture's bottom edge minus 13: at 375 that is 83
            // - 13 = 70. This ties the time to the picture and not to the length of the text.
            EXPECT_NEAR(time.y(), c.covers ? u(w, 12.5 + 70) + std::ceil(u(w, 12.5)) - u(w, 12.5) - u(w, 13)
                                             : cell->contentLbl()->frame().maxY() + u(w, 10),
                        1e-9)
                << where;
            const double line = cell->hline()->frame().y();
            // With covers the line sits at 83 + 13 = 96 on a 375-point screen. Otherwise it
            // follows the time by 10 points, or by 8.53 rounded up to 9 at 320.
            EXPECT_NEAR(line, c.covers ? picture.maxY() + std::ceil(u(w, 12.5)) : time.maxY() + std::ceil(u(w, 10)), 1e-9)
                << where;
            // The stored height ends half a point above the line's bottom edge, so code that
            // derives one from the other must keep that offset.
            EXPECT_NEAR(record->cellHeight, cell->hline()->frame().maxY() - 0.5, 1e-9) << where;
            if (c.covers)
                EXPECT_NEAR(asked, record->cellHeight, 1e-9) << where << ": the estimate of a row with covers";
            EXPECT_EQ(VZRecommendCell::cellHeight(std::any(record)), record->cellHeight) << where;
            const double laid = record->cellHeight;
            // Filling the row again with a record that already has a height must neither add to it
            // nor change it by rounding, hence the exact comparison.
            cell->setData(record);
            EXPECT_EQ(record->cellHeight, laid) << where << ": laid out again";
            EXPECT_FALSE(cell->hline()->isHidden()) << where;
            EXPECT_TRUE(cell->cardView()->isHidden()) << where;
            EXPECT_NEAR(cell->highlightView()->frame().height(), laid, 1e-9) << where;
            cell->removeFromSuperview();
        }
    }
}

TEST_P(VZRecommendCellTest, AdvertTextCountAndMark)
{
    useWidth(375);
    // Shortening starts at 25 units, not after them: 24 come back unchanged, while exactly 25 get
    // the dots although nothing is removed. From 30, the first 25 remain.
    EXPECT_EQ(VZRecommendCell::advertText(QString(24, u'字')), QString(24, u'字'));
    EXPECT_EQ(VZRecommendCell::advertText(QString(25, u'字')), QString(25, u'字') + "...");
    EXPECT_EQ(VZRecommendCell::advertText(QString(30, u'字')), QString(25, u'字') + "...");
    // A character of two units across the cut goes whole to the next side.
    const QString pair = QString::fromUtf8("\xF0\x9F\x98\x80");
    // The emoji takes two UTF-16 units. After 24 characters it occupies units 25 and 26, so a cut
    // at 25 would split it and it is dropped whole. After 23 it ends exactly at 25 and is kept.
    EXPECT_EQ(VZRecommendCell::advertText(QString(24, u'字') + pair), QString(24, u'字') + "...");
    EXPECT_EQ(VZRecommendCell::advertText(QString(23, u'字') + pair), QString(23, u'字') + pair + "...");

    const struct {
        const char *count;
        const char *title; // null: no button
    } counts[] = {{"3", "评论  3"}, {"0", nullptr}, {"", nullptr}, {"12", "评论  12"}};
    for (const auto &c : counts) {
        VZRecommendCell *cell = showRow(recommendItem({{"comment_count", c.count}}));
        EXPECT_EQ(cell->argugmentBtn()->isHidden(), c.title == nullptr) << c.count;
        if (c.title) {
            EXPECT_EQ(cell->argugmentBtn()->title(ui::ControlStateNormal), QString(c.title)) << c.count;
            EXPECT_EQ(cell->argugmentBtn()->frame().y(), cell->timeLbl()->frame().y()) << c.count;
            EXPECT_EQ(cell->argugmentBtn()->frame().height(), 13) << c.count;
            // The button is 2 points wider than its title, so its frame ends at 359 while the
            // text's right edge is meant to be at 357.
            EXPECT_NEAR(cell->argugmentBtn()->frame().x() + cell->argugmentBtn()->frame().width() - 2, 375 - 18, 1e-9)
                << c.count;
            EXPECT_FALSE(cell->timeLbl()->isHidden());
        } else {
            // A hidden count has its whole frame reset, not just its flag, so a reused row keeps
            // no old position or width.
            EXPECT_EQ(cell->argugmentBtn()->frame(), ui::Rect()) << c.count;
        }
        cell->removeFromSuperview();
    }

    auto advert = recommendItem({{"content", QString(30, u'广')}, {"recommend_covers", QVariantList{recommendServed("green.jpg")}}});
    // The advert state is set on the record before the first fill, because the fill chooses
    // between the advert's layout and a post's.
    advert->isAd = true;
    advert->selfAdvert = std::make_shared<SelfAdvert>();
    VZRecommendCell *cell = showRow(advert);
    EXPECT_EQ(cell->contentLbl()->text(), QString(25, u'广') + "...");
    // Zero lines means no limit, so the 25 characters and the dots can wrap where a post would be
    // held to one line.
    EXPECT_EQ(cell->contentLbl()->numberOfLines(), 0);
    EXPECT_GT(cell->contentLbl()->frame().height(), 15) << "the whole text on two lines";
    EXPECT_TRUE(cell->timeLbl()->isHidden());
    EXPECT_FALSE(cell->argugmentBtn()->isHidden());
    // An advert uses the comment button for its mark, so the text, corner and border set here have
    // to be undone when a post follows. It starts at 375 - 27 - 15 = 333 and ends level with the
    // picture's bottom.
    EXPECT_EQ(cell->argugmentBtn()->title(ui::ControlStateNormal), "推广");
    EXPECT_EQ(cell->argugmentBtn()->cornerRadius(), 2);
    EXPECT_EQ(cell->argugmentBtn()->borderWidth(), 0.5);
    EXPECT_NEAR(cell->argugmentBtn()->frame().x(), 375 - 27 - 15, 1e-9);
    EXPECT_NEAR(cell->argugmentBtn()->frame().maxY(), cell->recommendImage()->frame().maxY(), 1e-9);
    EXPECT_EQ(cell->titleLbl()->textColor(), KXAppEngine::colorForColorKey("T3"));
    advert->selfAdvert->isClicked = true;
    cell->setData(advert);
    EXPECT_EQ(cell->titleLbl()->textColor(), KXAppEngine::colorForColorKey("T1")) << "a clicked own advert";
    // The own advert was already clicked and would give T1 by itself. Removing it makes the next
    // check depend on the network advert's isPosted8 alone.
    advert->selfAdvert.reset();
    advert->advert = std::make_shared<AdvertModel>();
    advert->advert->isPosted8 = true;
    cell->setData(advert);
    EXPECT_EQ(cell->titleLbl()->textColor(), KXAppEngine::colorForColorKey("T1")) << "a reported network click";
    // The same row back on a plain record: one line, no mark, the time again.
    cell->setData(recommendItem({}));
    EXPECT_EQ(cell->contentLbl()->numberOfLines(), 1);
    EXPECT_FALSE(cell->timeLbl()->isHidden());
    EXPECT_EQ(cell->argugmentBtn()->borderWidth(), 0);
    EXPECT_EQ(cell->titleLbl()->textColor(), KXAppEngine::colorForColorKey("T3"));
}

// One row reused for counts in turn: the count's width is that of its own
// title each time, whatever the row showed before.
TEST_P(VZRecommendCellTest, TheCountFitsItsOwnTitleOnAReusedRow)
{
    useWidth(375);
    const QFont font = ui::Font::systemFont(12);
    // The box of 200 by 200 is larger than these short titles, so they are measured on one line
    // without wrapping or being cut.
    const auto measured = [&](const QString &title) {
        return kxstring::boundingRectWithSize(title, QSizeF(200, 200), font).width();
    };
    VZRecommendCell *cell = showRow(recommendItem({}));
    double shortWidth = 0;
    // "3" has to come first because it sets the width the longer counts are compared with. Its
    // return after "1234567" shows that the button shrinks again, and "88" tests a middle width
    // after a short one.
    const char *const counts[] = {"3", "1234567", "3", "88", "1234567"};
    for (const char *count : counts) {
        cell->setData(recommendItem({{"comment_count", count}}));
        window->layoutIfNeeded();
        const QString title = VZRecommendCell::CommentFormat.arg(count);
        const ui::Rect button = cell->argugmentBtn()->frame();
        // The width must equal the measured title plus 2 exactly; a width left from the previous
        // count would differ. The right edge stays at 359, so a longer title grows to the left.
        EXPECT_EQ(button.width(), measured(title) + 2) << count;
        EXPECT_NEAR(button.maxX(), 375 - 18 + 2, 1e-9) << count;
        EXPECT_EQ(cell->argugmentBtn()->titleLabel()->text(), title) << count;
        if (QString(count) == "3")
            shortWidth = button.width();
        else
            EXPECT_GT(button.width(), shortWidth) << count << " is wider than 3";
    }
}

// A row reused from one record to another draws what a new row of the second
// record draws, pixel for pixel: nothing the first one laid out or titled
// stays behind.
TEST_P(VZRecommendCellTest, AReusedRowDrawsWhatANewRowOfItsRecordDraws)
{
    useWidth(375);
    // Id 8311 is marked before its record is created or shown, so the reused row and the new one
    // both fill it as read.
    KXCommons::setHaveRead("8311");
    const auto advert = [](const QString &content) {
        auto record = recommendItem({{"id", "8320"}, {"content", content}});
        record->isAd = true;
        record->selfAdvert = std::make_shared<SelfAdvert>();
        return record;
    };
    // No record here has a picture, so no image load can finish between two renders and make them
    // differ. The pairs run in both directions where it matters: losing and regaining a count, and
    // moving between a post and an advert.
    const struct {
        const char *desc;
        std::shared_ptr<VZFeedListData> from;
        std::shared_ptr<VZFeedListData> to;
    } cases[] = {
        {"another title, the same count", recommendItem({{"id", "8301"}}),
         recommendItem({{"id", "8302"}, {"title", "另一条标题：打野的新路线"}})},
        {"a longer count", recommendItem({{"id", "8303"}}), recommendItem({{"id", "8304"}, {"comment_count", "128"}})},
        {"no count", recommendItem({{"id", "8305"}}), recommendItem({{"id", "8306"}, {"comment_count", "0"}})},
        {"a count again", recommendItem({{"id", "8307"}, {"comment_count", "0"}}), recommendItem({{"id", "8308"}})},
        {"pin mark removed", recommendItem({{"id", "8309"}, {"sticky_type", "1"}}), recommendItem({{"id", "8310"}})},
        {"read, pinned", recommendItem({{"id", "8312"}}), recommendItem({{"id", "8311"}, {"sticky_type", "1"}})},
        {"advert to post", advert(QString(30, u'广')), recommendItem({{"id", "8313"}})},
        {"post to advert", recommendItem({{"id", "8314"}}), advert(QString(12, u'告'))},
    };
    for (const auto &c : cases) {
        VZRecommendCell *reused = showRow(c.from);
        const QImage before = ui::test::render(reused, kRecommendShotScale);
        reused->setData(c.to);
        window->layoutIfNeeded();
        const QImage after = ui::test::render(reused, kRecommendShotScale);
        VZRecommendCell *fresh = showRow(c.to);
        // Guards the comparison that follows: if the two records looked alike, a row that ignored
        // the second setData would pass as well.
        EXPECT_FALSE(after == before) << c.desc << ": the row changed";
        EXPECT_TRUE(after == ui::test::render(fresh, kRecommendShotScale)) << c.desc;
        reused->removeFromSuperview();
        fresh->removeFromSuperview();
    }
}

TEST_P(VZRecommendCellTest, ReadColoursTimesAndPinMark)
{
    useWidth(375);
    // News, type "2", takes its recommend time and falls back to the reply time when that is
    // empty. A post ignores a recommend time even if it has one and shows its publish time.
    const struct {
        const char *desc;
        QVariantMap values;
        const char *time;
    } times[] = {
        {"news with a recommend time", {{"type", "2"}, {"recommend_time", "1600000000"}, {"reply_time", "1500000500"}}, "1600000000"},
        {"news without one", {{"type", "2"}, {"recommend_time", ""}, {"reply_time", "1500000500"}}, "1500000500"},
        {"post", {{"type", "1"}, {"recommend_time", "1600000000"}, {"publish_time", "1400000000"}}, "1400000000"},
    };
    for (const auto &c : times) {
        VZRecommendCell *cell = showRow(recommendItem(c.values));
        EXPECT_EQ(cell->timeLbl()->text(), kxdate::formatteStringSince1970(QString(c.time).toDouble())) << c.desc;
        cell->removeFromSuperview();
    }
    auto unread = recommendItem({{"id", "8101"}});
    VZRecommendCell *cell = showRow(unread);
    EXPECT_FALSE(unread->isRead);
    EXPECT_EQ(cell->titleLbl()->textColor(), KXAppEngine::colorForColorKey("T3"));
    KXCommons::setHaveRead("8101");
    // Marking the id as read does not repaint the row; the colour changes with this fill, which
    // also brings isRead on the record up to date.
    cell->setData(unread);
    EXPECT_TRUE(unread->isRead);
    EXPECT_EQ(cell->titleLbl()->textColor(), KXAppEngine::colorForColorKey("T1"));
    // One row is used for the three values, and "1" comes first, so the later ones also show that
    // an existing pin mark is removed.
    for (const auto &[sticky, marks] : {std::pair{"1", 1u}, std::pair{"0", 0u}, std::pair{"", 0u}}) {
        cell->setData(recommendItem({{"sticky_type", sticky}}));
        // A failed size check ends the test here, so front() is not called on an empty array.
        ASSERT_EQ(cell->imageArray().size(), marks) << sticky;
        if (marks)
            EXPECT_EQ(cell->imageArray().front().qimage(), ui::imageNamed("动态-顶").qimage());
    }
    cell->setData(recommendItem({{"title", QVariant()}}));
    EXPECT_EQ(cell->titleLbl()->text().string(), "");
}

TEST_P(VZRecommendCellTest, TheInsetCard)
{
    // "YES" turns the inset on, while the other tests pass "0" to turn it off.
    SystemConfigBundle inset({{VZRecommendCell::InsetKey, "YES"}});
    for (const double w : kRecommendWidths) {
        useWidth(w);
        VZRecommendCell *cell = showRow(recommendItem({{"recommend_covers", QVariantList{recommendServed("green.jpg")}}}));
        // The test keeps no pointer to the record and reads its height through the row, after
        // showRow has laid it out.
        const double height = cell->saveData()->cellHeight;
        EXPECT_FALSE(cell->cardView()->isHidden());
        // The card is 7 points in from the left, right and top but reaches the row's bottom edge.
        // The gap between two cards therefore comes from the top margin of the lower row.
        EXPECT_EQ(cell->cardView()->frame(), ui::Rect(7, 7, w - 14, height - 7));
        EXPECT_EQ(cell->highlightView()->frame(), cell->cardView()->frame());
        EXPECT_TRUE(cell->hline()->isHidden());
        // The picture's top margin is 18.5 instead of 12.5 inside the card, rounded up to 19 at
        // 375 and to 16 at 320.
        EXPECT_EQ(cell->recommendImage()->frame().y(), std::ceil(u(w, 18.5)));
        EXPECT_EQ(cell->contentView()->subviews().front(), cell->cardView()) << "the card at the back";
        cell->removeFromSuperview();
    }
}

TEST_P(VZRecommendCellTest, ThePlayMarkFollowsTheShownRecord)
{
    useWidth(375);
    auto video = recommendItem({{"recommend_covers", QVariantList{recommendServed("green.jpg")}}, {"videos", QVariantList{QVariantMap{{"id", "1"}}}}});
    VZRecommendCell *cell = showRow(video);
    // The play mark may depend on the picture's load, so the test polls for it and does not read
    // it straight after layout.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !cell->videoImage()->isHidden(); }, 20000));
    const ui::Rect picture = cell->recommendImage()->frame();
    EXPECT_NEAR(cell->videoImage()->frame().center().x, picture.center().x, 1e-9);
    EXPECT_NEAR(cell->videoImage()->frame().center().y, picture.center().y, 1e-9);

    // Reused at once for a record without videos: the first load's answer
    // must not mark the new record.
    auto first = recommendItem({{"recommend_covers", QVariantList{recommendServed("green.jpg") + "?a"}}, {"videos", QVariantList{QVariantMap{{"id", "1"}}}}});
    auto second = recommendItem({{"recommend_covers", QVariantList{recommendServed("green.jpg") + "?b"}}});
    // The two fills run with no event processing between them, so the first load cannot answer
    // before the row belongs to the second record. The different query strings keep the addresses
    // apart.
    cell->setData(first);
    cell->setData(second);
    EXPECT_TRUE(cell->videoImage()->isHidden());
    const QImage placeholder = kxplaceholder::imageWithType(KXPlaceholderTypeTextSmall).qimage();
    ASSERT_TRUE(QTest::qWaitFor([&] { return cell->recommendImage()->image().qimage() != placeholder; }, 20000));
    // The second picture may arrive before the first one's answer. Another 200 ms of events give a
    // late answer time to reach the row before the mark is checked again.
    ui::test::runFor(200);
    EXPECT_TRUE(cell->videoImage()->isHidden());

    // A cover address alone marks a video by its media type.
    auto media = recommendItem({});
    media->cover_image_url = recommendServed("green.jpg") + "?c";
    media->media_type = "2";
    cell->setData(media);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !cell->videoImage()->isHidden(); }, 20000));
    // has_video is set but there is nothing to load, so the mark from the previous record must go
    // at once, without waiting.
    auto noCover = recommendItem({{"has_video", "1"}});
    cell->setData(noCover);
    EXPECT_TRUE(cell->videoImage()->isHidden()) << "no picture at all hides the mark";
}

TEST_P(VZRecommendCellTest, TheRenderedRow)
{
    SystemConfigBundle plain({{VZRecommendCell::InsetKey, "0"}});
    for (const double w : kRecommendWidths) {
        useWidth(w);
        VZRecommendCell *cell = showRow(recommendItem({{"id", QString("8200%1").arg(int(w))},
                                              {"recommend_covers", QVariantList{recommendServed("green.jpg")}}}));
        const ui::Rect picture = cell->recommendImage()->frame();
        const QImage placeholder = kxplaceholder::imageWithType(KXPlaceholderTypeTextSmall).qimage();
        ASSERT_TRUE(QTest::qWaitFor([&] { return cell->recommendImage()->image().qimage() != placeholder; }, 20000));
        const QImage shot = keep(ui::test::render(cell, kRecommendShotScale), QString("recommend-row-%1").arg(int(w)));
        ASSERT_FALSE(shot.isNull());
        const std::string where = std::to_string(int(w)) + " wide";
        const auto count = [&](const ui::Rect &area, const std::function<bool(const QColor &)> &m) {
            return widgetshots::countPixels(shot, area, kRecommendShotScale, m);
        };
        const QColor background = color("B2");
        const auto notBackground = [&](const QColor &c) { return !widgetshots::isDrawnAs(c, background, 12); };
        // Moves the area 2 points inwards so that the rounded corners of radius 2 stay out of the
        // count. That allows a strict share: at 375, 90 x 66 x 4 = 23760 pixels, of which more
        // than 22572 must be green.
        const ui::Rect inner(picture.x() + 2, picture.y() + 2, picture.width() - 4, picture.height() - 4);
        EXPECT_GT(count(inner, [](const QColor &c) { return c.green() > 120 && c.red() < 100; }),
                  int(inner.width() * inner.height() * 4 * 0.95))
            << where;
        EXPECT_EQ(count(ui::Rect(0, 0, picture.x() - 1, picture.maxY()), notBackground), 0) << where;
        const ui::Rect title = cell->titleLbl()->frame();
        EXPECT_GT(count(title, [&](const QColor &c) { return widgetshots::isDrawnAs(c, color("T3"), 24); }), 20) << where;
        // Half a point is one pixel row, 750 pixels at 375, and more than 375 of them have to
        // match the line's colour.
        EXPECT_GT(count(ui::Rect(0, cell->hline()->frame().y(), w, 0.5),
                        [&](const QColor &c) { return widgetshots::isDrawnAs(c, color("L1"), 30); }),
                  int(w))
            << where;
        EXPECT_GT(count(cell->argugmentBtn()->frame(), notBackground), 10) << where << ": the comment count";
        cell->removeFromSuperview();
    }
}
