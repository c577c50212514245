/*
 * Checks the chat's text, time, tips and rich text rows: where their parts stand, how high they
 * are, what they draw and how they answer taps. A record is first measured by heightForModel,
 * which stores the text size in it, then given to the row by setContent, and layoutIfNeeded places
 * the views. Because sizes, coloured text and nicknames stay in the record, several tests show the
 * same record again and look for stale values. The suite runs once in the day theme and once in
 * the night theme, so expected colours are looked up or chosen per theme.
 */
#include "../widgets/ThemeShotFixture.h"

#include "im/BaseCellDelegate.h"
#include "im/ChatEmojiText.h"
#include "im/GlobalData.h"
#include "im/MyChatRichTextCell.h"
#include "im/MyChatTextCell.h"
#include "im/MyChatTimeCell.h"
#include "im/MyChatTipsCell.h"
#include "im/MyChatViewController.h"
#include "im/MyFriendModelData.h"
#include "im/MyMsgRichTextModel.h"
#include "im/MyMsgTextModel.h"
#include "im/MyMsgTipsModel.h"
#include "im/MyTimeModel.h"

#include "comment/model/KXEmoji.h"
#include "core/BaseLabel.h"
#include "core/KXAppEngine.h"

#include "foundation/Timer.h"
#include "ui/controls/ActivityIndicator.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/controls/TextField.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/TouchInput.h"
#include "ui/text/Font.h"
#include "ui/text/TextMeasure.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Pixels per point in the rendered picture: the point (100, 30) is read at pixel (200, 60).
constexpr double kShotScale = 2;
constexpr double kRowWidth = 375;

// Records what a row sent; answers only the calls it is told to.
class RecordingDelegate : public BaseCellDelegate {
public:
    // These two flags feed the respondsTo methods, so a test can switch an answer off while the
    // delegate stays attached.
    bool answersUserInfo = true;
    bool answersFailed = true;
    std::vector<bool> userInfo;
    // Kept for comparing addresses; the records belong to the tests.
    std::vector<MyMsgBaseModel *> failed;

    void goUserInfo(bool in) override { userInfo.push_back(in); }
    void sendFailedMessage(MyMsgBaseModel &model) override { failed.push_back(&model); }
    bool respondsToGoUserInfo() const override { return answersUserInfo; }
    bool respondsToSendFailedMessage() const override { return answersFailed; }
};

// The status decides what the row shows: 0 and 1 count as sending, 2 as sent with the status
// hidden, 3 as failed with its mark. The user name is the key under which a friend record is
// looked up.
std::shared_ptr<MyMsgTextModel> textRecord(const QString &text, qint64 chatType, bool in, qint64 status)
{
    auto r = std::make_shared<MyMsgTextModel>();
    r->textMsg = text;
    r->chatType = chatType;
    r->inMsg = in;
    r->status = status;
    r->friendUserName = "10002";
    return r;
}

// A code of the table whose picture the bundle has.
QString drawnCode()
{
    // Which code is found does not matter, as the callers build their expected texts from it. With
    // no picture at all the result is empty, and they stop on that.
    for (auto it = KXEmoji::emojiDic().begin(); it != KXEmoji::emojiDic().end(); ++it)
        if (!ui::imageNamed(it.value()).isNull())
            return it.key();
    return {};
}

// Adds up run lengths and does not count runs, so two neighbouring pictures joined in one run
// still count as two.
int attachmentCount(const ui::AttributedString &text)
{
    int n = 0;
    for (const auto &run : text.runs())
        if (run.attributes.attachment)
            n += run.range.length;
    return n;
}

class ChatRowsTest : public ThemeShotFixture {
protected:
    void TearDown() override
    {
        // The friend list is shared by the process; a nickname left in it would replace the
        // "10002" that another test expects.
        GlobalData::shareInstance().friendList().clear();
        ThemeShotFixture::TearDown();
    }

    // A text row of its own height in the window, laid out.
    MyChatTextCell *showText(const std::shared_ptr<MyMsgTextModel> &record, double y = 0,
                             ui::View *parent = nullptr)
    {
        auto *cell = new MyChatTextCell("text");
        cell->delegate = &delegate;
        // Must come before setContent as in a real list: the call also measures the text into the
        // record.
        const double h = MyChatTextCell::heightForModel(*record);
        cell->setFrame(ui::Rect(0, y, kRowWidth, h));
        cell->setContent(record);
        (parent ? parent : window)->addSubview(cell);
        cell->layoutIfNeeded();
        return cell;
    }

