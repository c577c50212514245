// The post row with its picture grid on a 375-point phone in the day and the
// night theme: the media shapes and counters from one table of records, the
// height cached on the record, the rendered row by pixels, and the taps and
// result calls of the (hidden) like bar.
#include "usercenter/MyFeedsCell.h"

#include "community/model/VZFeedListData.h"

#include "../widgets/ThemeShotFixture.h"

#include "analytics/AnalyticsClient.h"
#include "core/BaseLabel.h"
#include "core/KXCommons.h"
#include "core/kxplaceholder.h"
#include "support/DevServer.h"
#include "support/Prosody.h"
#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/testing/TouchInput.h"
#include "widgets/AvatarButton.h"
#include "widgets/RichTextLabel.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QVariantList>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr double kMyFeedsW = 375;
// The picture has two pixels per point along each axis, so point coordinates are doubled before a
// pixel is read and one square point covers four pixels.
constexpr double kMyFeedsShotScale = 2;

QString myFeedsPicture() { return testsupport::DevServer::shared().baseUrl() + "/files/images/green.jpg"; }

// Every entry points at the same picture, so the cases differ only in how many entries the list
// holds; n = 0 gives an empty list.
QVariantList myFeedsPictures(int n)
{
    QVariantList list;
    for (int i = 0; i < n; ++i)
        list << QVariantMap{{"url", myFeedsPicture()}, {"width", "200"}, {"height", "200"}};
    return list;
}

QVariantList myFeedsVideo(const QString &width, const QString &height)
{
    return {QVariantMap{{"id", "9"}, {"image_url", myFeedsPicture()}, {"width", width}, {"height", height}}};
}

// A full post with a few fields replaced: insert() overwrites a key already in the base map, so
// {"good_count", "3"} turns the default 12 into 3, and keys the base lacks, such as "videos", are
// added. Each call makes a new record, which matters because the row's height is cached on the
// record.
std::shared_ptr<VZFeedListData> myFeedsPost(const QVariantMap &values)
{
    QVariantMap base{{"id", "8801"},       {"user_id", "20001"}, {"user_name", "石阶夜雨"}, {"title", "今晚的对局复盘"},
                     {"content", "前期拿龙，后期团战打得太急了"}, {"reply_time", "0"}, {"good_count", "12"},
                     {"comment_count", "4"},   {"down_count", "2"}};
    for (auto it = values.begin(); it != values.end(); ++it)
        base.insert(it.key(), it.value());
    return VZFeedListData::createWithDictionary(base);
}

