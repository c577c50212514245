// The square feed row at the two phone widths in the day and the night
// theme: the text and picture frames of every grid and single-picture shape,
// its own height against the laid-out bar, the counts, sex marks and region
// text, the rendered picture checked by pixels, and every tap through the
// ui layer to the delegate.
#include "community/NewFeedListCell.h"
#include "community/NewFeedListCellDelegate.h"
#include "community/model/NewFeedListData.h"

#include "comment/ZKFacebookImageViewer.h"

#include "../widgets/ThemeShotFixture.h"

#include "core/QStringPrinter.h"
#include "foundation/Reachability.h"
#include "support/DevServer.h"
#include "ui/Animation.h"
#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "widgets/AvatarButton.h"
#include "ui/controls/ImageView.h"
#include "ui/overlays/Toast.h"
#include "ui/richtext/LinkButton.h"
#include "ui/richtext/RichTextView.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"
#include "ui/text/Label.h"

#include <QVariantList>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <memory>
#include <optional>

namespace {

// Builds feed rows from small dictionaries, puts them in a window and compares what comes out with
// numbers worked out from the screen width. A record goes through setData and a layout pass; the
// tests then read view frames, count pixels in a rendered image, or tap and look at what a
// recording delegate stored. Expected sizes are shares of the width based on a 375 point screen,
// so the screen size has to be set before a row is built. Each test runs once in the day theme and
// once in the night theme. Pictures come from the local development server, so checks on loaded
// images wait for them.
constexpr double kFeedCellShotScale = 2;
const double kFeedCellWidths[] = {320, 375};

// The sizes are strings and describe the picture only on paper: whatever they say, both addresses
// lead to the same file. This lets a test ask for any shape and still have a picture that loads.
QVariantMap feedCellPicture(int width, int height)
{
    const QString url = testsupport::DevServer::shared().baseUrl() + "/files/images/green.jpg";
    return {{"id", "1"}, {"width", QString::number(width)}, {"height", QString::number(height)}, {"url", url},
            {"small_url", url}};
}

// A count of 0 gives an empty list, which stands for a post without pictures.
QVariantList feedCellPictures(int count)
{
    QVariantList pictures;
    for (int i = 0; i < count; ++i)
        pictures << feedCellPicture(200, 200);
    return pictures;
}

// Lays the given values over a complete default post. Inserting under an existing key replaces its
// value, so a test names only the fields it cares about; a record made with just a gender still
// has 3 likes and 4 comments.
NewFeedListCell::Record feedCellRecord(QVariantMap values)
{
    QVariantMap base{{"id", "5001"},
                     {"user_id", "10001"},
                     {"user_name", "峡谷旅人"},
                     {"publish_time", "0"},
                     {"good_count", "3"},
                     {"comment_count", "4"},
                     {"content", "今天上分了"}};
    for (auto it = values.begin(); it != values.end(); ++it)
        base.insert(it.key(), it.value());
    return NewFeedListData::createWithDictionary(base);
}

::testing::AssertionResult feedCellNear(const ui::Rect &seen, const ui::Rect &wanted, double tolerance = 1e-6)
{
    // Compared edge by edge with a tolerance because the wanted frames are fractions of the width:
    // at 320 a grid picture is 320 * 94 / 375 = 80.2133... points wide, which a double cannot hold
    // exactly.
    if (std::abs(seen.x() - wanted.x()) <= tolerance && std::abs(seen.y() - wanted.y()) <= tolerance
        && std::abs(seen.width() - wanted.width()) <= tolerance && std::abs(seen.height() - wanted.height()) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << seen.x() << "," << seen.y() << " " << seen.width() << "x"
                                         << seen.height() << ", expected " << wanted.x() << "," << wanted.y() << " "
                                         << wanted.width() << "x" << wanted.height();
}

// Records what the row reports.
class FeedCellDelegate : public NewFeedListCellDelegate,
                         public NewFeedListCellUserFunc,
                         public NewFeedListCellLike,
                         public NewFeedListCellGoArguments,
                         public NewFeedListCellTalkLink {
public:
    // Stores the author's user_id, while the other callbacks store the post's id, so the lists
    // also show which of the two the row handed over.
    void userFunc(const std::shared_ptr<NewFeedListData> &record) override { users << record->user_id; }
    void like(const std::shared_ptr<NewFeedListData> &record, NewFeedListCell *cell) override
    {
        likes << record->id;
        likedCell = cell;
    }
    void goArguments(const std::shared_ptr<NewFeedListData> &record) override { arguments << record->id; }
    // The argument is either a topic id as text or the whole record. The pointer form of any_cast
    // gives null on another type instead of throwing, so the types can be tried in turn, and the
    // prefix keeps a tap on a link apart from a tap on plain text.
    void talkLink(const std::any &argument) override
    {
        if (const auto *text = std::any_cast<QString>(&argument))
            talks << "text:" + *text;
        else if (const auto *record = std::any_cast<std::shared_ptr<NewFeedListData>>(&argument))
            talks << "record:" + (*record)->id;
        else
            talks << "other";
    }
    QStringList users, likes, arguments, talks;
    // Stays null until a like is reported, so it also shows that the callback received the very
    // row that was tapped.
    NewFeedListCell *likedCell = nullptr;
};

class NewFeedListCellTest : public ThemeShotFixture {
protected:
    // Pairs 320 with a height of 480 and every other width with 667. Call it before showRow, since
    // the expected frames are computed from this width.
    void useWidth(double width) { host.setScreenSize(ui::Size(width, width == 320 ? 480 : 667)); }
    // The layout pass comes after setData, so the frames are final when the row is returned. The
    // row stays in the window; tests that loop over cases remove it before showing the next one.
    NewFeedListCell *showRow(const NewFeedListCell::Record &record)
    {
        auto *cell = new NewFeedListCell();
        window->addSubview(cell);
        cell->setData(record);
        window->layoutIfNeeded();
        return cell;
    }
    // The area is in points and is converted with the shot scale, so the image must have been
    // rendered at kFeedCellShotScale too.
    int count(const QImage &shot, const ui::Rect &area, const std::function<bool(const QColor &)> &matches)
    {
        return widgetshots::countPixels(shot, area, kFeedCellShotScale, matches);
    }
    // Where the bar ends and, without a closing view, the gap below it.
    static double laidOutEnd(const NewFeedListCell &cell)
    {
        // A closing row hides the space view, so it ends at the bar; other rows end at the bottom
        // of the space view.
        const double bar = cell.upCommentsView()->frame().maxY();
        return cell.spaceView()->isHidden() ? bar : cell.spaceView()->frame().maxY();
    }
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Themes, NewFeedListCellTest, ::testing::Values(int(KXThemeTypeDay), int(KXThemeTypeNight)),
                         widgetshots::themeName);

TEST_P(NewFeedListCellTest, PictureGridsAndTheirHeights)
{
    for (const double w : kFeedCellWidths) {
        useWidth(w);
        // At 375 a picture is 94 wide with a pitch of 99, which leaves a gap of 5. At 320 the
        // values are 80.21 and 84.48, so the gap shrinks to 4.27.
        const double side = w * 94 / 375;
        const double pitch = w * 99 / 375;
        // Four pictures are laid out two by two, the other grids have three columns, and twelve
        // pictures show only the first nine. One picture is missing here because it takes its own
        // shape, which the next test covers.
        const struct {
            int pictures;
            int columns, rows;
        } cases[] = {{0, 0, 0}, {2, 3, 1}, {3, 3, 1}, {4, 2, 2}, {5, 3, 2}, {9, 3, 3}, {12, 3, 3}};
        for (const auto &c : cases) {
            // A record with haveBackView set to "1" drops the gap below the bar. The flag is set
            // before the row is shown because setData reads the record.
            for (const bool closing : {false, true}) {
                auto record = feedCellRecord({{"images", feedCellPictures(c.pictures)}});
                if (closing)
                    record->haveBackView = "1";
                NewFeedListCell *cell = showRow(record);
                const std::string where = std::to_string(int(w)) + " wide, " + std::to_string(c.pictures)
                                          + " pictures" + (closing ? ", closing" : "");
                const ui::Rect text = cell->titleLbl()->frame();
                EXPECT_EQ(text.x(), 12) << where;
                // The gap above the text scales with the width: 10 points at 375, 8.53 at 320.
                EXPECT_NEAR(text.y(), cell->headerView()->frame().maxY() + w * 10 / 375, 1e-9) << where;
                EXPECT_NEAR(text.height(), record->contentSize.height, 1e-6) << where;
                int shown = 0;
                // All picture views are visited, not just the expected ones, so that a view left
                // visible by mistake is counted as well. With no pictures each view is hidden and
                // skipped, so the divisions by the 0 columns below are not reached.
                for (int i = 0; i < NewFeedListCell::MaximumPictures; ++i) {
                    ui::ImageView *view = cell->pictureView(i);
                    ASSERT_EQ(view->tag(), 1000 + i);
                    if (view->isHidden())
                        continue;
                    ++shown;
                    // Picture 3 of four is in column 1, row 1, so at 375 it starts at x 12 + 99 =
                    // 111 and one pitch below the first row. Picture 3 of five is in column 0, row
                    // 1, and starts at x 12.
                    const int col = i % c.columns;
                    const int row = i / c.columns;
                    EXPECT_TRUE(feedCellNear(view->frame(), ui::Rect(12 + col * pitch, text.maxY() + 5 + row * pitch,
                                                                     side, side)))
                        << where << ", picture " << i;
                    // Aspect fit again once the loader has shown the picture.
                    EXPECT_TRUE(QTest::qWaitFor(
                        [&] { return view->contentMode() == ui::ContentMode::ScaleAspectFit && !view->image().isNull(); },
                        10000))
                        << where;
                }
                // Twelve pictures must leave exactly nine visible views.
                EXPECT_EQ(shown, std::min(c.pictures, 9)) << where;
                EXPECT_EQ(cell->spaceView()->isHidden(), closing) << where;
                // The row's grid heights count whole pitches, the layout ends on
                // a picture: the two agree to within 5 - 5 W / 375 points.
                const double height = NewFeedListCell::cellHeight(std::any(record));
                // The layout ends at 5 + (rows - 1) * pitch + side below the text and the computed
                // height at rows * pitch, so they differ by the same amount for any number of
                // rows. At 320 that is 5 - 4.27 = 0.73 points; at 375 it is 0, so there the two
                // must match.
                EXPECT_NEAR(height, laidOutEnd(*cell), c.pictures < 2 ? 1e-6 : 5 - 5 * w / 375 + 1e-6) << where;
                // The row's own frame follows the laid-out views exactly, without the slack
                // allowed to cellHeight.
                EXPECT_NEAR(cell->frame().height(), laidOutEnd(*cell), 1e-6) << where;
                // Without pictures the whole sum can be checked: at 375 it is 10 + 97 + 10 = 117
                // points plus the text, or 107 plus the text for a closing row.
                if (c.pictures == 0)
                    EXPECT_NEAR(height, w * 10 / 375 + 97 + (closing ? 0 : 10) + record->contentSize.height, 1e-6)
                        << where;
                cell->removeFromSuperview();
            }
        }
    }
}

TEST_P(NewFeedListCellTest, ASinglePictureTakesItsShape)
{
    for (const double w : kFeedCellWidths) {
        useWidth(w);
        // Up to a ratio of 2 the longer side takes 0.528 of the width and the shorter side that
        // share divided by the ratio: 400 x 300 gives 0.528 / (4 / 3) = 0.396, which is 198 x
        // 148.5 points at 375. The 1000 x 300 picture goes beyond that and takes 0.88 by 0.264, or
        // 330 x 99. A height of 0 is laid out as a square.
        const struct {
            const char *desc;
            QVariantMap picture;
            double width, height; // shares of W
            // The longer side over the shorter one, so 400 x 300 and 300 x 400 both give 4 / 3.
            // With a height of 0 the value is 1 instead of a division by zero.
            double scale;
            // True only for the ratio of 3.33; a ratio of exactly 2 still fits the picture inside
            // its frame.
            bool fills;
        } cases[] = {
            {"400 x 300", feedCellPicture(400, 300), 0.528, 0.396, 4.0 / 3, false},
            {"300 x 400", feedCellPicture(300, 400), 0.396, 0.528, 4.0 / 3, false},
            {"600 x 300, ratio 2", feedCellPicture(600, 300), 0.528, 0.264, 2, false},
            {"300 x 600, ratio 2", feedCellPicture(300, 600), 0.264, 0.528, 2, false},
            {"1000 x 300", feedCellPicture(1000, 300), 0.88, 0.264, 1000.0 / 300, true},
            {"500 x 500", feedCellPicture(500, 500), 0.528, 0.528, 1, false},
            {"no height", feedCellPicture(400, 0), 0.528, 0.528, 1, false},
        };
        for (const auto &c : cases) {
            const auto record = feedCellRecord({{"images", QVariantList{c.picture}}});
            NewFeedListCell *cell = showRow(record);
            const std::string where = std::to_string(int(w)) + " wide, " + c.desc;
            ui::ImageView *view = cell->pictureView(0);
            ASSERT_FALSE(view->isHidden()) << where;
            // This gap is a fixed 5 points and does not scale with the width, unlike the one above
            // the text.
            const double top = cell->titleLbl()->frame().maxY() + 5;
            EXPECT_TRUE(feedCellNear(view->frame(), ui::Rect(12, top, w * c.width, w * c.height), 1e-6)) << where;
            EXPECT_NEAR(cell->scale(), c.scale, 1e-9) << where;
            EXPECT_EQ(cell->singleImageMode() == ui::ContentMode::ScaleAspectFill, c.fills) << where;
            for (int i = 1; i < NewFeedListCell::MaximumPictures; ++i)
                EXPECT_TRUE(cell->pictureView(i)->isHidden()) << where;
            // For one picture the computed height and the layout agree at both widths, so no slack
            // is allowed as it is for grids.
            EXPECT_NEAR(NewFeedListCell::cellHeight(std::any(record)), laidOutEnd(*cell), 1e-6) << where;
            // The mode on the view itself is expected only after loading, so it is waited for,
            // while singleImageMode can be read straight after setData.
            if (c.fills)
                EXPECT_TRUE(QTest::qWaitFor([&] { return view->contentMode() == ui::ContentMode::ScaleAspectFill; },
                                            10000))
                    << where << ": filled once loaded";
            cell->removeFromSuperview();
        }
    }
}

TEST_P(NewFeedListCellTest, CountsMarksAndRegion)
{
    // The cases run in this order on one row, so each must also undo the one before: the woman's
    // mark has to vanish for the pinned post, the pinned mark for the liked one, and the liked
    // state for the next.
    const struct {
        const char *desc;
        QVariantMap values;
        // The region is the area name followed by a dash and the career. A career without an area
        // keeps its dash, as in "-法师", and an empty gameBindInfo adds neither dash nor text.
        QString likes, comments, region;
        // Only genders "1" and "2" have a mark; "0", "3" and a missing gender hide it.
        const char *sexMark; // nullptr: hidden
        bool sticky, liked;
    } cases[] = {
        {"small counts, a man", {{"good_count", "7"}, {"comment_count", "0"}, {"gender", "1"}, {"service_area_name", "晨曦一区"}},
         "7", "0", "晨曦一区", "动态-头像-性别-男", false, false},
        {"10000 and 10001, a woman", {{"good_count", "10000"}, {"comment_count", "10001"}, {"gender", "2"}}, "10000",
         "1.0W", "", "动态-头像-性别-女", false, false},
        {"tens of thousands, pinned",
         {{"good_count", "123456"}, {"comment_count", "990001"}, {"gender", "0"}, {"sticky_type", "1"}}, "12.3W",
         "99W+", "", nullptr, true, false},
        {"a role without an area, liked",
         {{"gender", "3"}, {"gameBindInfo", QVariantMap{{"career", "法师"}}}, {"is_up", "1"}}, "3", "4", "-法师",
         nullptr, false, true},
        {"an area and a role", {{"service_area_name", "雷霆三区"}, {"gameBindInfo", QVariantMap{{"career", "射手"}}}},
         "3", "4", "雷霆三区-射手", nullptr, false, false},
        {"an empty role", {{"service_area_name", "雷霆三区"}, {"gameBindInfo", QVariantMap{}}}, "3", "4", "雷霆三区",
         nullptr, false, false},
    };
    auto *cell = new NewFeedListCell();
    window->addSubview(cell);
    for (const auto &c : cases) {
        // One row reused for every record, as a list does.
        cell->setData(feedCellRecord(c.values));
        EXPECT_EQ(cell->goodBtn()->title(ui::ControlStateNormal), c.likes) << c.desc;
        EXPECT_EQ(cell->comments()->title(ui::ControlStateNormal), c.comments) << c.desc;
        EXPECT_EQ(cell->regional()->text(), c.region) << c.desc;
        EXPECT_EQ(cell->genderImage()->isHidden(), c.sexMark == nullptr) << c.desc;
        if (c.sexMark)
            EXPECT_EQ(cell->genderImage()->image().qimage(), ui::imageNamed(c.sexMark).qimage()) << c.desc;
        EXPECT_EQ(cell->upImage()->isHidden(), !c.sticky) << c.desc;
        EXPECT_EQ(cell->goodBtn()->isSelected(), c.liked) << c.desc;
        // The mark and the region are placed relative to the end of the text before them, so they
        // move with its length. No layout pass runs in this loop, so these frames must be right as
        // soon as setData returns.
        EXPECT_NEAR(cell->genderImage()->frame().x(), cell->nameLbl()->frame().maxX() + 7, 1e-9) << c.desc;
        EXPECT_NEAR(cell->regional()->frame().x(), cell->timeInfoLbl()->frame().maxX() + 10, 1e-9) << c.desc;
    }
    // Above 10000 the count is given in units of 10000 with one decimal and is rounded: 98.9999
    // becomes "99.0W". Exactly 10000 is still written out, and 990001 in the cases above already
    // reads "99W+".
    EXPECT_EQ(NewFeedListCell::getCount("989999"), "99.0W");
    EXPECT_EQ(NewFeedListCell::getCount("9999"), "9999");
}

TEST_P(NewFeedListCellTest, TheRenderedRow)
{
    for (const double w : kFeedCellWidths) {
        useWidth(w);
        // The topic becomes a link when the name between the # signs in the content also appears
        // as a title in the relations, so the record needs both.
        const auto record = feedCellRecord({{"sticky_type", "1"},
                                            {"content", "#晨星#今天用影刃上分[微笑]"},
                                            {"dynamic_topic_relations", QVariantList{QVariantMap{{"id", "301"}, {"title", "晨星"}}}},
                                            {"images", feedCellPictures(4)}});
        NewFeedListCell *cell = showRow(record);
        const QString name = QStringLiteral("new-feed-row-%1").arg(int(w));
        const QImage shot = keep(ui::test::render(cell, kFeedCellShotScale), name);
        ASSERT_FALSE(shot.isNull());
        const QColor background = color("B2");
        // A pixel counts as drawn when it is more than 12 away from the row's background, so
        // slight deviations from that colour are not taken for content.
        const auto notBackground = [&](const QColor &c) { return !widgetshots::isDrawnAs(c, background, 12); };
        const std::string where = std::to_string(int(w)) + " wide";
        // The pinned mark in the top right corner, nothing of it further left.
        const QColor mark = night() ? QColor("#e0673a") : QColor("#d74d1e");
        // The area is 60 x 32 = 1920 pixels at scale 2, of which more than 200 must be close to
        // the mark's colour.
        EXPECT_GT(count(shot, ui::Rect(w - 30, 0, 30, 16), [&](const QColor &c) { return widgetshots::isDrawnAs(c, mark, 30); }),
                  200)
            << where;
        // Ends at w - 31, one point short of the area above, so that a soft edge of the mark is
        // not counted here.
        EXPECT_EQ(count(shot, ui::Rect(w - 60, 0, 29, 16), [&](const QColor &c) { return widgetshots::isDrawnAs(c, mark, 30); }),
                  0)
            << where;
        // The text starts at x 12, below the header and its gap.
        const ui::Rect text = cell->titleLbl()->frame();
        EXPECT_EQ(count(shot, ui::Rect(0, text.y(), 12, text.height()), notBackground), 0) << where << ": left of the text";
        EXPECT_GT(count(shot, ui::Rect(12, text.y(), w - 24, text.height()), notBackground), 100) << where;
        // Stops one point above the text so that its topmost pixels do not fall into the gap: 9
        // points are checked at 375 and 7.53 at 320.
        EXPECT_EQ(count(shot, ui::Rect(60, cell->headerView()->frame().maxY(), w - 100, w * 10 / 375 - 1), notBackground), 0)
            << where << ": the gap above the text";
        // The topic link in T18, the rest of the text in T3.
        const QColor link = color("T18");
        EXPECT_GT(count(shot, text, [&](const QColor &c) { return widgetshots::isDrawnAs(c, link, 40); }), 10) << where;
        // The four pictures in two rows of two, the space right of them empty.
        const ui::Rect second = cell->pictureView(1)->frame();
        // The last of the four is in the second row and second column, so finding it drawn shows
        // that both rows are there.
        EXPECT_GT(count(shot, cell->pictureView(3)->frame(), notBackground), 100) << where;
        // At 375 the second picture ends at 12 + 99 + 94 = 205, so the strip runs from 213 to 373.
        // A third column would start at 210 and show up in it.
        EXPECT_EQ(count(shot, ui::Rect(second.maxX() + 8, second.y(), w - second.maxX() - 10, second.height()), notBackground), 0)
            << where;
        // The background ends at the bar, the gap below it keeps the window's colour.
        const double barEnd = cell->upCommentsView()->frame().maxY();
        // pixelColor takes pixels, not points, hence the factor 2: at 375 the sample is at x 372 *
        // 2 = 744, three points in from the right edge and above the bar's end.
        EXPECT_TRUE(widgetshots::drawnAs(shot.pixelColor(int(w - 3) * 2, int(barEnd - 3) * 2), background)) << where;
        // Covers 8 of the gap's 10 points, leaving one free at either end. The tolerance is only
        // 2, so even a similar shade counts as a different colour.
        EXPECT_EQ(count(shot, ui::Rect(0, barEnd + 1, w, 8), [&](const QColor &c) { return widgetshots::isDrawnAs(c, background, 2); }),
                  0)
            << where << ": the gap is not the row's background";
        cell->removeFromSuperview();
    }
}

TEST_P(NewFeedListCellTest, TapsReachTheDelegate)
{
    // Lives on the stack while the row stays in the window, so the delegate is cleared at the end
    // of the test before the recorder goes away.
    FeedCellDelegate recorder;
    const auto record = feedCellRecord({{"content", "#晨星#今天用影刃上分，队友都说稳，再来一局吧"},
                                        {"dynamic_topic_relations", QVariantList{QVariantMap{{"id", "301"}, {"title", "晨星"}}}}});
    NewFeedListCell *cell = showRow(record);
    cell->setDelegate(&recorder);
    // Lets pending events run before the link views inside the text are looked up.
    ui::test::runFor(0);

    const auto links = ui::test::findViewsOfType<ui::LinkButton>(cell->titleLbl());
    ASSERT_EQ(links.size(), 1u);
    ui::test::tap(links.front());
    EXPECT_EQ(recorder.talks, QStringList{"text:301"}) << "the topic's id as text";

    // Plain text, far right of the link on the first line.
    const ui::Rect text = cell->titleLbl()->frame();
    // Text outside a link reports the whole record through the same callback that the link uses
    // with the topic's id.
    ui::test::tap(cell, ui::Point(text.maxX() - 20, text.y() + 8));
    EXPECT_EQ(recorder.talks, QStringList({"text:301", "record:5001"}));
    // The avatar and the name both lead to the author, so the same user id is recorded twice.
    ui::test::tap(cell->avatarButton());
    ui::test::tap(cell->nameLbl());
    EXPECT_EQ(recorder.users, QStringList({"10001", "10001"}));
    ui::test::tap(cell->comments());
    EXPECT_EQ(recorder.arguments, QStringList{"5001"});

    // Offline: a toast and nothing else.
    const auto previous = fnd::Reachability::shared().forcedStatus();
    // The status is shared by the whole process, so the previous value is kept and put back at the
    // end. Only EXPECT checks stand in between, so a failed one does not skip the restoring.
    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::NotReachable);
    ui::test::tap(cell->goodBtn());
    EXPECT_EQ(ui::Toast::kind(), ui::Toast::Kind::Error);
    EXPECT_EQ(ui::Toast::status(), "网络已断开，请连接后重试");
    EXPECT_TRUE(recorder.likes.isEmpty());
    EXPECT_EQ(record->good_count, "3");
    // Removes the toast so that it is not still showing during the online taps.
    ui::Toast::dismiss();

    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::WiFi);
    // The tap only reports the like together with the row; the count is raised by the receiver,
    // which then calls likeSuccess on that row.
    ui::test::tap(cell->goodBtn());
    EXPECT_EQ(recorder.likes, QStringList{"5001"});
    EXPECT_EQ(recorder.likedCell, cell);

