/*
 * Checks the tile that shows one video post: its relative time texts, the frames of its parts, how
 * its cover is drawn and what a tap reports. The time tests depend on state outside the tile,
 * namely the clock's provider and the TZ variable, so both are put back afterwards. The layout
 * tests load a tile, give it a frame and a record, and lay it out before reading frames, because a
 * new record changes the width of the like count.
 */
#include "video/KXVidioListRecommentItemView.h"

#include "core/KXClock.h"

#include "ui/controls/ImageView.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/Rendering.h"
#include "ui/testing/TouchInput.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QJsonDocument>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <limits>

namespace {

class KXVidioListRecommentItemViewTest : public ::testing::Test {
protected:
    // An empty provider takes the pinned time away again; otherwise it would leak into whichever
    // test runs next.
    void TearDown() override { KXClock::setNowProvider({}); }
    // "Now" pinned to a local date and time.
    static QDateTime pinNow(QDate date, QTime time)
    {
        // Without a zone given, this is local time, so the expected texts hold in whatever zone
        // the tests run. The provider holds its own copy and can outlive this call.
        const QDateTime now(date, time);
        KXClock::setNowProvider([now] { return now; });
        return now;
    }
    // Builds the record from JSON the way a reply would, with numbers written as text.
    static KXVidioListRecommentItemView::Record post(const char *json)
    {
        return KXVideoListModelData::createWithDictionary(QJsonDocument::fromJson(QByteArray(json)).toVariant());
    }
};

TEST_F(KXVidioListRecommentItemViewTest, RelativeTimeTexts)
{
    struct Case {
        const char *desc;
        QDate today;
        QTime now;
        // Works out the instant from the pinned now, because the seconds since 1970 for a local
        // time differ from zone to zone.
        std::function<double(const QDateTime &)> at;
        const char *expected;
    };
    // Under a minute the distance counts without its sign, is cut to whole seconds and is at least
    // 1: 30.7 gives 30, 0 gives 1, and 59 ahead gives 59. Beyond that the calendar day decides. On
    // 1 July yesterday is 30 June, so subtracting one from the day number would not do, and 15 May
    // seen on 15 June must not pass for today just because both are a 15th.
    const std::vector<Case> cases = {
        {"30.7 s ago is cut to 30", {2026, 6, 15}, {12, 0}, [](const QDateTime &n) { return n.toMSecsSinceEpoch() / 1000.0 - 30.7; }, "30秒前"},
        {"now reads 1 s ago", {2026, 6, 15}, {12, 0}, [](const QDateTime &n) { return n.toMSecsSinceEpoch() / 1000.0; }, "1秒前"},
        {"59 s ahead reads as 59 s ago", {2026, 6, 15}, {12, 0}, [](const QDateTime &n) { return n.toSecsSinceEpoch() + 59.0; }, "59秒前"},
        {"earlier today", {2026, 6, 15}, {12, 0}, [](const QDateTime &n) { return double(QDateTime(n.date(), QTime(8, 5)).toSecsSinceEpoch()); }, "今天8点5分"},
        {"23:50 yesterday on the 1st", {2026, 7, 1}, {0, 30}, [](const QDateTime &) { return double(QDateTime(QDate(2026, 6, 30), QTime(23, 50)).toSecsSinceEpoch()); }, "昨天23点50分"},
        {"the same day a month ago", {2026, 6, 15}, {12, 0}, [](const QDateTime &) { return double(QDateTime(QDate(2026, 5, 15), QTime(12, 0)).toSecsSinceEpoch()); }, "5月15日"},
    };
    for (const Case &c : cases) {
        const QDateTime now = pinNow(c.today, c.now);
        EXPECT_EQ(KXVidioListRecommentItemView::formatteStringSince1970(c.at(now)).toStdString(), c.expected) << c.desc;
    }
    EXPECT_EQ(KXVidioListRecommentItemView::shortFormatter(), "yyyy-MM-dd");
}

// The same instants read in the zone of the moment, and "today" moving on
// at midnight; times beyond any calendar are no date.
TEST_F(KXVidioListRecommentItemViewTest, RelativeTimeTextsFollowMidnightAndTheZone)
{
    // The raw value is kept because an unset TZ and an empty one mean different things; the null
    // check at the end tells them apart.
    const QByteArray oldZone = qgetenv("TZ");
    const auto utc = [](const char *text) { return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate); };
    struct Case {
        const char *desc;
        const char *zone;
        const char *now;
        const char *time;
        const char *expected;
    };
    // The order matters, since neighbouring cases change the zone or the day under an answer
    // already remembered. 16:30Z is 00:30 on 1 July in Shanghai, eight hours ahead, so 15:50Z is
    // 23:50 of the day before, while in UTC both fall on 30 June. 15:59:00Z seen at 16:00:10Z is
    // 70 seconds old, past the range told in seconds. Berlin goes from +1 to +2 at 01:00Z, so
    // 00:30Z reads 1:30 and 01:30Z reads 3:30.
    const std::vector<Case> cases = {
        {"23:50 in Beijing, seen at 00:30", "Asia/Shanghai", "2026-06-30T16:30:00Z", "2026-06-30T15:50:00Z", "昨天23点50分"},
        {"the same in UTC is today", "UTC", "2026-06-30T16:30:00Z", "2026-06-30T15:50:00Z", "今天15点50分"},
        {"back in Beijing", "Asia/Shanghai", "2026-06-30T16:30:00Z", "2026-06-30T15:50:00Z", "昨天23点50分"},
        {"a day later it is a date", "Asia/Shanghai", "2026-07-01T16:00:10Z", "2026-06-30T15:50:00Z", "6月30日"},
        {"a minute before that midnight", "Asia/Shanghai", "2026-07-01T16:00:10Z", "2026-07-01T15:59:00Z", "昨天23点59分"},
        {"after the clocks went forward", "Europe/Berlin", "2026-03-29T10:00:00Z", "2026-03-29T01:30:00Z", "今天3点30分"},
        {"before they went forward", "Europe/Berlin", "2026-03-29T10:00:00Z", "2026-03-29T00:30:00Z", "今天1点30分"},
        {"the evening before", "Europe/Berlin", "2026-03-29T10:00:00Z", "2026-03-28T22:45:00Z", "昨天23点45分"},
    };
    for (const Case &c : cases) {
        // Changing the variable is not enough: tzset makes the C library read it again, and local
        // times follow from that.
        qputenv("TZ", c.zone);
        ::tzset();
        const QDateTime now = utc(c.now);
        KXClock::setNowProvider([now] { return now; });
        const double time = utc(c.time).toMSecsSinceEpoch() / 1000.0;
        // Asked twice: the second answer comes from the day already found.
        EXPECT_EQ(KXVidioListRecommentItemView::formatteStringSince1970(time).toStdString(), c.expected) << c.desc;
        EXPECT_EQ(KXVidioListRecommentItemView::formatteStringSince1970(time).toStdString(), c.expected) << c.desc;
    }
    // None of these fits a whole number of seconds, and converting such a double to an integer is
    // undefined in C++, so they must be turned away first. The answer is an empty text.
    for (const double time : {std::nan(""), std::numeric_limits<double>::infinity(), 1e300, -1e300})
        EXPECT_EQ(KXVidioListRecommentItemView::formatteStringSince1970(time), QString()) << time;
    // TZ belongs to the whole process and TearDown resets the clock alone, so the zone is restored
    // here.
    if (oldZone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldZone);
    ::tzset();
}

