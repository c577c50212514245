// The album post row: its height estimate and the height it stores, the
// frames with and without a picture and on the inset card, the counts from
// the right edge, the age by the post's kind, read and pinned titles, and the
// video mark that waits for the picture and for the row still showing it.
#include "guide/AlbumDetail_Adapter08.h"

#include "community/model/VZFeedListData.h"

#include "CellRects.h"

#include "core/QStringPrinter.h"
#include "core/SystemConfigBundle.h"
#include "core/ThemeFixture.h"

#include "core/KXCommons.h"
#include "core/LineView.h"
#include "core/kxconfig.h"
#include "core/kxplaceholder.h"
#include "core/kxstring.h"
#include "support/DevServer.h"
#include "widgets/RichTextLabel.h"

#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/testing/EventLoop.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QDateTime>
#include <QSizeF>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The switch of the inset card look: "1" puts the row on a card, "0" leaves it plain.
const QString kAlbumRowInsetKey = QStringLiteral("推荐列表背景缩进");

// Starts from a complete post and lets the case's values replace or extend it, so a case names
// only what it is about. The cover address and the media type are set on the made record, not read
// from the dictionary.
std::shared_ptr<VZFeedListData> albumRowPost(const QVariantMap &values, const QString &coverImageUrl = QString(),
                                          const QString &mediaType = QString())
{
    // Published 120 seconds ago, which the row shows as two minutes.
    QVariantMap base{{"id", "9001"},
                     {"title", "标题"},
                     {"content", "一行内容"},
                     {"publish_time", QString::number(QDateTime::currentSecsSinceEpoch() - 120)},
                     {"comment_count", "0"},
                     {"good_count", "0"}};
    for (auto it = values.begin(); it != values.end(); ++it)
        base.insert(it.key(), it.value());
    auto post = VZFeedListData::createWithDictionary(base);
    post->cover_image_url = coverImageUrl;
    post->media_type = mediaType;
    return post;
}

// Measures a count's title in the 12 point font the expected frames are built on, so they hold
// whatever font the machine supplies.
double albumRowCountWidth(const QString &title)
{
    return kxstring::boundingRectWithSize(title, QSizeF(200, 1e7), ui::Font::systemFont(12)).width();
}

// The tests run at 375 points, the width at which the design's numbers hold unscaled; those that
// need 320 set it themselves.
class AlbumDetailAdapter08Test : public ThemeFixture {
protected:
    void SetUp() override
    {
        ThemeFixture::SetUp();
        host.setScreenSize(ui::Size(375, 667));
    }
    void TearDown() override
    {
        ui::View::deleteUnclaimedViews();
        ThemeFixture::TearDown();
    }
    // Tag and time make the address unique, so a picture cached for an earlier case or run cannot
    // arrive before the server answers.
    QString fileUrl(const QString &file, const QString &tag) const
    {
        return testsupport::DevServer::shared().baseUrl() + "/files/" + file + "?n=" + tag + "-" +
               QString::number(QDateTime::currentMSecsSinceEpoch());
    }
};

} // namespace

TEST_F(AlbumDetailAdapter08Test, TheEstimateUntilARowStoresItsOwnHeight)
{
    // At scale 2 a pixel is half a point, the 0.5 in the heights below.
    ASSERT_EQ(ui::Screen::scale(), 2);
    SystemConfigBundle plain({{kAlbumRowInsetKey, "0"}});
    const auto withCovers = albumRowPost({{"recommend_covers", QVariantList{"http://127.0.0.1:9/a.jpg"}}});
    const auto without = albumRowPost({});
    // With covers the picture decides: margin, 70 points of picture, margin and half a point give
    // 96.5. Without them the text lines add up to 92.5.
    EXPECT_DOUBLE_EQ(AlbumDetail_Adapter08::cellHeight(std::any(withCovers)), 13 + 70 + 13 + 0.5);
    EXPECT_DOUBLE_EQ(AlbumDetail_Adapter08::cellHeight(std::any(without)), 35 + 25 + 22 + 10 + 0.5);
    // The list may hand its records as the root record class.
    EXPECT_DOUBLE_EQ(AlbumDetail_Adapter08::cellHeight(std::any(std::shared_ptr<KBaseContent>(without))), 92.5);
    EXPECT_DOUBLE_EQ(AlbumDetail_Adapter08::cellHeight(std::any()), 92.5) << "no record: the plain estimate";

    AlbumDetail_Adapter08 row;
    // Filling a row measures it and writes the height into the record, which cellHeight() then
    // prefers to its estimate: 92.5 before, 91.5 after.
    row.setData(std::any(without));
    EXPECT_DOUBLE_EQ(without->cellHeight, 91.5) << "the time's bottom (81) + 10, the line, less a pixel";
    EXPECT_DOUBLE_EQ(AlbumDetail_Adapter08::cellHeight(std::any(without)), 91.5);
    row.setData(std::any(withCovers));
    EXPECT_DOUBLE_EQ(withCovers->cellHeight, 96.5);
    // Measured once: a later estimate does not lay the row out again.
    withCovers->cellHeight = 120;
    EXPECT_DOUBLE_EQ(AlbumDetail_Adapter08::cellHeight(std::any(withCovers)), 120);

    host.setScreenSize(ui::Size(320, 667));
    // A new post, because a stored height would hide the estimate. The margin of 13 shrinks to a
    // whole 11 and the picture to 59.73, 82.23 in all. Having a cover is what counts, so "x" will
    // do as its address.
    EXPECT_NEAR(AlbumDetail_Adapter08::cellHeight(std::any(albumRowPost({{"recommend_covers", QVariantList{"x"}}}))),
                11 + 70 * 320.0 / 375 + 11 + 0.5, 1e-9);
}