    // The owner raised the count: shown with the animation, the liked look at the next render.
    record->good_count = "4";
    record->is_up = "1";
    // The animation has to take real time here; completed at once, its enlarged stage could not be
    // observed by the waits below.
    ui::Animation::setCompleteImmediately(false);
    // Takes no argument: the row holds the same shared record that was changed just above and
    // reads the new count from it.
    cell->likeSuccess();
    EXPECT_EQ(cell->goodBtn()->title(ui::ControlStateNormal), "4");
    // The tap animation: 1.3 times, back, and the button's state as it was.
    EXPECT_TRUE(QTest::qWaitFor([&] { return cell->goodBtn()->transform() != ui::AffineTransform::identity(); }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return cell->goodBtn()->transform() == ui::AffineTransform::identity(); }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !cell->goodBtn()->isSelected(); }, 10000))
        << "the liked look waits for the next render";
    ui::Animation::setCompleteImmediately(true);
    // Setting the record again makes the row read is_up, and from then on the button counts as
    // selected.
    cell->setData(record);
    EXPECT_TRUE(cell->goodBtn()->isSelected());
    ui::test::tap(cell->goodBtn());
    EXPECT_EQ(recorder.likes, QStringList{"5001"}) << "a liked post ignores the tap";
    fnd::Reachability::shared().setForcedStatus(previous);
    cell->setDelegate(nullptr);
}