TEST_F(KXVidioListRecommentItemViewTest, ShowsTheRecordAndAPostWithoutVideosKeepsThePlaceholderCentred)
{
    pinNow({2026, 6, 15}, {12, 0});
    std::unique_ptr<KXVidioListRecommentItemView> tile(KXVidioListRecommentItemView::loadFromNib());
    tile->setItemFrame(ui::Rect(15, 10, 167.5, 155.5));
    tile->setData(post(R"({"title": "绝杀", "good_count": "42", "videos": [], "update_time": "0"})"));
    ui::test::runFor(20);
    tile->layoutIfNeeded();
    EXPECT_EQ(tile->frame(), ui::Rect(15, 10, 167.5, 155.5));
    EXPECT_EQ(tile->titleText(), "绝杀");
    EXPECT_EQ(tile->likeCountText(), "42");
    // Second 0 is 1 January 1970 in UTC but 31 December 1969 west of it, so the expected date is
    // worked out in the local zone.
    const QDate epoch = QDateTime::fromSecsSinceEpoch(0).toLocalTime().date();
    EXPECT_EQ(tile->timeText(), QStringLiteral("%1月%2日").arg(epoch.month()).arg(epoch.day()));
    EXPECT_EQ(tile->accessibleText(), "绝杀");
    // Under the cover (all but the 46-point text band): the title line, then
    // the likes and the time sharing the foot, 6 in from either side.
    EXPECT_EQ(tile->coverImageView()->frame(), ui::Rect(0, 0, 167.5, 109.5));
    // The numbers follow from the tile: 155.5 - 46 = 109.5 for the cover, the title 5 below it,
    // and 167.5 - 12 = 155.5 for the width. Likes and time take half of that each, 77.75, so the
    // time starts at 6 + 77.75 = 83.75.
    EXPECT_EQ(tile->titleFrame(), ui::Rect(6, 114.5, 155.5, 16));
    EXPECT_EQ(tile->likeFrame(), ui::Rect(6, 136.5, 77.75, 14));
    EXPECT_EQ(tile->timeFrame(), ui::Rect(83.75, 136.5, 77.75, 14));
    // The 20-point icon squeezed to the foot's height at the left, the count
    // 5 points after it, no wider than it needs.
    EXPECT_EQ(tile->likeIconFrame(), ui::Rect(6, 136.5, 20, 14));
    const ui::Rect count = tile->likeCountFrame();
    EXPECT_DOUBLE_EQ(count.x(), 31);
    EXPECT_GT(count.width(), 0);
    EXPECT_LT(count.width(), 20) << "two digits";
    EXPECT_LE(count.height(), 14);
    EXPECT_DOUBLE_EQ(count.y() + count.height() / 2, 143.5) << "centred in the foot";

    // Another record moves the count with its width; no record empties all.
    tile->setData(post(R"({"title": "团战", "good_count": "12345678", "update_time": "0"})"));
    // The count's frame is worked out in layout, so it has to run after each new record before
    // frames are compared.
    tile->layoutIfNeeded();
    EXPECT_EQ(tile->titleText(), "团战");
    EXPECT_GT(tile->likeCountFrame().width(), count.width());
    EXPECT_LE(tile->likeCountFrame().maxX(), tile->likeFrame().maxX());
    tile->setData(nullptr);
    tile->layoutIfNeeded();
    EXPECT_EQ(tile->titleText(), "");
    EXPECT_EQ(tile->likeCountText(), "");
    EXPECT_EQ(tile->likeCountFrame().width(), 0);
    EXPECT_EQ(tile->coverImageView()->contentMode(), ui::ContentMode::Center);
    EXPECT_FALSE(tile->coverImageView()->image().isNull()) << "the placeholder shows";
}