    RecordingDelegate delegate;
};

// One row position to check. bubbleTop is 12, level with the avatar, or 12 + 19 = 31 where a name
// row stands above the bubble.
struct PlaceCase {
    const char *name;
    qint64 chatType;
    bool in;
    double bubbleTop;
    bool named;
};

TEST_P(ChatRowsTest, BubblesAvatarsAndNamesStandWhereTheSideAndChatPutThem)
{
    const std::vector<PlaceCase> cases{
        {"received one-to-one", 1, true, 12, false},
        {"received in a group", 2, true, 31, true},
        {"own one-to-one", 1, false, 12, false},
        {"own in a group", 2, false, 12, false},
    };
    for (const PlaceCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A failed status makes the status view visible right away, so its place can be checked
        // without waiting for a poll.
        MyChatTextCell *cell = showText(textRecord("hello", c.chatType, c.in, 3));
        const ui::Rect avatar = cell->headView->frame();
        EXPECT_EQ(avatar.size, ui::Size(40, 40));
        EXPECT_DOUBLE_EQ(cell->headView->cornerRadius(), 20);
        EXPECT_DOUBLE_EQ(avatar.y(), 12);
        // Both sides use the same distances, mirrored. A received row has its avatar at 10 to 50
        // and its bubble from 59; an own row has the avatar at 325 to 365 and its bubble ending at
        // 316.
        EXPECT_DOUBLE_EQ(c.in ? avatar.x() : kRowWidth - avatar.maxX(), 10);
        const ui::Rect bubble = cell->bubble->frame();
        EXPECT_DOUBLE_EQ(bubble.y(), c.bubbleTop);
        EXPECT_DOUBLE_EQ(c.in ? bubble.x() - avatar.maxX() : avatar.x() - bubble.maxX(), 9);
        // Whether the name is shown is read from its parent: the label is attached to the content
        // view or not, and its hidden flag is not asked.
        const bool nameShown = cell->nameLable()->superview() == cell->contentView();
        EXPECT_EQ(nameShown, c.named);
        if (c.named) {
            // The name starts 8 points right of the bubble's left edge at 59 and ends at 26, 5
            // above the bubble.
            EXPECT_EQ(cell->nameLable()->frame(), ui::Rect(67, 12, 200, 14));
            EXPECT_EQ(cell->nameLable()->text(), "10002") << "no friend record: the IM identifier";
        }
        const ui::Rect status = cell->statusView()->frame();
        EXPECT_FALSE(cell->statusView()->isHidden()) << "a failed message shows its mark at once";
        EXPECT_EQ(cell->failedImageView()->superview(), cell->statusView());
        EXPECT_DOUBLE_EQ(status.midY(), bubble.midY());
        EXPECT_DOUBLE_EQ(c.in ? status.x() - bubble.maxX() : bubble.x() - status.maxX(), 5);
        // The label sits inside the bubble, 17 points from the pointer side's edge, 13 from the other.
        EXPECT_DOUBLE_EQ(cell->contentLbl->frame().x() - bubble.x(), c.in ? 17 : 13);
        EXPECT_DOUBLE_EQ(bubble.height(), cell->contentLbl->frame().height() + 18);
        // The next case puts its row at the same place, so this one leaves the window first.
        cell->removeFromSuperview();
    }
}

