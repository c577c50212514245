/*
 * Fills strategy rows from feed records and checks the frames, texts and hidden parts that follow
 * from setData. Sizes scale with the screen width over 375, so the width is set on the host before
 * a cell is made. A helper supplies a complete record and each case overrides just the values it
 * is about. Covers come from the development server, and the last test holds one back there to
 * decide when it arrives. Several tests give one cell a series of records, so setData also has to
 * replace what the record before left behind.
 */
#include "herodb/VeskoRecommendCell.h"
#include "herodb/model/VeskoFeedListData.h"

#include "../core/SystemConfigBundle.h"
#include "../core/ThemeFixture.h"

#include "core/kxconfig.h"
#include "core/kxplaceholder.h"
#include "core/kxstring.h"
#include "support/DevServer.h"
#include "core/LineView.h"

#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/testing/EventLoop.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QDateTime>
#include <QSizeF>

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>

namespace {

// Starts from a short title, zero counts and a time two minutes ago, then lays the given values
// over them. The time is taken at each call, so "2分钟前" has nearly a minute to spare before the age
// reaches three minutes.
std::shared_ptr<VeskoFeedListData> veskoCellTestRecord(const QVariantMap &values)
{
    QVariantMap base{{"title", "短标题"}, {"publish_time", QString::number(QDateTime::currentSecsSinceEpoch() - 120)},
                     {"comment_count", "0"}, {"good_count", "0"}};
    for (auto it = values.begin(); it != values.end(); ++it)
        base.insert(it.key(), it.value());
    return VeskoFeedListData::createWithDictionary(base);
}

// The bounds are so large that the text is measured on one line without wrapping. The frames
// compared with this width hold just as long as the buttons' titles use the same 12-point font.
double veskoCellTestTitleWidth(const QString &text)
{
    return kxstring::boundingRectWithSize(text, QSizeF(1e30, 1e30), ui::Font::systemFont(12)).width();
}

::testing::AssertionResult veskoCellTestNear(const ui::Rect &seen, const ui::Rect &wanted)
{
    // Scaled sizes such as 94 * 320 / 375 are not exact in binary, so the four values are compared
    // within a small margin.
    const bool ok = std::abs(seen.x() - wanted.x()) < 1e-6 && std::abs(seen.y() - wanted.y()) < 1e-6 &&
                    std::abs(seen.width() - wanted.width()) < 1e-6 && std::abs(seen.height() - wanted.height()) < 1e-6;
    if (ok)
        return ::testing::AssertionSuccess();
    // Prints the frame seen, since a bare false would not tell which side is off.
    return ::testing::AssertionFailure() << seen.x() << "," << seen.y() << " " << seen.width() << "x" << seen.height();
}

// The cells stand in no window; views left without an owner are deleted before the base fixture
// goes down.
class VeskoRecommendCellTest : public ThemeFixture {
protected:
    void TearDown() override
    {
        ui::View::deleteUnclaimedViews();
        ThemeFixture::TearDown();
    }
};

} // namespace