// A still cover is drawn by the tile as the cover's own view draws it,
// pixel for pixel: a translucent picture at half its width (as the
// placeholder shows), narrower and wider, at fractional places, at both
// scales the screens are drawn at.
TEST_F(KXVidioListRecommentItemViewTest, AStillCoverIsDrawnAsItsOwnViewWouldDrawIt)
{
    std::unique_ptr<KXVidioListRecommentItemView> tile(KXVidioListRecommentItemView::loadFromNib());
    tile->setItemFrame(ui::Rect(15, 10, 167.5, 155.5));
    tile->setData(post(R"({"title": "绝杀"})"));
    ui::test::runFor(20);
    struct Case {
        const char *what;
        int width;
        ui::ContentMode mode;
        double scale;
    };
    const Case cases[] = {
        {"at half its width, centred", 100, ui::ContentMode::Center, 1},
        {"at half its width, at the shots' scale", 100, ui::ContentMode::Center, 2},
        {"narrower than half its width", 420, ui::ContentMode::ScaleToFill, 1},
        {"wider than itself", 90, ui::ContentMode::ScaleToFill, 2},
    };
    for (const Case &c : cases) {
        // Red, blue and alpha change at different rates across the picture, so a shift, a wrong
        // scale or a wrong blend shows up in the comparison.
        QImage pixels(c.width, c.width * 2 / 3, QImage::Format_ARGB32);
        for (int y = 0; y < pixels.height(); ++y)
            for (int x = 0; x < pixels.width(); ++x)
                pixels.setPixel(x, y, qRgba(x * 255 / c.width, 90, y * 3 % 256, (x * 7 + y * 13) % 256));
        ui::ImageView *cover = tile->coverImageView();
        // At image scale 2, 100 pixels are 50 points, which a render at scale 1 draws 50 pixels
        // wide: half the width.
        cover->setImage(ui::Image(pixels, 2));
        cover->setContentMode(c.mode);
        // With the cover's view hidden the tile has to paint the picture itself; shown again, the
        // view paints it and gives the image to compare with. The comparison is exact, with no
        // tolerance.
        cover->setHidden(true);
        const QImage drawn = ui::test::render(tile.get(), c.scale);
        cover->setHidden(false);
        const QImage own = ui::test::render(tile.get(), c.scale);
        EXPECT_TRUE(drawn == own) << c.what;
    }
}