TEST_P(ChatRowsTest, RowHeightsFollowTheTextAndTheNameRow)
{
    // The rule: 62 while the text and the name row stay below 22 points,
    // else both plus 40. A line of the 16 pt system font is taller than 22
    // here, so only an empty text stays at the minimum.
    const double line = ui::Font::lineHeight(ui::Font::systemFont(16));
    struct HeightCase {
        const char *name;
        QString text;
        qint64 chatType;
        bool in;
        double expected;
    };
    // The name row counts 19. An empty received group text has 0 + 19, below 22, and stays at 62;
    // "hello" in the same place has a line + 19, and with the 40 that makes line + 59.
    const std::vector<HeightCase> cases{
        {"empty, one-to-one", "", 1, true, 62},
        {"empty, own in a group", "", 2, false, 62},
        {"empty, received in a group: the name row alone", "", 2, true, 62},
        {"one line, one-to-one", "hello", 1, true, line + 40},
        {"one line, received in a group", "hello", 2, true, line + 59},
        {"one line, own in a group", "hello", 2, false, line + 40},
    };
    for (const HeightCase &c : cases) {
        SCOPED_TRACE(c.name);
        auto record = textRecord(c.text, c.chatType, c.in, 2);
        EXPECT_NEAR(MyChatTextCell::heightForModel(*record), c.expected, 0.01);
        if (!c.text.isEmpty())
            EXPECT_NEAR(record->contentSize.height(), line, 0.01) << "measured into the record";
    }
    auto group = textRecord("hello", 2, true, 2);
    // The first call fills contentSize; without it there would be no measured size to overwrite
    // below.
    MyChatTextCell::heightForModel(*group);

    // Once measured, the height comes from the record.
    group->contentSize = QSizeF(100, 50);
    // 50 from the record + 19 for the name + 40 = 109. Measuring "hello" afresh would give a
    // different height. Whoever changes the text of a measured record therefore has to reset
    // contentSize as well.
    EXPECT_DOUBLE_EQ(MyChatTextCell::heightForModel(*group), 50 + 19 + 40);

    const QString longText = QString("long words wrap ").repeated(20);
    // 320 characters, far more than one line of 220 points can take.
    auto wrapped = textRecord(longText, 1, true, 2);
    const double tall = MyChatTextCell::heightForModel(*wrapped);
    EXPECT_GT(tall, 62 + ui::Font::lineHeight(ui::Font::systemFont(16))) << "wraps within 220 of 375 points";
    EXPECT_LE(wrapped->contentSize.width(), 220.001);

    MyTimeModel time;
    time.timeStr = "12:00";
    EXPECT_DOUBLE_EQ(MyChatTimeCell::heightForModel(time), 32);
    // The time row has a fixed height and does not grow with its text, unlike the tips row below.
    time.timeStr = QString("a very long separator text ").repeated(5);
    EXPECT_DOUBLE_EQ(MyChatTimeCell::heightForModel(time), 32);

    MyMsgTipsModel tips;
    // The 10 is the padding alone; a line of text is added to it.
    EXPECT_DOUBLE_EQ(MyChatTipsCell::heightForModel(tips), 10) << "empty";
    tips.tipsStr = "A joined";
    const double oneLine = MyChatTipsCell::heightForModel(tips);
    EXPECT_NEAR(oneLine, ui::Font::lineHeight(ui::Font::systemFont(16)) + 10, 0.5) << "measured at 16 pt";
    tips.tipsStr = QString("somebody joined the group ").repeated(6);
    EXPECT_GT(MyChatTipsCell::heightForModel(tips), oneLine + 15) << "wraps within 200";
}