TEST_F(AlbumDetailAdapter08Test, FramesFollowThePictureThePinAndTheInsetCard)
{
    const QString cover = "http://127.0.0.1:9/cover.jpg";
    // A picture takes 94 points plus a gap of 10, so the text column moves from 13 to 117. A pin
    // moves the title alone, by 6 more points, and sticky_type "0" is no pin.
    const struct {
        const char *desc;
        QVariantMap values;
        QString coverImageUrl;
        bool inset;
        bool picture; // a place for the picture
        // lineY is 13 + 70 + 13 = 96 below covers and 19 + 70 + 13 = 102 on the card. With just a
        // cover address it stays at 91, set by the text as in a row without a picture.
        double column, titleX, lineY;
    } cases[] = {
        {"covers", {{"recommend_covers", QVariantList{cover}}}, {}, false, true, 117, 117, 96},
        {"covers, pinned", {{"recommend_covers", QVariantList{cover}}, {"sticky_type", "1"}}, {}, false, true, 117,
         123, 96},
        {"neither", {}, {}, false, false, 13, 13, 91},
        {"neither, pin \"0\"", {{"sticky_type", "0"}}, {}, false, false, 13, 13, 91},
        {"only a cover address", {}, cover, false, true, 117, 117, 91},
        {"covers on the card", {{"recommend_covers", QVariantList{cover}}}, {}, true, true, 117, 117, 19 + 70 + 13},
        {"neither on the card", {}, {}, true, false, 13, 13, 91},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        SystemConfigBundle bundle({{kAlbumRowInsetKey, c.inset ? "1" : "0"}});
        AlbumDetail_Adapter08 row;
        const auto post = albumRowPost(c.values, c.coverImageUrl);
        row.setData(std::any(post));
        EXPECT_EQ(row.saveData(), post);

        const double pictureY = c.inset ? 19 : 13;
        // Without a picture the view keeps its origin and has no size.
        const ui::Rect picture = c.picture ? ui::Rect(13, pictureY, 94, 70) : ui::Rect(13, pictureY, 0, 0);
        EXPECT_TRUE(cellRectNear(row.recommendImage()->frame(), picture));
        // 24 as designed, or one line of a taller title font, which draws only whole lines.
        const double titleHeight = std::max(24.0, ui::Font::lineHeight(row.titleLbl()->font()));
        EXPECT_TRUE(cellRectNear(row.titleLbl()->frame(), ui::Rect(c.titleX, 15, 375 - c.titleX - 15, titleHeight)));
        EXPECT_EQ(row.titleLbl()->drawnTextFrame().lines().size(), 1u) << "the title is drawn";
        // A title that starts right of its column is the table's sign of a pinned post, which
        // carries one image in its title.
        EXPECT_EQ(row.imageArray().size(), c.titleX != c.column ? 1 : 0);
        EXPECT_EQ(row.titleLbl()->imagesArray().size(), c.titleX != c.column ? 1u : 0u);
        EXPECT_TRUE(cellRectNear(row.contentLbl()->frame(), ui::Rect(c.column, 44, 375 - c.column - 15, 15)));
        EXPECT_EQ(row.contentLbl()->text(), "一行内容");
        EXPECT_NEAR(row.timeLbl()->frame().x(), c.column, 1e-9);
        EXPECT_NEAR(row.timeLbl()->frame().y(), 69, 1e-9);
        EXPECT_NEAR(row.hline()->frame().y(), c.lineY, 1e-9);
        // The line is a point high and the row gives back one pixel: 96 + 1 - 0.5 = 96.5.
        EXPECT_DOUBLE_EQ(post->cellHeight, c.lineY + 1 - 0.5);
        EXPECT_EQ(row.hline()->isHidden(), c.inset);
        if (c.inset) {
            ASSERT_NE(row.backgroundView(), nullptr);
            // Seven points in from the left, the right and the top, but reaching the row's bottom:
            // for a row of 102.5 the card is 95.5 high. The gap between two cards is thus the top
            // inset of the lower one.
            const ui::Rect card(7, 7, 375 - 14, post->cellHeight - 7);
            EXPECT_TRUE(cellRectNear(row.backgroundView()->frame(), card));
            EXPECT_TRUE(cellRectNear(row.highlightView()->frame(), card));
            EXPECT_EQ(kxconfig::configBackground(row.backgroundView()), "B2");
            EXPECT_EQ(row.contentView()->subviews().front(), row.backgroundView()) << "under everything";
        } else {
            EXPECT_EQ(row.backgroundView(), nullptr);
            EXPECT_TRUE(cellRectNear(row.highlightView()->frame(), ui::Rect(0, 0, 375, post->cellHeight)));
        }
    }
}