// The count takes the frame a one-line label of the count's font would be
// sized to, within the room the icon leaves: a long count is shortened to
// exactly that room.
TEST_F(KXVidioListRecommentItemViewTest, TheLikeCountIsAsWideAsItsLineWithinTheRoom)
{
    std::unique_ptr<KXVidioListRecommentItemView> tile(KXVidioListRecommentItemView::loadFromNib());
    tile->setItemFrame(ui::Rect(15, 10, 167.5, 155.5));
    // Must match the tile's count in font and line break, or the two widths could not be compared.
    ui::Label measure;
    measure.setFont(ui::Font::systemFont(11));
    measure.setLineBreakMode(ui::LineBreakMode::TruncateMiddle);
    for (const char *count : {"7", "42", "12345", "12345678", "1234567890123456789012345"}) {
        tile->setData(post((std::string(R"({"good_count": ")") + count + R"("})").c_str()));
        tile->layoutIfNeeded();
        const ui::Rect like = tile->likeFrame();
        // The count starts after the icon and a gap of 5: 6 + 20 + 5 = 31. In this tile the like
        // area ends at 83.75, which leaves 52.75 points.
        const double left = like.x() + 5 + tile->likeIconFrame().width();
        const double within = like.maxX() - left;
        measure.setText(QString::fromLatin1(count));
        // Measured without a limit; the min() below does the cutting, so the 25 digits end up
        // exactly as wide as the room.
        const ui::Size fits = measure.sizeThatFits({});
        const ui::Rect frame = tile->likeCountFrame();
        EXPECT_DOUBLE_EQ(frame.x(), left) << count;
        EXPECT_DOUBLE_EQ(frame.width(), std::min(fits.width, within)) << count;
        EXPECT_DOUBLE_EQ(frame.height(), std::min(fits.height, like.height())) << count;
        EXPECT_DOUBLE_EQ(frame.y() + frame.height() / 2, like.y() + like.height() / 2) << count;
    }
}

TEST_F(KXVidioListRecommentItemViewTest, ATapReportsTheRecordOnlyWhenABlockIsSet)
{
    std::unique_ptr<KXVidioListRecommentItemView> tile(KXVidioListRecommentItemView::loadFromNib());
    tile->setItemFrame(ui::Rect(0, 0, 160, 150));
    const auto record = post(R"({"id": "7"})");
    tile->setData(record);
    // Nothing is set: the tap goes nowhere, and nothing breaks.
    tile->backgroundButton()->sendActionsForControlEvents(ui::TouchUpInside);
    KXVidioListRecommentItemView::Record tapped;
    tile->setItemClicked([&](const KXVidioListRecommentItemView::Record &r) { tapped = r; });
    tile->backgroundButton()->sendActionsForControlEvents(ui::TouchUpInside);
    // The tap must hand back the record that was set, not a new one built from the same values.
    EXPECT_EQ(tapped, record);
}

} // namespace
