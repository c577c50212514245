// The rich-text comment row in the day and the night theme: reminder rows
// with and without their topic line, reply rows, the heights the list asks
// against where the row puts its separator, the taps, and the emoji
// pictures; every row rendered to PNG and its separator checked by pixels.

#include "../widgets/ThemeShotFixture.h"

#include "usercenter/VZCommentListCell.h"

#include "post/model/VZPostListData.h"
#include "push/VZNotificationListData.h"

#include "core/KXAppEngine.h"
#include "core/LineView.h"
#include "core/kxdate.h"

#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/richtext/RichTextView.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/TouchInput.h"
#include "ui/text/Label.h"

#include <memory>

namespace {

// Pixels per point of the row pictures. The separator check uses the same factor to turn widths in
// points into pixel counts.
constexpr double kRowShotScale = 2;
// The same instant as the number 1500000000 passed to kxdate in the expected texts, so the two
// have to change together.
const QString kRowTime = QStringLiteral("1500000000");

// The given values replace the defaults key by key, since insert() overwrites an existing key. A
// test therefore names only the fields it is about.
std::shared_ptr<VZNotificationListData> reminder(const QVariantMap &values)
{
    QVariantMap base{{"from_user_avatar", ""},       {"from_username", "石阶夜雨"}, {"update_time", kRowTime},
                     {"from_content", "打得漂亮，下次一起开黑"}, {"topic_user_name", "峡谷旅人"},
                     {"to_content", "今晚的对局复盘"}};
    for (auto it = values.begin(); it != values.end(); ++it)
        base.insert(it.key(), it.value());
    return VZNotificationListData::createWithDictionary(base);
}

// Works like reminder(), but parses into a fresh post record. Floor 3 is present by default, so a
// row that shows no floor has left it out by its own rule.
std::shared_ptr<VZPostListData> reply(const QVariantMap &values)
{
    QVariantMap base{{"user_name", "峡谷旅人"},     {"update_time", kRowTime},     {"content", "同意楼上的看法"},
                     {"floor", "3"},               {"topic_title", "今晚的对局复盘"}, {"topic_content", "前期拿龙"}};
    for (auto it = values.begin(); it != values.end(); ++it)
        base.insert(it.key(), it.value());
    auto record = std::make_shared<VZPostListData>();
    record->parse(base);
    return record;
}

class VZCommentListCellTest : public ThemeShotFixture {
protected:
    // Sizes the row from cellHeight() before the data goes in, so the checks compare the height
    // computed from the record with the frames the row lays out itself. The layout pass comes
    // last; before it the subview frames mean nothing. The window holds the row until the caller
    // removes it.
    VZCommentListCell *showRow(qint64 type, const std::any &record)
    {
        auto *cell = new VZCommentListCell();
        window->addSubview(cell);
        cell->setFrame(ui::Rect(0, 0, window->bounds().width(), VZCommentListCell::cellHeight(record)));
        cell->setType(type);
        cell->setData(record);
        window->layoutIfNeeded();
        return cell;
    }
    // The separator is drawn in L3 across the row where the row put it.
    void expectSeparatorDrawn(VZCommentListCell *cell, const QString &name)
    {
        const QImage shot = keep(ui::test::render(cell, kRowShotScale), name);
        const ui::Rect line = cell->line()->frame();
        const QColor l3 = color("L3");
        const int drawn = widgetshots::countPixels(shot, line, kRowShotScale,
                                                   [&](const QColor &c) { return widgetshots::isDrawnAs(c, l3, 12); });
        EXPECT_GT(drawn, int(line.width() * kRowShotScale * 0.8)) << name.toStdString();
        // A strip one point high, starting three points above the separator. Its colour tolerance
        // is 2 instead of 12, so that merely similar colours do not count as the separator's.
        const ui::Rect above(line.x(), line.y() - 3, line.width(), 1);
        EXPECT_EQ(widgetshots::countPixels(shot, above, kRowShotScale,
                                           [&](const QColor &c) { return widgetshots::isDrawnAs(c, l3, 2); }),
                  0)
            << name.toStdString() << ": only the separator is drawn in its colour";
    }
};

} // namespace

// Each test of this suite runs twice, once per theme, with the theme as its parameter.
INSTANTIATE_TEST_SUITE_P(Themes, VZCommentListCellTest, ::testing::Values(int(KXThemeTypeDay), int(KXThemeTypeNight)),
                         widgetshots::themeName);