TEST_F(AlbumDetailAdapter08Test, CountsStandAtTheRightEdgeOnTheTimesLine)
{
    SystemConfigBundle plain({{kAlbumRowInsetKey, "0"}});
    // Zero, a negative number and a missing count hide their button, while a text such as "99+" is
    // shown as it came.
    const struct {
        const char *comments, *likes;
        bool commentShown, likeShown;
    } cases[] = {
        {"0", "12", false, true},
        {"37", "5", true, true},
        {"8", "0", true, false},
        {"0", nullptr, false, false}, // missing: stored as "0"
        {"99+", "-3", true, false},
    };
    for (double w : {375.0, 320.0}) {
        host.setScreenSize(ui::Size(w, 667));
        const double u = w / 375;
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.comments) + "/" + (c.likes ? c.likes : "none") + " at " +
                         std::to_string(int(w)));
            QVariantMap values{{"comment_count", c.comments}};
            // The null value has to replace the "0" of the base post, or the missing count would
            // not be tested.
            values.insert("good_count", c.likes ? QVariant(c.likes) : QVariant());
            const auto post = albumRowPost(values);
            AlbumDetail_Adapter08 row;
            row.setData(std::any(post));
            if (!c.likes) {
                EXPECT_EQ(post->good_count, "0");
            }
            const double y = row.timeLbl()->frame().y();
            ui::Button *comment = row.argugmentBtn();
            ui::Button *good = row.goodBtn();
            EXPECT_EQ(comment->isHidden(), !c.commentShown);
            EXPECT_EQ(good->isHidden(), !c.likeShown);
            if (c.commentShown) {
                const QString title = QStringLiteral("评论  %1").arg(c.comments);
                const double n = albumRowCountWidth(title);
                EXPECT_EQ(comment->title(ui::ControlStateNormal), title);
                // The button starts the title's width plus 18 scaled points from the edge and is 2
                // points wider than the title, so at 375 it ends at 359.
                EXPECT_TRUE(cellRectNear(comment->frame(), ui::Rect(w - n - 18 * u, y, n + 2, 13)));
            } else {
                EXPECT_EQ(comment->frame(), ui::Rect());
            }
            if (c.likeShown) {
                const QString title = QStringLiteral("赞  %1").arg(c.likes);
                const double o = albumRowCountWidth(title);
                EXPECT_EQ(good->title(ui::ControlStateNormal), title);
                // Beside a comment count the likes end 18 scaled points before it. Alone they end
                // a rounded-up distance from the edge: at 320, 15.36 becomes 16 and the title ends
                // at 304.
                const double end = c.commentShown ? comment->frame().x() - 18 * u : w - std::ceil(18 * u);
                EXPECT_TRUE(cellRectNear(good->frame(), ui::Rect(end - o, y, o, 13)));
            } else {
                EXPECT_EQ(good->frame(), ui::Rect());
            }
        }
    }
    EXPECT_EQ(std::ceil(18 * 320.0 / 375), 16) << "the likes alone end a whole point from the edge";
}