TEST_F(VeskoRecommendCellTest, FramesAcrossWidthsAndTheInsetSwitch)
{
    // Frames are read right after setData without waiting for the picture, so the room for the
    // cover has to come from the record having an address.
    const QString cover = testsupport::DevServer::shared().baseUrl() + "/files/images/green.jpg";
    // Twelve and thirteen wide characters, one on either side of the step to a second title line.
    const QString twelve = QString(12, QChar(0x5b57));
    const QString thirteen = QString(13, QChar(0x5b57));
    // The cases pair cover, pin and counts so that each part is seen both present and absent. A
    // sticky_type of "0" has to count as not pinned, and an empty count as no likes.
    const struct {
        const char *desc;
        QVariantMap values;
        bool hasCover, pinned;
        int lines;
        bool comments, likes;
    } records[] = {
        {"no cover, no counts", {{"title", twelve}, {"good_count", ""}}, false, false, 1, false, false},
        {"cover, both counts", {{"cover_image_url", cover}, {"title", thirteen}, {"comment_count", "37"}, {"good_count", "5"}},
         true, false, 2, true, true},
        {"pinned cover, likes alone", {{"cover_image_url", cover}, {"sticky_type", "1"}, {"good_count", "1200"}}, true, true, 1,
         false, true},
        {"zero pin, comments alone", {{"sticky_type", "0"}, {"comment_count", "8"}}, false, false, 1, true, false},
    };
    for (double w : {320.0, 375.0, 414.0}) {
        host.setScreenSize(ui::Size(w, 667));
        for (bool inset : {false, true}) {
            // The bundle lives through the whole inner loop, so the cells made there are built and
            // filled with the switch in this state.
            SystemConfigBundle bundle({{"推荐列表背景缩进", inset ? "1" : "0"}});
            for (const auto &r : records) {
                SCOPED_TRACE(std::string(r.desc) + " at " + std::to_string(int(w)) + (inset ? " inset" : " plain"));
                const double s = w / 375;
                const double row = 95 * s;
                auto cell = std::make_unique<VeskoRecommendCell>("VeskoRecommendCell");
                const auto record = veskoCellTestRecord(r.values);
                cell->setData(std::any(record));
                EXPECT_EQ(cell->saveData(), record);
                // The height depends on the screen width and not on the record: an empty std::any
                // gives the same 95 scaled points.
                EXPECT_DOUBLE_EQ(VeskoRecommendCell::cellHeight(std::any()), row);

                const ui::Rect c = cell->recommendImage()->frame();
                // The left edge is rounded up to a whole point: 320 gives 10.67 and so 11, 375
                // gives 12.5 and so 13, 414 gives 13.8 and so 14. The top edge is scaled without
                // rounding.
                const double coverX = std::ceil(float(w) * 12.5f / 375.f);
                EXPECT_DOUBLE_EQ(c.x(), coverX);
                EXPECT_NEAR(c.y(), 12.5 * s, 1e-6) << "the same either way";
                // Without a cover the image shrinks to nothing but keeps its origin, from which
                // the text positions are still derived.
                EXPECT_NEAR(c.width(), r.hasCover ? 94 * s : 0, 1e-6);
                EXPECT_NEAR(c.height(), r.hasCover ? 70 * s : 0, 1e-6);

                // On 375 points a cover puts the text at 13 + 94 + 10 = 117, and a pin moves the
                // title and the time on to 123. The title then has 375 - 123 - 15 = 237 points.
                // The content label starts at 117 either way, since it does not make room for the
                // pin.
                const double x0 = r.hasCover ? coverX + 94 * s + 10 * s : coverX;
                const double x1 = x0 + (r.pinned ? 6 * s : 0);
                EXPECT_NEAR(cell->titleLbl()->frame().x(), x1, 1e-6);
                EXPECT_NEAR(cell->titleLbl()->frame().y(), c.y() + 4 * s, 1e-6);
                EXPECT_NEAR(cell->titleLbl()->frame().width(), w - x1 - 15 * s, 1e-6);
                EXPECT_EQ(cell->titleLbl()->frame().height(), 20);
                EXPECT_EQ(cell->titleLbl()->numberOfLines(), r.lines);
                EXPECT_EQ(cell->imageArray().size(), r.pinned ? 1 : 0);
                EXPECT_TRUE(veskoCellTestNear(cell->contentLbl()->frame(),
                          ui::Rect(x0, cell->titleLbl()->frame().maxY() + 10 * s, w - x0 - 15 * s, 15)));
                EXPECT_NEAR(cell->timeLbl()->frame().x(), x1, 1e-6);
                EXPECT_NEAR(cell->timeLbl()->frame().maxY(), c.maxY() - 6 * s, 1e-6);
                EXPECT_EQ(cell->timeLbl()->text(), "2分钟前");

                ui::Button *comment = cell->argugmentBtn();
                ui::Button *good = cell->goodBtn();
                EXPECT_EQ(comment->isHidden(), !r.comments);
                EXPECT_EQ(good->isHidden(), !r.likes);
                // A hidden button must have an empty frame too, not merely be hidden.
                if (!r.comments)
                    EXPECT_EQ(comment->frame(), ui::Rect());
                if (!r.likes)
                    EXPECT_EQ(good->frame(), ui::Rect());
                // The cell writes the "0" into the record it was given, which the caller shares,
                // so the count has to be read after setData.
                if (r.values.contains("good_count") && r.values.value("good_count").toString().isEmpty())
                    EXPECT_EQ(record->good_count, "0");
                if (r.comments) {
                    const QString title = QStringLiteral("评论  %1").arg(record->comment_count);
                    const double t = veskoCellTestTitleWidth(title);
                    EXPECT_EQ(comment->title(ui::ControlStateNormal), title);
                    // The button starts its text width plus 18 scaled points from the right edge
                    // and is two points wider than the text, so on 375 points it ends at 359.
                    EXPECT_NEAR(comment->frame().x(), w - t - 18 * s, 1e-6);
                    EXPECT_NEAR(comment->frame().y(), 67 * s, 1e-6);
                    EXPECT_DOUBLE_EQ(comment->frame().width(), t + 2);
                    EXPECT_EQ(comment->frame().height(), 13);
                }
                if (r.likes) {
                    const QString title = QStringLiteral("赞  %1").arg(record->good_count);
                    const double t = veskoCellTestTitleWidth(title);
                    EXPECT_EQ(good->title(ui::ControlStateNormal), title);
                    // Beside a comment count the likes end 18 scaled points before it. Alone they
                    // end at a margin rounded up to a whole point: on 320 points 15.36 becomes 16,
                    // so the right edge is at 304.
                    const double end = r.comments ? comment->frame().x() - 18 * s : w - std::ceil(float(w) * 18.f / 375.f);
                    EXPECT_NEAR(good->frame().maxX(), end, 1e-6);
                    EXPECT_DOUBLE_EQ(good->frame().width(), t);
                    EXPECT_NEAR(good->frame().y(), 67 * s, 1e-6);
                }
                EXPECT_NEAR(cell->hline()->frame().maxY(), row, 1e-6);
                EXPECT_EQ(kxconfig::configBackground(cell->hline()), "L1");

                EXPECT_TRUE(veskoCellTestNear(cell->highlightView()->frame(), ui::Rect(0, 0, w, row)));
                EXPECT_EQ(cell->backgroundInsetView() != nullptr, inset);
                if (inset) {
                    // The inset leaves 7 points at the left, the right and the top but reaches the
                    // bottom of the row: on 375 points it is 361 by 88.
                    EXPECT_TRUE(veskoCellTestNear(cell->backgroundInsetView()->frame(), ui::Rect(7, 7, w - 14, row - 7)));
                    EXPECT_EQ(kxconfig::configBackground(cell->backgroundInsetView()), "B2");
                    // It has to be the first subview, so that the row's other parts lie over it.
                    EXPECT_EQ(cell->contentView()->subviews().front(), cell->backgroundInsetView());
                }
            }
        }
    }
}