TEST_P(NewFeedListCellTest, TheViewerTakesThePostsPicturesAndEmojiSitLower)
{
    const QString base = testsupport::DevServer::shared().baseUrl();
    QVariantList pictures;
    // Each picture has its own large file but the same thumbnail, so a large address shows which
    // entry it came from.
    for (int i = 0; i < 3; ++i)
        pictures << QVariantMap{{"url", base + QStringLiteral("/files/images/big%1.jpg").arg(i)},
                                {"small_url", base + "/files/images/green.jpg"}, {"width", "10"}, {"height", "10"}};
    // Inserted at index 1, it pushes big1 to index 2 and big2 to index 3.
    pictures.insert(1, QStringLiteral("http://127.0.0.1/bare.jpg"));
    const auto record = feedCellRecord({{"images", pictures}, {"content", "好[微笑]"}});
    NewFeedListCell *cell = showRow(record);
    ZKFacebookImageViewer viewer;
    // The bare address is an element of the list, so the viewer counts it too
    // and finds no picture there.
    EXPECT_EQ(cell->numberImagesForImageViewer(viewer), 4);
    // Indexes refer to the post's list as it stands, bare address included, so index 2 gives big1.
    // Index 1 is not a dictionary and index 9 is past the end; both give an empty address instead
    // of failing.
    EXPECT_EQ(cell->imageURLAtIndex(0, viewer).toString(), base + "/files/images/big0.jpg");
    EXPECT_EQ(cell->imageURLAtIndex(2, viewer).toString(), base + "/files/images/big1.jpg");
    EXPECT_TRUE(cell->imageURLAtIndex(1, viewer).isEmpty());
    EXPECT_TRUE(cell->imageURLAtIndex(9, viewer).isEmpty());
    // Until the thumbnail is in the cache the viewer shows the stand-in.
    EXPECT_EQ(cell->imageDefaultAtIndex(9, viewer).qimage(), ui::imageNamed("default.jpg").qimage());
    // An image in the view together with the fitting mode means that loading has finished. The
    // check is an ASSERT because the next one needs the thumbnail in the cache.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !cell->pictureView(0)->image().isNull()
                                             && cell->pictureView(0)->contentMode() == ui::ContentMode::ScaleAspectFit; },
                                10000));
    EXPECT_NE(cell->imageDefaultAtIndex(0, viewer).qimage(), ui::imageNamed("default.jpg").qimage())
        << "the cached thumbnail";

    // The emoji's picture, 3 points below where the text leaves room for it.
    const auto emoji = ui::test::findViewsOfType<ui::ImageView>(cell->titleLbl());
    ASSERT_EQ(emoji.size(), 1u);
    EXPECT_FALSE(emoji.front()->image().isNull());
    // These are the places the text layout reserved for attachments; the emoji's view is compared
    // with the only one.
    const auto frames = cell->titleLbl()->layoutFrame().attachmentFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_NEAR(emoji.front()->frame().y(), frames.front().frame.y() + 3, 1e-9);
}