TEST_P(ChatRowsTest, EmojiCodesBecomePicturesAndTheRestStaysText)
{
    // The code carries its own brackets, so the cases below can add further ones around it.
    const QString code = drawnCode();
    ASSERT_FALSE(code.isEmpty()) << "the bundle has emoji pictures";
    struct Case {
        const char *name;
        QString text;
        QString shownText; // U+FFFC for a picture
        int pictures;
    };
    const QChar obj(0xFFFC);
    // Matching has to start at the last opening bracket before a closing one: in "[" + code the
    // first bracket stays text and the rest becomes a picture. The mid() call cuts the first and
    // last character off the code, which leaves a known word that is never closed.
    const std::vector<Case> cases{
        {"letter, code, letter", "a" + code + "b", QString("a") + obj + "b", 1},
        {"two opening brackets", "[" + code, QString("[") + obj, 1},
        {"bracketed word, then code", "[nope]" + code, QString("[nope]") + obj, 1},
        {"code alone", code, QString(obj), 1},
        {"a word not in the table", "a[nope]b", "a[nope]b", 0},
        {"no closing bracket", "a[" + code.mid(1, code.size() - 2), "a[" + code.mid(1, code.size() - 2), 0},
        {"missing picture", "x[" + QString("不在表里") + "]y", "x[不在表里]y", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ui::AttributedString converted = chatemoji::convert(c.text);
        // A picture takes one character in the converted string, however long its code was, so
        // positions in the two texts differ after the first picture.
        EXPECT_EQ(converted.string(), c.shownText);
        EXPECT_EQ(attachmentCount(converted), c.pictures);
        for (const auto &run : converted.runs())
            if (run.attributes.attachment)
                EXPECT_EQ(run.attributes.attachment->size(), ui::Size(25, 25));
    }
    EXPECT_TRUE(chatemoji::convert("").isEmpty());
}

TEST_P(ChatRowsTest, AMeasuredSizeIsTheTextsLaidOutSizeForEachTextAndWidth)
{
    const QString code = drawnCode();
    ASSERT_FALSE(code.isEmpty()) << "the bundle has emoji pictures";
    const QString longText = QString("long words wrap ").repeated(8);
    const QList<QString> texts{"hello", "hello" + code, longText, longText + code + longText};
    // Comes back to 220 after 120, so a size remembered by text alone, without the width, would
    // give a wrong answer in the second or third round.
    for (double width : {220.0, 120.0, 220.0}) {
        for (const QString &text : texts) {
            SCOPED_TRACE(qPrintable(QStringLiteral("%1 at %2").arg(text.left(20)).arg(width)));
            // The reference is laid out directly from the conversion, past the remembered sizes.
            const QSizeF expected = chatemoji::laidOutSize(chatemoji::convert(text), width);
            // Twice: the second answer is the remembered one.
            EXPECT_EQ(chatemoji::measuredSize(text, width), expected);
            // Passing the third argument must not change the size. The text handed back is not
            // checked here, since the size is already remembered; the first-time case follows
            // below.
            ui::AttributedString converted;
            EXPECT_EQ(chatemoji::measuredSize(text, width, &converted), expected);
        }
    }
    ui::AttributedString fresh;
    // Each run of the suite's themes measures a text of its own.
    static int runs = 0;
    const QString unseen = QStringLiteral("never measured before %1 ").arg(++runs) + code;
    chatemoji::measuredSize(unseen, 220, &fresh);
    EXPECT_EQ(fresh.string(), chatemoji::convert(unseen).string()) << "a first measure hands the conversion back";
}

TEST_P(ChatRowsTest, TextColoursFollowTheSideAlsoOnACachedText)
{
    auto received = textRecord("hello", 1, true, 2);
    MyChatTextCell *cell = showText(received);
    const auto colourOf = [](const MyMsgTextModel &r) { return r.attString.attributesAt(0).foregroundColor; };
    // The colour is optional, so it is tested for before the checks dereference it.
    ASSERT_TRUE(colourOf(*received));
    EXPECT_EQ(*colourOf(*received), color("T3"));
    // The same cached text shown as an own one is coloured again.
    received->inMsg = false;
    cell->setContent(received);
    EXPECT_EQ(*colourOf(*received), color("T4"));
    EXPECT_TRUE(cell->statusView()->isHidden()) << "a sent message shows no status";
}

TEST_P(ChatRowsTest, RowsAreDrawnWithTheirBubblesAndText)
{
    auto in = textRecord("hello there", 2, true, 2);
    auto own = textRecord("hi", 2, false, 2);
    // The rows on a page of their own: the window's night cover would dim them.
    auto *page = new ui::View(ui::Rect(0, 0, kRowWidth, 400));
    page->setBackgroundColor(color("B2"));
    window->addSubview(page);
    MyChatTextCell *left = showText(in, 0, page);
    // Stacked at the bottom edge of the row before, since the row heights depend on the font.
    MyChatTextCell *right = showText(own, left->frame().maxY(), page);
    auto *timeCell = new MyChatTimeCell("time");
    MyTimeModel time;
    time.timeStr = "12:34";
    timeCell->setFrame(ui::Rect(0, right->frame().maxY(), kRowWidth, MyChatTimeCell::heightForModel(time)));
    timeCell->setContent(time);
    page->addSubview(timeCell);
    timeCell->layoutIfNeeded();
    auto *tipsCell = new MyChatTipsCell("tips");
    MyMsgTipsModel tips;
    tips.tipsStr = "somebody joined the group";
    tipsCell->setFrame(ui::Rect(0, timeCell->frame().maxY(), kRowWidth, MyChatTipsCell::heightForModel(tips)));
    tipsCell->setContent(tips);
    page->addSubview(tipsCell);
    tipsCell->layoutIfNeeded();

    const QImage shot = keep(ui::test::render(page, kShotScale), "chat-rows");
    ASSERT_FALSE(shot.isNull());
    // The fill colours are part of the bubble pictures and not theme colours like T3, so they are
    // written out for both themes.
    const QColor leftFill = night() ? QColor("#2a2b30") : QColor("#eeeef2");
    const QColor rightFill = night() ? QColor("#26384d") : QColor("#d8ecff");
    const auto at = [&](const ui::Point &p) { return shot.pixelColor(int(p.x * kShotScale), int(p.y * kShotScale)); };
    const ui::Rect lb = left->bubble->frame();
    // Sampled 6 points inside the edge away from the pointer. The text keeps 13 points from that
    // edge, so the sample hits plain bubble fill.
    EXPECT_TRUE(widgetshots::drawnAs(at(ui::Point(lb.maxX() - 6, lb.midY())), leftFill)) << "received bubble";
    // The row starts below the first one, so its frame must be converted to the page. The left row
    // stands at the page's origin and can use its frame directly.
    const ui::Rect rb = right->bubble->convertRectToView(right->bubble->bounds(), page);
    EXPECT_TRUE(widgetshots::drawnAs(at(ui::Point(rb.x() + 6, rb.midY())), rightFill)) << "own bubble";

    // Glyph edges blend with the bubble, so a colour may be off by up to 40 and a minimum number
    // of such pixels is asked for. The inner lambda copies the colour because the outer parameter
    // is gone when it runs.
    const auto nearly = [](const QColor &wanted) {
        return [wanted](const QColor &seen) { return widgetshots::isDrawnAs(seen, wanted, 40); };
    };
    const ui::Rect lt = left->contentLbl->frame();
    EXPECT_GT(widgetshots::countPixels(shot, lt, kShotScale, nearly(color("T3"))), 20) << "received text in T3";
    const ui::Rect rt = right->contentLbl->convertRectToView(right->contentLbl->bounds(), page);
    EXPECT_GT(widgetshots::countPixels(shot, rt, kShotScale, nearly(color("T4"))), 20) << "own text in T4";
    const ui::Rect tl = timeCell->contentLabel->convertRectToView(timeCell->contentLabel->bounds(), page);
    // The label starts 20 points down in the 32-point row, which leaves the space above it.
    EXPECT_DOUBLE_EQ(timeCell->contentLabel->frame().y(), 20);
    EXPECT_NEAR(tl.midX(), kRowWidth / 2, 0.5) << "centred";
    EXPECT_GT(widgetshots::countPixels(shot, tl, kShotScale, nearly(color("T3"))), 10) << "time in T3";
    const ui::Rect pl = tipsCell->contentLabel->convertRectToView(tipsCell->contentLabel->bounds(), page);
    EXPECT_NEAR(pl.midX(), kRowWidth / 2, 0.5) << "centred";
    EXPECT_LE(pl.width(), 200);
    EXPECT_GT(widgetshots::countPixels(shot, pl, kShotScale, nearly(color("T2"))), 10) << "tips in T2";
}

TEST_P(ChatRowsTest, TapsReachOnlyADelegateThatAnswers)
{
    // An own, failed message is the case in which a tap on the bubble asks for a resend.
    auto failed = textRecord("resend me", 1, false, 3);
    MyChatTextCell *cell = showText(failed);
    ui::test::tap(cell, cell->headView->frame().center());
    ASSERT_EQ(delegate.userInfo.size(), 1u);
    EXPECT_FALSE(delegate.userInfo.front()) << "own avatar";
    EXPECT_TRUE(delegate.failed.empty()) << "the avatar does not resend";
    ui::test::tap(cell, cell->bubble->frame().center());
    ASSERT_EQ(delegate.failed.size(), 1u);
    // The delegate gets the very record of the row, not a copy, so a resend can change what the
    // row shows.
    EXPECT_EQ(delegate.failed.front(), failed.get());

    // The delegate stays attached but denies both calls, so the row has to ask respondsTo before
    // calling; both counts stay at 1.
    delegate.answersUserInfo = false;
    delegate.answersFailed = false;
    ui::test::tap(cell, cell->headView->frame().center());
    ui::test::tap(cell, cell->bubble->frame().center());
    EXPECT_EQ(delegate.userInfo.size(), 1u);
    EXPECT_EQ(delegate.failed.size(), 1u);

    cell->delegate = nullptr;
    ui::test::tap(cell, cell->bubble->frame().center()); // nothing to call, nothing fails

    auto sent = textRecord("fine", 1, true, 2);
    // Both answers are on again, so the missing resend further down comes from the status 2 and
    // not from the delegate.
    delegate.answersUserInfo = delegate.answersFailed = true;
    cell->delegate = &delegate;
    cell->setContent(sent);
    cell->layoutIfNeeded();
    ui::test::tap(cell, cell->headView->frame().center());
    ASSERT_EQ(delegate.userInfo.size(), 2u);
    EXPECT_TRUE(delegate.userInfo.back()) << "the peer's avatar";
    ui::test::tap(cell, cell->bubble->frame().center());
    EXPECT_EQ(delegate.failed.size(), 1u) << "a sent message is not resent";
}

TEST_P(ChatRowsTest, ATapOnARowPutsTheChatKeyboardAway)
{
    MyChatViewController chat;
    window->addSubview(chat.view());
    chat.view()->setFrame(ui::Rect(0, 0, kRowWidth, 600));
    auto *field = new ui::TextField(ui::Rect(0, 500, 300, 40));
    chat.view()->addSubview(field);
    // Without the keyboard up first, the final check would pass for no reason.
    ASSERT_TRUE(field->becomeFirstResponder());
    auto *cell = new MyChatTextCell("text");
    auto record = textRecord("hello", 1, true, 2);
    // The row ends far above the field at 500, so the tap cannot land on the field. No delegate is
    // set either, so the keyboard has to go by way of the surrounding chat view.
    cell->setFrame(ui::Rect(0, 0, kRowWidth, MyChatTextCell::heightForModel(*record)));
    cell->setContent(record);
    chat.view()->addSubview(cell);
    cell->layoutIfNeeded();
    ui::test::tap(cell, cell->bubble->frame().center());
    EXPECT_FALSE(field->isFirstResponder());
    // The controller is a local, so its view leaves the window while the controller still exists.
    chat.view()->removeFromSuperview();
}

TEST_P(ChatRowsTest, NicknamesComeFromTheFriendRecordOnce)
{
    auto friendInfo = std::make_shared<MyFriendModelData>();
    friendInfo->nickname = "Friend Nick";
    // Must be in the list before the row is shown, because setContent looks the name up then and
    // stores it in the record.
    GlobalData::shareInstance().friendList().insert("10002", friendInfo);
    auto record = textRecord("hi", 2, true, 2);
    MyChatTextCell *cell = showText(record);
    EXPECT_EQ(record->friendNick, "Friend Nick");
    EXPECT_EQ(cell->nameLable()->text(), "Friend Nick");
    // Changes the shared friend record after the lookup. The row keeps the old name because
    // friendNick in the record is no longer empty.
    friendInfo->nickname = "Renamed";
    cell->setContent(record);
    EXPECT_EQ(cell->nameLable()->text(), "Friend Nick") << "a set nickname is not looked up again";
}

TEST_P(ChatRowsTest, TheFeedbackChatShowsTheServiceAvatar)
{
    auto record = textRecord("hi", 1, true, 2);
    // An address that cannot deliver, so a picture can come from nowhere but the bundle.
    record->avatar = "http://127.0.0.1:1/never.png";
    auto *cell = new MyChatTextCell("text");
    // Set before setContent, which picks the avatar.
    cell->isFeedback = true;
    cell->setContent(record);
    EXPECT_EQ(cell->headView->image().qimage(), ui::imageNamed("客服").qimage());
    // Never added to a window, so no parent would delete it.
    delete cell;
}

// Compares a reused row, step by step, with a newly made one for the same record. The new row has
// no earlier content, so a picture the old one failed to replace shows up as a difference.
TEST_P(ChatRowsTest, AReusedRowShowsTheBubbleAndAvatarOfItsRecordInTheThemeShownNow)
{
    const auto pictures = [](MyChatTextCell *cell) {
        return std::pair(cell->bubble->image().qimage(), cell->headView->image().qimage());
    };
    // What a new row shows for the record, in the theme shown now.
    const auto freshPictures = [&](const std::shared_ptr<MyMsgTextModel> &record, bool feedback) {
        auto *fresh = new MyChatTextCell("text");
        fresh->isFeedback = feedback;
        fresh->setFrame(ui::Rect(0, 0, kRowWidth, MyChatTextCell::heightForModel(*record)));
        fresh->setContent(record);
        fresh->layoutIfNeeded();
        const auto seen = pictures(fresh);
        delete fresh;
        return seen;
    };
    auto received = textRecord("hi", 1, true, 2);
    auto own = textRecord("hello", 1, false, 2);
    MyChatTextCell *cell = showText(received);
    struct Step {
        std::shared_ptr<MyMsgTextModel> record;
        bool feedback;
    };
    // Each step changes the side or the feedback flag against the one before, starting from the
    // received row shown above, so no step repeats what is already on screen.
    const Step steps[] = {{own, false}, {received, false}, {received, true}, {received, false}, {own, false}};
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        cell->isFeedback = steps[i].feedback;
        cell->setContent(steps[i].record);
        cell->layoutIfNeeded();
        const auto wanted = freshPictures(steps[i].record, steps[i].feedback);
        // Two missing pictures would compare equal, so the reference must exist.
        ASSERT_FALSE(wanted.first.isNull());
        EXPECT_EQ(pictures(cell).first, wanted.first) << "bubble";
        EXPECT_EQ(pictures(cell).second, wanted.second) << "avatar";
    }
    // The comparisons in the loop prove something only if the pictures really differ between sides
    // and avatars.
    EXPECT_NE(freshPictures(own, false).first, freshPictures(received, false).first) << "the sides differ";
    EXPECT_NE(freshPictures(received, true).second, freshPictures(received, false).second) << "service avatar";
    EXPECT_NE(freshPictures(own, false).second, freshPictures(received, false).second) << "own avatar";

    // The last step left the own record on the row, so this is its bubble in the old theme.
    const auto before = pictures(cell);
    KXAppEngine::themeManager()->switchToTheme(night() ? KXThemeTypeDay : KXThemeTypeNight);
    // Same record and same side as before: a row that skips unchanged content would keep the old
    // theme's bubble.
    cell->setContent(own);
    cell->setNeedsLayout();
    cell->layoutIfNeeded();
    const auto wanted = freshPictures(own, false);
    EXPECT_NE(wanted.first, before.first) << "the other theme has its own bubble";
    EXPECT_EQ(pictures(cell).first, wanted.first);
    EXPECT_EQ(pictures(cell).second, wanted.second);
}