TEST_F(VeskoRecommendCellTest, EmptyCountsAndTimesAheadOfNow)
{
    host.setScreenSize(ui::Size(375, 667));
    auto cell = std::make_unique<VeskoRecommendCell>();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // A time ahead of now is shown by its distance, as if it were past. The spare 30 seconds
    // matter most there: the gap shrinks while the test runs, and exactly three hours could drop
    // to two.
    const struct {
        qint64 offset;
        const char *text;
    } times[] = {{-3 * 3600 - 30, "3小时前"}, {3 * 3600 + 30, "3小时前"}, {2 * 86400 + 60, "2天前"}};
    for (const auto &t : times) {
        const auto record = veskoCellTestRecord({{"publish_time", QString::number(now + t.offset)}, {"good_count", ""}});
        // The one cell takes the records in turn, so the text must come from the newest.
        cell->setData(record);
        EXPECT_EQ(cell->timeLbl()->text(), t.text) << t.offset;
        EXPECT_EQ(record->good_count, "0") << "written back into the record";
        EXPECT_TRUE(cell->goodBtn()->isHidden());
    }
}

// Counts and times are read by their leading digits, as the server writes
// them ("99+"), not refused for what follows.
TEST_F(VeskoRecommendCellTest, CountsAndTimesAreReadByTheirLeadingDigits)
{
    host.setScreenSize(ui::Size(375, 667));
    auto cell = std::make_unique<VeskoRecommendCell>();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // "99+" counts as 99 and " 12" as 12, so both buttons show. "-3" is below zero, "0x5" stops at
    // 0 and "abc" has no digits, so those stay hidden. An empty text in the last column asks for
    // the date instead of an age.
    const struct {
        const char *comments, *likes;
        bool commentShown, likeShown;
        qint64 age;
        const char *timeTail; // after the digits of the publishing time
        const char *text;
    } cases[] = {
        {"99+", " 12", true, true, 120, ".7", "2分钟前"},
        {"-3", "0x5", false, false, 7200, "", "2小时前"},
        {"7条", "abc", true, false, 3 * 86400 + 60, "秒", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.comments);
        // Kept apart from the text with its tail, because the expected date is worked out from the
        // plain number.
        const qint64 published = now - c.age;
        cell->setData(veskoCellTestRecord({{"comment_count", c.comments},
                                           {"good_count", c.likes},
                                           {"publish_time", QString::number(published) + c.timeTail}}));
        EXPECT_EQ(!cell->argugmentBtn()->isHidden(), c.commentShown);
        EXPECT_EQ(!cell->goodBtn()->isHidden(), c.likeShown);
        // The title repeats the count as the server wrote it, plus sign or trailing character
        // included; the number read from it decides just whether the button shows.
        if (c.commentShown)
            EXPECT_EQ(cell->argugmentBtn()->title(ui::ControlStateNormal), QStringLiteral("评论  %1").arg(c.comments));
        if (c.likeShown)
            EXPECT_EQ(cell->goodBtn()->title(ui::ControlStateNormal), QStringLiteral("赞  %1").arg(c.likes));
        // Past three days the date; a time not read would show 1970.
        const QString wanted = *c.text ? QString::fromUtf8(c.text)
                                       : QDateTime::fromSecsSinceEpoch(published).toString("yyyy-MM-dd");
        // The date is formed in local time, as fromSecsSinceEpoch gives it.
        EXPECT_EQ(cell->timeLbl()->text(), wanted);
    }
}