TEST_P(NewFeedListCellTest, AThemeSwitchRendersTheTextInTheNewColours)
{
    const auto record = feedCellRecord({{"content", "#晨星#今天"},
                                        {"dynamic_topic_relations", QVariantList{QVariantMap{{"id", "301"}, {"title", "晨星"}}}}});
    NewFeedListCell *cell = showRow(record);
    const bool other = !night();
    // Read once and used for both shots, so the counts before and after cover the same area.
    const ui::Rect text = cell->titleLbl()->frame();
    // Counts pixels within 6 of a colour, so mainly the solid parts of the letters and not their
    // blended edges.
    const auto inks = [&](const QImage &shot, const QColor &wanted) {
        return count(shot, text, [&](const QColor &c) { return widgetshots::isDrawnAs(c, wanted, 6); });
    };
    // Were the two T3 colours equal, the comparisons below would prove nothing.
    ASSERT_NE(tableColor(other, "T3"), tableColor(!other, "T3"));
    const QImage before = ui::test::render(cell, kFeedCellShotScale);
    // The record is not set again, so the row has to recolour its text, link included, in answer
    // to the switch alone.
    manager->switchToTheme(other ? KXThemeTypeNight : KXThemeTypeDay);
    window->layoutIfNeeded();
    const QImage after = ui::test::render(cell, kFeedCellShotScale);
    // Shots are compared with each other and not with zero, because blended letter edges can come
    // close to the other theme's colour. The margin of 20 pixels keeps such chance hits from
    // deciding the result.
    EXPECT_GT(inks(after, tableColor(other, "T3")), inks(before, tableColor(other, "T3")) + 20)
        << "the text in the new theme's T3";
    EXPECT_GT(inks(before, tableColor(!other, "T3")), inks(after, tableColor(!other, "T3")) + 20)
        << "less of the old one";
    EXPECT_GT(inks(after, tableColor(other, "T18")), inks(before, tableColor(other, "T18")) + 10)
        << "the link in the new theme's T18";
    EXPECT_EQ(cell->nameLbl()->textColor(), tableColor(other, "T1"));
}