TEST_P(ChatRowsTest, TheStatusPollFollowsTheMessage)
{
    // A message on its way: shown as sending, the spinner from the second tick.
    auto record = textRecord("on its way", 1, false, 0);
    // The message gets an element here, unlike the bare one further down, whose status is never
    // read.
    record->msg.addElem(std::make_shared<im::TextElem>());
    record->msg.setStatus(im::Message::Sending);
    MyChatTextCell *cell = showText(record);
    EXPECT_EQ(record->status, 1) << "status 0 counts as sending";
    ASSERT_TRUE(ui::test::runUntil([&] { return record->preStatus == 1; }, 10000));
    // Waited for separately, because the first tick only notes the status in preStatus and the
    // spinner is attached later.
    ASSERT_TRUE(ui::test::runUntil([&] { return cell->sendingView()->superview() == cell->statusView(); }, 10000));
    EXPECT_FALSE(cell->statusView()->isHidden());
    EXPECT_TRUE(cell->sendingView()->isAnimating());
    // Changes the message and not the record: the poll has to carry the status over, to 3, and
    // swap the spinner for the failed mark.
    record->msg.setStatus(im::Message::Failed);
    ASSERT_TRUE(ui::test::runUntil([&] { return record->status == 3; }, 10000));
    EXPECT_EQ(cell->failedImageView()->superview(), cell->statusView());
    EXPECT_EQ(cell->sendingView()->superview(), nullptr);
    // The poll has ended itself: no timer of the row runs any more.
    const auto polling = [](MyChatBaseCell *c) {
        for (QObject *child : c->findChildren<QObject *>())
            if (auto *t = dynamic_cast<fnd::Timer *>(child); t && t->isActive())
                return true;
        return false;
    };
    EXPECT_FALSE(polling(cell));

    // A record without a message hides its status view at the first tick.
    auto lone = textRecord("no message", 1, false, 1);
    MyChatTextCell *other = showText(lone, 100);
    // Shown by hand, so that hiding it is a visible effect of the tick and not the state it
    // started in.
    other->statusView()->setHidden(false);
    ASSERT_TRUE(ui::test::runUntil([&] { return other->statusView()->isHidden(); }, 10000));
    EXPECT_EQ(lone->status, 1) << "nothing was read";
    EXPECT_FALSE(polling(other));
}