TEST_F(AlbumDetailAdapter08Test, TheAgeCountsFromWhatThePostsKindShows)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QString published = QString::number(now - 120);
    // The extra minute keeps the age clear of the limit, so rounding down gives three whole hours;
    // the reply time has the same margin over two days.
    const QString recommended = QString::number(now - 3 * 3600 - 60);
    const QString replied = QString::number(now - 2 * 86400 - 60);
    // Type "2" counts from the recommending time and falls back to the reply time when that is
    // missing or the text "null". Other posts, and those without a type, count from publishing
    // even if the other times are there.
    const struct {
        const char *desc;
        QVariantMap values;
        const char *age;
    } cases[] = {
        {"a recommended post", {{"type", "2"}, {"recommend_time", recommended}, {"reply_time", replied}}, "3小时前"},
        {"recommended, no recommending time", {{"type", "2"}, {"reply_time", replied}}, "2天前"},
        {"recommended, a null time", {{"type", "2"}, {"recommend_time", "null"}, {"reply_time", replied}}, "2天前"},
        {"any other post", {{"type", "1"}, {"recommend_time", recommended}, {"reply_time", replied}}, "2分钟前"},
        {"no type", {{"recommend_time", recommended}}, "2分钟前"},
    };
    // One row takes all the cases in turn, so an age left over from the case before would show.
    AlbumDetail_Adapter08 row;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        QVariantMap values = c.values;
        values.insert("publish_time", published);
        row.setData(std::any(albumRowPost(values)));
        EXPECT_EQ(row.timeLbl()->text(), QString::fromUtf8(c.age));
    }
}

TEST_F(AlbumDetailAdapter08Test, ReadPostsAndEmptyTitles)
{
    // Marked before the row is filled, as filling it is when the title takes its read or unread
    // colour.
    KXCommons::setHaveRead("77");
    AlbumDetail_Adapter08 row;
    const auto read = albumRowPost({{"id", "77"}, {"title", "null"}});
    row.setData(std::any(read));
    EXPECT_TRUE(read->isRead);
    EXPECT_EQ(row.titleLbl()->textColor(), KXAppEngine::colorForColorKey("T1"));
    EXPECT_EQ(read->title, "");
    // The text "null" becomes an empty string and not a null one; comparing with "" alone would
    // not tell them apart.
    EXPECT_FALSE(read->title.isNull());
    EXPECT_EQ(row.titleLbl()->text().string(), "");

    const auto unread = albumRowPost({{"id", "78"}, {"title", "新帖"}});
    // The same row is filled again, so the read colour has to give way to the unread one.
    row.setData(std::any(unread));
    EXPECT_FALSE(unread->isRead);
    EXPECT_EQ(row.titleLbl()->textColor(), KXAppEngine::colorForColorKey("T3"));
    EXPECT_EQ(row.titleLbl()->text().string(), "新帖");
    // Were both keys the same colour, the two colour checks above would prove nothing.
    EXPECT_NE(KXAppEngine::colorForColorKey("T1"), KXAppEngine::colorForColorKey("T3"));
}

TEST_F(AlbumDetailAdapter08Test, TheHighlightShowsOnlyWhileTouched)
{
    AlbumDetail_Adapter08 row;
    row.setData(std::any(albumRowPost({})));
    EXPECT_TRUE(row.highlightView()->isHidden());
    row.setHighlighted(true, false);
    EXPECT_FALSE(row.highlightView()->isHidden());
    EXPECT_EQ(kxconfig::configBackground(row.highlightView()), "B8");
    row.setHighlighted(false, false);
    // Selected after the highlight has ended, so a visible view here could come only from the
    // selection.
    row.setSelected(true, false);
    EXPECT_TRUE(row.highlightView()->isHidden()) << "a selected row is not marked";
}