// With to_type 1 or 2 the topic line appears when topost_status or frompost_status is 1, and
// topic_status does not help: answer-both-gone sets it to 1 and still hides the line. With to_type
// 0 only topic_status decides, as topic-gone shows with both post statuses at 1.
TEST_P(VZCommentListCellTest, AReminderShowsItsTopicLineOnlyWhileWhatItAnsweredIsThere)
{
    const struct {
        const char *name;
        const char *toType, *topost, *frompost, *topic;
        bool shown;
    } cases[] = {
        {"answer-post-there", "1", "1", "0", "0", true},
        {"answer-comment-there", "2", "0", "1", "0", true},
        {"answer-both-gone", "1", "0", "0", "1", false},
        {"topic-there", "0", "0", "0", "1", true},
        {"topic-gone", "0", "1", "1", "0", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto record = reminder({{"to_type", c.toType},
                                      {"topost_status", c.topost},
                                      {"frompost_status", c.frompost},
                                      {"topic_status", c.topic}});
        ASSERT_GT(record->contentSize.height, 0) << "parsing renders the text";
        const double height = VZCommentListCell::cellHeight(std::any(record));
        // The 31 points between the two constants pay for the topic line. For a text 20 high the
        // row is 123.5 with it and 92.5 without.
        EXPECT_DOUBLE_EQ(height, record->contentSize.height + (c.shown ? 103.5 : 72.5));

        VZCommentListCell *cell = showRow(1, record);
        EXPECT_FALSE(cell->reCommentBtn()->isHidden());
        EXPECT_EQ(cell->userName()->text(), "石阶夜雨");
        EXPECT_EQ(cell->floorAndTime()->text(), kxdate::formatteStringSince1970(1500000000));
        const ui::Rect text = cell->content()->frame();
        // The text view gets 5 points more than the measured text, and the positions below count
        // from that larger frame.
        EXPECT_DOUBLE_EQ(text.height(), record->contentSize.height + 5);
        EXPECT_EQ(cell->topic()->isHidden(), !c.shown);
        const ui::Rect line = cell->line()->frame();
        if (c.shown) {
            EXPECT_EQ(cell->topic()->text(), "  峡谷旅人：今晚的对局复盘");
            EXPECT_DOUBLE_EQ(cell->topic()->frame().y(), text.maxY() + 5);
            EXPECT_DOUBLE_EQ(line.y(), cell->topic()->frame().maxY() + 10);
        } else {
            // Without the topic line a single gap of 15 replaces the gaps of 5 and 10 around it.
            EXPECT_DOUBLE_EQ(line.y(), text.maxY() + 15);
        }
        EXPECT_EQ(cell->topicBtn()->frame(), cell->topic()->frame());
        // The separator's lower edge must fall within the last half point of the row. Lower, it
        // would be cut off; higher, it would leave a gap before the next row. The 1e-9 only
        // absorbs rounding.
        EXPECT_LE(line.maxY(), height + 1e-9) << "the separator lies inside the row the list made";
        EXPECT_GE(line.maxY(), height - 0.5 - 1e-9) << "and at its foot";
        expectSeparatorDrawn(cell, QString("comment-row-") + c.name);
        // Every row is placed at the window's origin, so the old one has to go before the next
        // case.
        cell->removeFromSuperview();
    }
    // A value that holds neither record type gets the height of a row with a topic line and no
    // text.
    EXPECT_DOUBLE_EQ(VZCommentListCell::cellHeight(std::any(QString("other"))), 103.5);
}

// A parent_id of 0 marks a reply to the post itself: the row names the topic title and the floor.
// Another parent_id makes it quote topic_content and show the time alone, although the record
// still carries floor 3.
TEST_P(VZCommentListCellTest, AReplyRowNamesItsTopicOrTheCommentItAnswers)
{
    const QString time = kxdate::formatteStringSince1970(1500000000);
    const struct {
        const char *name;
        const char *parent;
        QString topic, floorAndTime;
    } cases[] = {
        {"reply-on-post", "0", "  话题:今晚的对局复盘", "第3楼  " + time},
        {"reply-on-floor", "812", "  前期拿龙", time},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto record = reply({{"parent_id", c.parent}});
        const double height = VZCommentListCell::cellHeight(std::any(record));
        // Unlike a reminder, both kinds of reply reserve room for the topic line.
        EXPECT_DOUBLE_EQ(height, record->contentSize.height + 103.5);
        VZCommentListCell *cell = showRow(0, record);
        EXPECT_TRUE(cell->reCommentBtn()->isHidden()) << "the reply mark is for reminders";
        EXPECT_EQ(cell->userName()->text(), "峡谷旅人");
        EXPECT_EQ(cell->topic()->text(), c.topic);
        EXPECT_EQ(cell->floorAndTime()->text(), c.floorAndTime);
        EXPECT_DOUBLE_EQ(cell->content()->frame().height(), record->contentSize.height + 5);
        EXPECT_GE(cell->topic()->frame().y(), cell->content()->frame().maxY()) << "the topic line stays below the text";
        EXPECT_LE(cell->line()->frame().maxY(), height + 1e-9);
        expectSeparatorDrawn(cell, QString("comment-row-") + c.name);
        cell->removeFromSuperview();
    }
}

TEST_P(VZCommentListCellTest, OnlyTheHeadAreaRunsItsBlockAndItCoversTheLongerLine)
{
    // The name is long on purpose, so the width of the head area can be seen to follow it.
    const auto record = reminder({{"to_type", "0"}, {"topic_status", "1"}, {"from_username", "一个名字很长很长的玩家"}});
    VZCommentListCell *cell = showRow(1, record);
    int heads = 0;
    int topics = 0;
    cell->setHeadClicked([&] { ++heads; });
    cell->setTopicClick([&](const std::any &) { ++topics; });

    ui::test::tap(cell->topic());
    ui::test::tap(cell->content());
    // Taps may be handled on the event loop, so it runs once before the counters are read; a zero
    // read too early would prove nothing.
    ui::test::runFor(0);
    EXPECT_EQ(heads, 0);
    EXPECT_EQ(topics, 0) << "the topic line passes its taps to the row";

    ui::test::tap(cell->headButton());
    ui::test::runFor(0);
    EXPECT_EQ(heads, 1);
    const ui::Rect head = cell->headButton()->frame();
    // Together the two limits say that the area reaches past a long name's first 100 points but
    // ends less than 220 points from where the name starts.
    EXPECT_GT(head.maxX(), cell->userName()->frame().x() + 100) << "the head area spans the long name";
    EXPECT_LT(head.maxX(), cell->userName()->frame().x() + 220);
    EXPECT_TRUE(cell->headButton()->frame().contains(cell->avatar()->frame().origin));
}

// The shift depends on the name and the source together. From y 6 the mark moves to 8 only as an
// emoji; the same source under the name picture, or another emoji, stays at 6.
TEST_P(VZCommentListCellTest, ThePostersMarkSitsTwoLowerThanOtherEmoji)
{
    VZCommentListCell cell;
    ui::RichTextViewDelegate &asDelegate = cell;
    const ui::Rect frame(10, 6, 17, 17);
    const struct {
        const char *name, *src;
        double y;
    } cases[] = {{"emoji", "可爱.png", 6}, {"emoji", "内容楼主.png", 8}, {"picture", "内容楼主.png", 6}};
    for (const auto &c : cases) {
        auto attachment = std::make_shared<ui::HtmlAttachment>(
            ui::HtmlAttachment::Kind::Image, ui::HtmlAttachment::Attributes{{"name", c.name}, {"src", c.src}},
            frame.size);
        // The delegate hands back a raw pointer to a new view, which the unique_ptr deletes at the
        // end of each pass.
        std::unique_ptr<ui::View> view(asDelegate.viewForAttachment(*cell.content()->contentView(), attachment, frame));
        ASSERT_NE(dynamic_cast<ui::ImageView *>(view.get()), nullptr) << c.src;
        EXPECT_DOUBLE_EQ(view->frame().y(), c.y) << c.name << " " << c.src;
        EXPECT_EQ(view->frame().size, frame.size);
    }
    auto frameOnly = std::make_shared<ui::HtmlAttachment>(ui::HtmlAttachment::Kind::Frame,
                                                          ui::HtmlAttachment::Attributes{}, frame.size);
    // An attachment that is not an image gets no view from the cell, and null says so.
    EXPECT_EQ(asDelegate.viewForAttachment(*cell.content()->contentView(), frameOnly, frame), nullptr);
}

TEST_P(VZCommentListCellTest, AReminderRendersItsTextInTheThemesColourAtTheScreensSize)
{
    for (const double width : {320.0, 375.0}) {
        // Has to precede reminder(), because parsing renders the text and picks the font size and
        // width from the screen at that moment.
        host.setScreenSize(ui::Size(width, width == 320 ? 480 : 667));
        // The percent signs are the point: a text pasted into a QString::arg() chain could have
        // its %1 replaced by a later argument.
        const auto record = reminder({{"from_content", "100% 好评 %1 [微笑]"}});
        const QString html = record->contentHtml();
        EXPECT_TRUE(html.contains("color:#" + KXAppEngine::stringForColorKey("T3"))) << html.toStdString();
        // The font grows from 13 to 15 pixels once the screen is 375 wide.
        EXPECT_TRUE(html.contains(width < 375 ? "font-size:13px;" : "font-size:15px;")) << html.toStdString();
        EXPECT_TRUE(html.contains("100% 好评 %1")) << "the text is kept as written: " << html.toStdString();
        EXPECT_GT(record->contentSize.height, 0);
        // The text may use the screen width less 60, which is 260 on the narrow screen and 315 on
        // the wide one.
        EXPECT_LE(record->contentSize.width, width - 60 + 1e-9);
    }
}