TEST_F(VeskoRecommendCellTest, TheHighlightCoversTheRowOnlyWhileHighlighted)
{
    host.setScreenSize(ui::Size(375, 667));
    auto cell = std::make_unique<VeskoRecommendCell>();
    // Hidden from the start, before any record or touch.
    EXPECT_TRUE(cell->highlightView()->isHidden());
    cell->setHighlighted(true, false);
    EXPECT_FALSE(cell->highlightView()->isHidden());
    EXPECT_EQ(kxconfig::configBackground(cell->highlightView()), "B8");
    // The cell is selected while still highlighted, to show that a selection does not keep the
    // highlight once the touch ends.
    cell->setSelected(true, false);
    cell->setHighlighted(false, false);
    EXPECT_TRUE(cell->highlightView()->isHidden());
}

// The play mark waits for the cover, and a cell given another record before
// the cover came shows none.
TEST_F(VeskoRecommendCellTest, ThePlayMarkFollowsTheRecordStillShown)
{
    host.setScreenSize(ui::Size(375, 667));
    testsupport::DevServer &server = testsupport::DevServer::shared();
    const QString file = "images/green.jpg";
    // The tag changes the address but not the file, so a picture kept from an earlier case or run
    // cannot answer for this one.
    const auto coverUrl = [&](const char *tag) { return server.baseUrl() + "/files/" + file + "?n=" + tag; };
    // Media type "2" gets the mark and "1" does not. In the last case the second record is a video
    // as well, so a missing mark can be put down to its lack of a cover and not to its type.
    const struct {
        const char *desc;
        const char *mediaType;
        bool reused; // another record without cover before the picture comes
        bool mark;
    } cases[] = {
        {"a video", "2", false, true},
        {"an article", "1", false, false},
        {"a video, reused before its slow cover", "2", true, false},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        // The counter keeps the cases of one run apart, the milliseconds one run from another.
        const QByteArray tag = QByteArray::number(++n) + QByteArray::number(QDateTime::currentMSecsSinceEpoch());
        // The hold has to be in place before setData asks for the picture; otherwise the cover
        // could arrive before the check that the mark is still hidden.
        server.post("/__admin/hold", "path=" + file.toUtf8() + "&bytes=0");
        auto cell = std::make_unique<VeskoRecommendCell>();
        cell->setData(veskoCellTestRecord({{"cover_image_url", coverUrl(tag.constData())}, {"media_type", c.mediaType}}));
        EXPECT_TRUE(cell->videoImage()->isHidden()) << "not before the picture";
        if (c.reused)
            cell->setData(veskoCellTestRecord({{"media_type", "2"}}));
        // Comes after the reuse, so the answer to the first record's request reaches a cell that
        // already shows another.
        server.post("/__admin/release", "path=" + file.toUtf8());
        const ui::Image placeholder = kxplaceholder::imageWithType(5);
        // Waits up to five seconds for the image to differ from the placeholder. The type has to
        // be the one the cell uses, or the condition would hold from the start.
        EXPECT_TRUE(ui::test::runUntil([&] { return cell->recommendImage()->image() != placeholder; }, 5000));
        // The condition is false throughout, so the loop runs its full 50 milliseconds; its result
        // carries no meaning. This also gives a mark wrongly set by a late cover time to appear.
        ui::test::runUntil([] { return false; }, 50); // let the completion run
        EXPECT_EQ(!cell->videoImage()->isHidden(), c.mark);
        // The position is compared just where a mark is expected: it sits in the middle of the
        // cover.
        if (c.mark)
            EXPECT_EQ(cell->videoImage()->center(), cell->recommendImage()->center());
    }
}