TEST_P(ChatRowsTest, RichTextRowsCountTheirTitleTextAndPicture)
{
    const double line = ui::Font::lineHeight(ui::Font::systemFont(16));
    // Builds a received one-to-one record, so no name row adds to the heights below.
    const auto rich = [](const QString &title, const QString &text, const QString &picPath, double w, double h) {
        auto r = std::make_shared<MyMsgRichTextModel>();
        r->titleMsg = title;
        r->textMsg = text;
        r->picPath = picPath;
        r->picWidth = w;
        r->picHeight = h;
        r->chatType = 1;
        r->inMsg = true;
        r->status = 2;
        r->friendUserName = "10002";
        return r;
    };
    struct Case {
        const char *name;
        std::shared_ptr<MyMsgRichTextModel> record;
        double expected;
    };
    // A text line + 40 + 4 is the base. A picture adds its counted height + 22: 400 is counted as
    // 160, giving line + 226, while 100 stays and gives line + 166. The address decides, not the
    // size: 300 by 400 without one adds nothing.
    const std::vector<Case> cases{
        {"text only", rich("", "hello", "", 0, 0), line + 40 + 4},
        {"text and a tall picture, counted 160", rich("", "hello", "http://127.0.0.1/p.png", 300, 400),
         line + 40 + 160 + 22 + 4},
        {"text and a square picture, counted as it is", rich("", "hello", "http://127.0.0.1/p.png", 100, 100),
         line + 40 + 100 + 22 + 4},
        {"an empty picture path adds nothing", rich("", "hello", "", 300, 400), line + 40 + 4},
        {"a title line", rich("Title", "hello", "", 0, 0), line + line + 40 + 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(MyChatRichTextCell::heightForModel(*c.record), c.expected, 0.01);
    }

    // Without picture and title the bubble is 11 wider than a text bubble.
    auto record = rich("", "hello", "", 0, 0);
    auto *cell = new MyChatRichTextCell("rich");
    cell->setFrame(ui::Rect(0, 0, kRowWidth, MyChatRichTextCell::heightForModel(*record)));
    cell->setContent(record);
    window->addSubview(cell);
    cell->layoutIfNeeded();
    const ui::Rect label = cell->contentLbl->frame();
    // Code that touches titleLbl after setContent has to check it for null.
    EXPECT_EQ(cell->titleLbl, nullptr) << "an empty title is released";
    // A text bubble is the label + 17 + 13 = 30 wide; the 11 come on top, while the height keeps
    // the text row's 18.
    EXPECT_DOUBLE_EQ(cell->bubble->frame().width(), label.width() + 30 + 11);
    EXPECT_DOUBLE_EQ(cell->bubble->frame().height(), label.height() + 18);
    EXPECT_DOUBLE_EQ(cell->bubble->frame().x(), 59);
    EXPECT_EQ(cell->chatPic()->frame(), ui::Rect()) << "no picture address";
    EXPECT_EQ(*record->attString.attributesAt(0).foregroundColor, color("T3"));
    const ui::Size measured = cell->heightForString("hello", 16, 200);
    EXPECT_NEAR(measured.height, line, 0.01);
}

} // namespace

// The theme is passed as an int, and themeName turns it into the readable part of the test's name.
INSTANTIATE_TEST_SUITE_P(Themes, ChatRowsTest, ::testing::Values(int(KXThemeTypeDay), int(KXThemeTypeNight)),
                         widgetshots::themeName);