// Event names in the order they were written, one JSON object per line of the file. A file that
// can't be opened gives an empty list. A line that doesn't parse, or has no "event", yields an
// empty string, and these are removed at the end.
QStringList myFeedsEvents()
{
    QStringList ids;
    QFile file(analytics::AnalyticsClient::eventFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return ids;
    for (const QByteArray &line : file.readAll().split('\n'))
        if (!line.isEmpty())
            ids << QJsonDocument::fromJson(line).object().value("event").toString();
    ids.removeAll(QString());
    return ids;
}

class MyFeedsCellTest : public ThemeShotFixture {
protected:
    // The pictures come from the development server, which answers the
    // chat actions of later suites only when the chat server started first.
    static void SetUpTestSuite() { ASSERT_TRUE(testsupport::Prosody::shared().isRunning()); }

    void SetUp() override
    {
        // The base set-up runs first, and the phone size is applied before a row is laid out,
        // since the expected positions are all worked out from a width of 375.
        ThemeShotFixture::SetUp();
        host.setScreenSize(ui::Size(kMyFeedsW, 667));
    }
    // The order counts: the cell joins the window, takes the record and is then laid out at once,
    // so frames and record->cellHeight can be read as soon as this returns. The record stays
    // shared with the test, which sees what the row writes to it.
    MyFeedsCell *showRow(const std::shared_ptr<VZFeedListData> &record)
    {
        auto *cell = new MyFeedsCell();
        window->addSubview(cell);
        cell->setData(record);
        window->layoutIfNeeded();
        return cell;
    }
    static int shown(const MyFeedsCell &cell)
    {
        // Each comparison adds 0 or 1, so the sum is the number of picture views not marked
        // hidden, whatever their position.
        int n = 0;
        for (int i = 0; i < MyFeedsCell::ImageCount; ++i)
            n += !cell.imageView(i)->isHidden();
        return n;
    }
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Themes, MyFeedsCellTest, ::testing::Values(int(KXThemeTypeDay), int(KXThemeTypeNight)),
                         widgetshots::themeName);

// Each case takes a new record through the same steps: no cached height, an estimate, a layout,
// and then the height of that layout from both the record and the static cellHeight(). The frames
// are then checked from the text downwards, and the row is removed before the next case.
TEST_P(MyFeedsCellTest, MediaCountersAndCachedHeight)
{
    const double w = kMyFeedsW;
    // A third of the width between two 15-point margins, less a 3-point gap: (375 - 30) / 3 - 3 =
    // 112.
    const double side = (w - 30) / 3 - 3;
    // Five pictures fill the three views and add the count label. A video takes precedence over
    // pictures: the 640 x 360 case also has three pictures, yet one view shows. Its height is 190
    // * 360 / 640 = 106.875. With a width of 0 or no size at all there is no ratio to divide by,
    // and 16:9 is used, which gives 190 * 9 / 16 = 106.875 as well.
    const struct {
        const char *desc;
        QVariantMap values;
        int images;         // picture views shown
        ui::Size media;     // of the first view; empty: none
        bool countLabel;
    } cases[] = {
        {"text only", {}, 0, {}, false},
        {"empty content", {{"content", ""}, {"image_urls", myFeedsPictures(1)}}, 1, {side, side}, false},
        {"two pictures", {{"image_urls", myFeedsPictures(2)}, {"image_count", "2"}}, 2, {side, side}, false},
        {"five pictures", {{"image_urls", myFeedsPictures(5)}, {"image_count", "5"}}, 3, {side, side}, true},
        {"video 640 x 360", {{"videos", myFeedsVideo("640", "360")}, {"image_urls", myFeedsPictures(3)}}, 1, {190, 106.875}, false},
        {"video of width 0", {{"videos", myFeedsVideo("0", "360")}}, 1, {190, 190.0 * 9 / 16}, false},
        {"video without a size", {{"videos", myFeedsVideo("", "")}}, 1, {190, 190.0 * 9 / 16}, false},
    };
    for (const auto &c : cases) {
        const auto record = myFeedsPost(c.values);
        // Nothing may be cached yet, otherwise the next check would read back a stored height and
        // not the estimate.
        ASSERT_EQ(record->cellHeight, 0) << c.desc;
        EXPECT_GT(MyFeedsCell::cellHeight(std::any(record)), 0) << c.desc << ": an estimate before any layout";
        MyFeedsCell *cell = showRow(record);
        EXPECT_GT(record->cellHeight, 0) << c.desc;
        // The cached height is the bottom edge of the back view, the strip that closes the row.
        EXPECT_DOUBLE_EQ(record->cellHeight, cell->backView()->frame().maxY()) << c.desc;
        EXPECT_DOUBLE_EQ(MyFeedsCell::cellHeight(std::any(record)), record->cellHeight) << c.desc << ": the last layout";
        EXPECT_EQ(shown(*cell), c.images) << c.desc;
        // The count sits in the third view: shown only with it.
        EXPECT_EQ(!cell->imageCountLbl()->isHidden() && !cell->imageView(2)->isHidden(), c.countLabel) << c.desc;
        // An empty body takes no space, so the media then hang from the title; otherwise they
        // start 12 points below the body text.
        const ui::Rect anchor = record->content.isEmpty() ? cell->titleLbl()->frame() : cell->contentLbl()->frame();
        const double y0 = anchor.maxY() + 12;
        // Stays at the bottom of the text when there are no media and moves to the bottom of the
        // first view when there are. The pictures stand side by side, so the first one is enough.
        double last = anchor.maxY();
        if (!c.media.isEmpty()) {
            const ui::Rect first = cell->imageView(0)->frame();
            EXPECT_NEAR(first.y(), y0, 1e-9) << c.desc;
            EXPECT_NEAR(first.width(), c.media.width, 1e-9) << c.desc;
            EXPECT_NEAR(first.height(), c.media.height, 1e-9) << c.desc;
            // A video starts at 12 points, a picture grid at 15.
            EXPECT_NEAR(first.x(), c.values.contains("videos") ? 12 : 15, 1e-9) << c.desc;
            // The step is a full third, 115 points, gap included: the second picture starts at 130
            // and the third at 245.
            for (int i = 1; i < c.images; ++i)
                EXPECT_NEAR(cell->imageView(i)->frame().x(), 15 + i * (w - 30) / 3, 1e-9) << c.desc;
            last = first.maxY();
        }
        if (c.countLabel) {
            // The text gives the post's total, five, not the three that are shown.
            EXPECT_EQ(cell->imageCountLbl()->text(), "共5张") << c.desc;
            EXPECT_EQ(cell->imageCountLbl()->superview(), cell->imageView(2)) << c.desc;
            // Measured inside the third picture, which is the label's superview: 112 - 0.16 * 375
            // = 52.
            EXPECT_NEAR(cell->imageCountLbl()->frame().x(), side - 0.16 * w, 1e-9) << c.desc;
        }
        // The row ends 20 points below its last picture or text.
        EXPECT_NEAR(record->cellHeight, last + 20, 1e-9) << c.desc;
        // Ten points less than the row's height, so the highlight is shorter than the row it
        // belongs to.
        EXPECT_NEAR(cell->highlightView()->frame().height(), last + 10, 1e-9) << c.desc;
        EXPECT_TRUE(cell->garbage()->isHidden()) << c.desc;
        EXPECT_EQ(cell->backBtnView()->superview(), nullptr) << c.desc << ": the like bar is not in the row";
        cell->removeFromSuperview();
    }
}

// One cell is given three posts in turn, as a reused row would be, so every setData() has to undo
// what the post before left: hidden counters, marks in the title and the size of the body text.
TEST_P(MyFeedsCellTest, CountersMarksAndEmptyFields)
{
    const double w = kMyFeedsW;
    const auto noComments = myFeedsPost({{"comment_count", "0"}, {"good_count", "3"}});
    MyFeedsCell *cell = showRow(noComments);
    EXPECT_TRUE(cell->commentsCountLabel()->isHidden());
    EXPECT_TRUE(cell->commentLabel()->isHidden());
    EXPECT_FALSE(cell->goodsCountLabel()->isHidden());
    // With no comments the like count takes the place at the right edge: 375 - 15 - 25 = 335. Its
    // companion label stands 5 + 15 points further left, at 315.
    EXPECT_NEAR(cell->goodsCountLabel()->frame().x(), w - 15 - 25, 1e-9);
    EXPECT_NEAR(cell->goodsLabel()->frame().x(), w - 15 - 25 - 5 - 15, 1e-9);
    EXPECT_EQ(cell->goodsCountLabel()->text(), "3");
    EXPECT_EQ(cell->arguments()->title(ui::ControlStateNormal), "回复");
    EXPECT_TRUE(cell->imageArray().empty());

    // Both counters: the like pair moves left by 35 + 50 points.
    const auto both = myFeedsPost({{"essence_type", "1"}, {"square_sticky", "1"}, {"user_name", ""}, {"good_count", ""}});
    cell->setData(both);
    EXPECT_FALSE(cell->commentsCountLabel()->isHidden());
    // Again 335: the comment count now has the place the like count held for the first post.
    EXPECT_NEAR(cell->commentsCountLabel()->frame().x(), w - 40, 1e-9);
    EXPECT_TRUE(cell->goodsCountLabel()->isHidden()) << "an empty like count is 0";
    // The substitutes are found on the record itself, not only in the labels, so other readers of
    // the same record see "0" and the replacement name too.
    EXPECT_EQ(both->good_count, "0");
    EXPECT_EQ(both->user_name, "空");
    EXPECT_EQ(cell->nameLbl()->title(ui::ControlStateNormal), "空");
    ASSERT_EQ(cell->imageArray().size(), 2u);
    EXPECT_EQ(cell->imageArray()[0].qimage(), ui::imageNamed("动态-精").qimage()) << "essence first";
    EXPECT_EQ(cell->imageArray()[1].qimage(), ui::imageNamed("动态-顶").qimage());
    EXPECT_EQ(cell->titleLbl()->imagesArray().size(), 2u);
    // 375 - 15 - 12 = 348, with both marks in the title.
    EXPECT_NEAR(cell->titleLbl()->frame().width(), w - 15 - 12, 1e-9);
    // A count of 0 shows the word for the action, any other count shows the number.
    EXPECT_EQ(cell->goodBtn()->title(ui::ControlStateNormal), "赞");
    EXPECT_EQ(cell->downBtn()->title(ui::ControlStateNormal), "2");

    // Reused for a post without marks: the marks of the last one are gone.
    cell->setData(myFeedsPost({{"essence_type", "0"}, {"content", ""}}));
    EXPECT_TRUE(cell->imageArray().empty());
    EXPECT_TRUE(cell->titleLbl()->imagesArray().empty());
    // The second post had a body, so its size must be cleared here, or the media below would be
    // placed under text that is gone.
    EXPECT_EQ(cell->contentLbl()->frame().size, ui::Size(0, 0));
}

// Waits for the real pictures, renders the row and checks it by sampled and counted pixels, then
// marks the post as read and sets the same record again.
TEST_P(MyFeedsCellTest, TheRenderedRowAndTheReadTitle)
{
    const double w = kMyFeedsW;
    // Each theme has its own id because the end of this test marks the post as read by id. With a
    // shared id the night run could start with a title already read, and the unread colour check
    // would fail.
    const auto record = myFeedsPost({{"id", night() ? "88021" : "88020"}, {"image_urls", myFeedsPictures(5)}, {"image_count", "5"}});
    MyFeedsCell *cell = showRow(record);
    const QImage placeholder = kxplaceholder::imageWithType(KXPlaceholderTypeTextSmall).qimage();
    // Pictures arrive later than the layout. A view holding the placeholder has an image as well,
    // so a null check alone would let the render go ahead too early; the contents are compared
    // with the placeholder too.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (int i = 0; i < 3; ++i)
                if (cell->imageView(i)->image().isNull() || cell->imageView(i)->image().qimage() == placeholder)
                    return false;
            return true;
        },
        20000));
    const QImage shot = keep(ui::test::render(cell, kMyFeedsShotScale), "my-feeds-row");
    ASSERT_FALSE(shot.isNull());
    const QColor background = color("B2");
    const auto count = [&](const ui::Rect &area, const std::function<bool(const QColor &)> &m) {
        return widgetshots::countPixels(shot, area, kMyFeedsShotScale, m);
    };
    const ui::Rect title = cell->titleLbl()->frame();
    EXPECT_TRUE(widgetshots::drawnAs(shot.pixelColor(int((w - 4) * kMyFeedsShotScale), int((title.y() + 2) * kMyFeedsShotScale)), background));
    const auto ink = [&](const QString &key) {
        return count(title, [&](const QColor &c) { return widgetshots::isDrawnAs(c, color(key), 24); });
    };
    EXPECT_GT(ink("T3"), 20) << "unread title";
    // Three green squares, the last one darkened where the count sits.
    for (int i = 0; i < 3; ++i) {
        // Only the upper half is counted, which keeps the dark count label in the third picture
        // out of it. For 112 points a side that is 112 * 56 * 4 = 25088 pixels, of which more than
        // 80 percent, 20070, must be green.
        const ui::Rect p = cell->imageView(i)->frame();
        EXPECT_GT(count(ui::Rect(p.x(), p.y(), p.width(), p.height() / 2), [](const QColor &c) { return c.green() > 120 && c.red() < 100; }),
                  int(p.width() * p.height() / 2 * kMyFeedsShotScale * kMyFeedsShotScale * 0.8))
            << "picture " << i;
    }
    const ui::Rect third = cell->imageView(2)->frame();
    const ui::Rect own = cell->imageCountLbl()->frame();
    // The label's frame is relative to the third picture, so the picture's origin is added to get
    // row coordinates: x is 245 + 52 = 297.
    const ui::Rect label(third.x() + own.x(), third.y() + own.y(), own.width(), own.height());
    // There are four pixels to a square point, so a factor of 2 asks for more than half of the
    // label's area to be dark; the light digits take up part of the rest.
    EXPECT_GT(count(label, [](const QColor &c) { return c.green() < 90; }), int(label.width() * label.height() * 2))
        << "the count's dark ground";
    // The strip under the row in B3.
    const ui::Rect strip = cell->backView()->frame();
    EXPECT_TRUE(widgetshots::drawnAs(shot.pixelColor(int(w / 2 * kMyFeedsShotScale), int((strip.y() + strip.height() / 2) * kMyFeedsShotScale)),
                                     color("B3"), 12));

    // The read state is looked up when the data is set, so the same record has to be set again
    // before isRead and the title colour change.
    KXCommons::setHaveRead(record->id);
    cell->setData(record);
    EXPECT_TRUE(record->isRead);
    EXPECT_EQ(cell->titleLbl()->textColor(), color("T1"));
}