// The mark waits for the picture and belongs to the post the row still
// shows; a video post by its media type shows it whether or not the picture came.
TEST_F(AlbumDetailAdapter08Test, TheVideoMarkFollowsThePictureAndThePostStillShown)
{
    testsupport::DevServer &server = testsupport::DevServer::shared();
    const QString held = "images/green.jpg";
    const QVariantList oneVideo{QVariantMap{{"id", "v1"}, {"source_url", "http://127.0.0.1:9/v.mp4"}}};
    const ui::Image placeholder = kxplaceholder::imageWithType(5);
    // Among covers the list of videos decides and the media type is ignored, so type "2" without
    // videos has no mark. For a cover address it is the reverse: type "2" has the mark, and type
    // "1" has none even with a video listed.
    const struct {
        const char *desc;
        bool covers; // the picture among the covers, else as the cover address
        QVariantList videos;
        const char *mediaType;
        bool reused; // filled with a post without pictures before the picture came
        bool mark;
    } cases[] = {
        {"covers and a video", true, oneVideo, "", false, true},
        {"covers, no video", true, {}, "2", false, false},
        {"covers and a video, reused first", true, oneVideo, "", true, false},
        {"a video cover address", false, {}, "2", false, true},
        {"an article cover address", false, oneVideo, "1", false, false},
        {"a video cover address, reused first", false, {}, "2", true, false},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        const QString url = fileUrl(held, QString::number(++n));
        // The server keeps the answer back until the release, so the state before the picture can
        // be checked without a race. The hold has to be in place before setData() asks for the
        // picture.
        server.post("/__admin/hold", "path=" + held.toUtf8() + "&bytes=0");
        AlbumDetail_Adapter08 row;
        const auto post = c.covers ? albumRowPost({{"recommend_covers", QVariantList{url}}, {"videos", c.videos}}, {},
                                                  c.mediaType)
                                   : albumRowPost({{"videos", c.videos}}, url, c.mediaType);
        row.setData(std::any(post));
        EXPECT_TRUE(row.videoImage()->isHidden()) << "not before the picture";
        // The placeholder is in place while the load is pending, and the wait below takes any
        // other image as the end of that load.
        EXPECT_EQ(row.recommendImage()->image(), placeholder);
        if (c.reused)
            row.setData(std::any(albumRowPost({{"id", "other"}})));
        // Released after the possible reuse, so in those cases the answer comes to a row that
        // already shows another post and must not mark it.
        server.post("/__admin/release", "path=" + held.toUtf8());
        // The picture is shown before the row hears of it.
        ASSERT_TRUE(ui::test::runUntil([&] { return row.recommendImage()->image() != placeholder; }, 15000));
        EXPECT_EQ(!row.videoImage()->isHidden(), c.mark);
        if (c.mark) {
            EXPECT_EQ(row.videoImage()->center(), row.recommendImage()->center());
        }
    }
}

TEST_F(AlbumDetailAdapter08Test, AVideoCoverAddressShowsTheMarkEvenWhenThePictureFails)
{
    AlbumDetail_Adapter08 video;
    // The address leads to no picture, so the load ends in failure; media type "2" is what still
    // calls for the mark.
    video.setData(std::any(albumRowPost({}, fileUrl("images/no-such-picture.jpg", "video"), "2")));
    EXPECT_TRUE(video.videoImage()->isHidden());
    // The mark appears when the failed load reports back, hence the wait after it was seen hidden.
    EXPECT_TRUE(ui::test::runUntil([&] { return !video.videoImage()->isHidden(); }, 20000));
    EXPECT_EQ(video.recommendImage()->image(), kxplaceholder::imageWithType(5)) << "no picture came";
}

TEST_F(AlbumDetailAdapter08Test, TheRowFollowsAThemeSwitch)
{
    KXCommons::setHaveRead("read");
    // Two rows, because the title's colour depends on the read state and both colours have to
    // follow the theme.
    AlbumDetail_Adapter08 unread, read;
    // A count above zero gives the row a visible comment button, whose title colour is checked as
    // well.
    unread.setData(std::any(albumRowPost({{"id", "unread"}, {"comment_count", "4"}})));
    read.setData(std::any(albumRowPost({{"id", "read"}})));
    // The rows are not filled again after the switch, so the new colours must come from the rows'
    // own response to it.
    manager->switchToTheme(KXThemeTypeNight);
    EXPECT_EQ(unread.titleLbl()->textColor(), tableColor(true, "T3"));
    EXPECT_EQ(read.titleLbl()->textColor(), tableColor(true, "T1"));
    EXPECT_EQ(unread.contentView()->backgroundColor(), tableColor(true, "B2"));
    EXPECT_EQ(unread.timeLbl()->textColor(), tableColor(true, "T2"));
    EXPECT_EQ(unread.argugmentBtn()->titleColor(ui::ControlStateNormal), tableColor(true, "T2"));
    // Switching back shows that the rows go on following the theme after the first change.
    manager->switchToTheme(KXThemeTypeDay);
    EXPECT_EQ(unread.titleLbl()->textColor(), tableColor(false, "T3"));
    EXPECT_EQ(unread.contentView()->backgroundColor(), tableColor(false, "B2"));
}