// Follows the two blocks and the recorded events for accepted and refused actions, then calls the
// result methods directly. The like bar isn't in the row, so its actions are called and not
// tapped.
TEST_P(MyFeedsCellTest, TapsAndResultCalls)
{
    analytics::AnalyticsClient::shared().startWithAppKey(QStringLiteral("myFeedsCellKey"), 0, QStringLiteral("develop"));
    const auto record = myFeedsPost({{"is_down", "1"}, {"good_count", "0"}});
    MyFeedsCell *cell = showRow(record);
    int heads = 0;
    QStringList dings;
    // Counts a call only if it hands over the very record the row was given; the avatar and the
    // name both lead here.
    cell->setGotoHeadBlock([&](const MyFeedsCell::Record &r) { heads += r == record; });
    cell->setDingBlock([&](const MyFeedsCell::Record &, const QString &kind) { dings << kind; });
    ui::test::tap(cell->avatarButton());
    ui::test::tap(cell->nameLbl());
    EXPECT_EQ(heads, 2);

    cell->goodAction();
    EXPECT_TRUE(dings.isEmpty()) << "a disliked post is not liked";
    // Now neither liked nor disliked, so the like goes through and reports kind "0". A liked post
    // then refuses the dislike, and once is_up is cleared the dislike reports "1".
    record->is_down = "0";
    cell->goodAction();
    record->is_up = "1";
    cell->downAction();
    record->is_up = "0";
    cell->downAction();
    EXPECT_EQ(dings, (QStringList{"0", "1"}));
    // Four events for two reported actions: the event is recorded even when the action is refused.
    // The whole file is compared, so an event left from earlier would fail this.
    EXPECT_EQ(myFeedsEvents(), (QStringList{"square_up", "square_up", "square_down", "square_down"}));

    // Selected by hand, so that unlikeSuccess() has a state to clear.
    cell->goodBtn()->setSelected(true);
    cell->unlikeSuccess();
    EXPECT_FALSE(cell->goodBtn()->isSelected());
    EXPECT_EQ(cell->goodBtn()->title(ui::ControlStateNormal), "赞");
    // likeSuccess() shows the count as the record has it. The caller must have updated good_count
    // before, since 7 stays 7 and isn't raised to 8.
    record->good_count = "7";
    cell->likeSuccess();
    EXPECT_EQ(cell->goodBtn()->title(ui::ControlStateNormal), "7");
    record->down_count = "0";
    cell->cancelDownSuccess();
    EXPECT_EQ(cell->downBtn()->title(ui::ControlStateNormal), "踩");
    EXPECT_EQ(record->good_count, "7") << "the results leave the record alone";
    // The client is shared by the whole process, so it must not stay started for the tests that
    // follow.
    analytics::AnalyticsClient::shared().reset();
}
