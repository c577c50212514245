/*
 * Checks the list of recent chats from its text helpers up to the live screen. The first tests
 * need no server: they call the static functions for titles, badges, times and summaries, then
 * feed hand-made rows to a single cell. The fixture tests let a second account send real messages
 * and follow them into the rows, the cells and the open chat. Messages arrive on their own time,
 * so these tests poll with a time limit and look the rows up afresh after each reload.
 */
#include "ChatPeer.h"
#include "ChatScreenFixture.h"

#include "im/IMNotifications.h"
#include "im/MyChatCell.h"
#include "im/MyChatModel.h"
#include "im/MyChatViewController.h"
#include "im/MyGroupInfoModel.h"
#include "im/MyRecentViewController.h"

#include "core/BaseLabel.h"

#include "im/Elem.h"
#include "im/MediaElem.h"
#include "im/Message.h"
#include "foundation/NotificationCenter.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Label.h"

#include <gtest/gtest.h>

namespace {

// A default-made element is enough where only its class decides the summary.
template <class Elem>
im::ElemPtr elem()
{
    return std::make_shared<Elem>();
}

im::ElemPtr text(const QString &content)
{
    auto e = std::make_shared<im::TextElem>();
    e->text = content;
    return e;
}

im::Message message(const QList<im::ElemPtr> &elems, int status = im::Message::Sent)
{
    im::Message m;
    m.setElems(elems);
    m.setStatus(status);
    return m;
}

// Builds a row without the controller. The title stays unset, so a cell showing it has only the
// chat id to fall back on.
std::shared_ptr<MyChatModel> row(qint64 type, const QString &chatId, quint64 unread = 0)
{
    auto r = std::make_shared<MyChatModel>();
    r->type = type;
    r->chatId = chatId;
    r->unreadCount = unread;
    return r;
}

} // namespace

TEST(MyChatCellTexts, TitlesKeepElevenWholeCharactersAndBadgesStopAt99)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, two UTF-16 units
    const struct {
        QString in;
        QString out;
    } cuts[] = {
        {"12345678901", "12345678901"},
        {"123456789012", "12345678901..."},
        {"", ""},
        {"1234567890" + emoji, "1234567890" + emoji},
        {"1234567890" + emoji + "x", "1234567890" + emoji + "..."},
        {"123456789" + emoji + emoji + "x", "123456789" + emoji + emoji + "..."},
    };
    // The limit counts characters, not UTF-16 units: ten digits and one emoji are 12 units but 11
    // characters and stay whole. A cut by units would split the emoji's surrogate pair.
    for (const auto &c : cuts)
        EXPECT_EQ(MyChatCell::shortened(c.in), c.out) << c.in.toStdString();

    const struct {
        quint64 unread;
        QString badge;
    } badges[] = {{0, ""}, {1, "1"}, {99, "99"}, {100, "99+"}, {250, "99+"}};
    for (const auto &b : badges)
        EXPECT_EQ(MyChatCell::badgeText(b.unread), b.badge) << b.unread;

    // The text has month, day, hour and minute, padded to two digits, and no year. An invalid time
    // gives an empty text.
    const QDateTime local(QDate(2026, 3, 7), QTime(14, 5));
    EXPECT_EQ(MyChatCell::timeText(local), QString::fromUtf8("03月07 14:05"));
    EXPECT_EQ(MyChatCell::timeText(QDateTime()), "");
}

TEST(MyRecentViewControllerSummaries, TheLastElementThatIsNotCustomNamesTheMessage)
{
    const auto custom = elem<im::CustomElem>();
    // The search runs from the last element backwards and passes over custom ones, so a picture
    // after a text names the message. A face element has no summary, and neither has a message
    // with only custom elements or none.
    const struct {
        QList<im::ElemPtr> elems;
        QString summary;
    } cases[] = {
        {{text("hello"), custom}, "hello"},
        {{elem<im::ImageElem>(), custom}, QString::fromUtf8("[图片]")},
        {{elem<im::FileElem>()}, QString::fromUtf8("[文件]")},
        {{elem<im::SoundElem>(), custom}, QString::fromUtf8("[语音]")},
        {{elem<im::LocationElem>()}, QString::fromUtf8("[位置]")},
        {{elem<im::GroupTipsElem>()}, QString::fromUtf8("[群提示消息]")},
        {{text("first"), elem<im::ImageElem>()}, QString::fromUtf8("[图片]")},
        {{elem<im::FaceElem>()}, ""},
        {{custom}, ""},
        {{}, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MyRecentViewController::summaryOf(message(c.elems)), c.summary) << c.summary.toStdString();

    // The newest first; deleted ones are passed over.
    EXPECT_EQ(MyRecentViewController::myDetailInfo({message({text("gone")}, im::Message::Deleted),
                                                    message({text("kept")}), message({text("older")})}),
              "kept");
    // With every message deleted, or with no message at all, nothing is left to sum up and the
    // text is empty.
    EXPECT_EQ(MyRecentViewController::myDetailInfo({message({text("gone")}, im::Message::Deleted)}), "");
    EXPECT_EQ(MyRecentViewController::myDetailInfo({}), "");
}

TEST(MyChatCellRows, BadgeAndPictureFollowTheRowAndOnlyItsOwnGroupRenamesIt)
{
    MyChatCell cell(ui::TableViewCellStyle::Subtitle, MyRecentViewController::CellIdentifier);
    cell.setFrame(ui::Rect(0, 0, 375, MyRecentViewController::RowHeight));
    // This height is separate from the row height of the recent list: the live test below finds
    // rows 51 high.
    EXPECT_DOUBLE_EQ(MyChatCell::cellHeight({}), 80);

    cell.setData(row(1, "im_stranger", 0));
    cell.layoutIfNeeded();
    EXPECT_TRUE(cell.badgeView()->isHidden());
    EXPECT_FALSE(cell.imageView()->image().isNull()) << "one-to-one rows show IMhead.png";
    EXPECT_EQ(cell.textLabel()->text(), "im_stranger") << "an unknown peer shows the chat id";

    // The same cell takes a second row, as happens when a table reuses cells. The hidden badge
    // must come back and the picture of the one-to-one row must go.
    cell.setData(row(2, "group-1", 250));
    cell.layoutIfNeeded();
    EXPECT_FALSE(cell.badgeView()->isHidden());
    EXPECT_EQ(cell.badgeView()->text(), "99+");
    // In a cell 375 wide and 51 high the badge starts at x 340 and the time at 245. The time ends
    // at 335, five short of the badge, and both are centred at y 15.5.
    EXPECT_EQ(cell.badgeView()->frame(), ui::Rect(375 - 35, (51 - 20) / 2.0, 30, 20));
    EXPECT_EQ(cell.timeView()->frame(), ui::Rect(375 - 130, (51 - 20) / 2.0, 90, 20));
    EXPECT_TRUE(cell.imageView()->image().isNull()) << "group rows show no picture";

    auto other = std::make_shared<MyGroupInfoModel>();
    other->groupId = "group-2";
    other->groupTitle = "other";
    // The cell listens for group changes itself. This one names another group, so the row must
    // keep its text.
    fnd::NotificationCenter::defaultCenter().post(imnotify::GroupInfoChange, {},
                                                  {{imnotify::DataKey, QVariant::fromValue(other)}});
    EXPECT_EQ(cell.textLabel()->text(), "group-1");
    auto own = std::make_shared<MyGroupInfoModel>();
    own->groupId = "group-1";
    own->groupTitle = "a group of twelve";
    fnd::NotificationCenter::defaultCenter().post(imnotify::GroupInfoChange, {},
                                                  {{imnotify::DataKey, QVariant::fromValue(own)}});
    // The first eleven characters are "a group of " with its closing blank, and the dots follow.
    // The model keeps the whole title; only the label is cut.
    EXPECT_EQ(cell.textLabel()->text(), "a group of ...");
    EXPECT_EQ(cell.model()->title, "a group of twelve");
}

class RecentConversationsTest : public ChatScreenFixture {};

TEST_F(RecentConversationsTest, APeersTextsBecomeARowWithBadgeSummaryAndTimeThatOpensTheChat)
{
    // Each of these tests uses a peer of its own, so unread messages from one cannot change the
    // counts of another.
    imtest::ChatPeer peer(QStringLiteral("recentpeer5"));
    ASSERT_TRUE(peer.logIn());
    for (int n = 1; n <= 3; ++n)
        ASSERT_TRUE(peer.sendText("10001", QStringLiteral("recent %1").arg(n)));
    auto *screen = push(new MyRecentViewController());
    // Rows are looked up by chat id every time, because a reload may replace the row objects and a
    // kept pointer could show an old state.
    const auto rowOf = [screen](const QString &chatId) -> std::shared_ptr<MyChatModel> {
        for (const auto &r : screen->recentChatList())
            if (r->chatId == chatId)
                return r;
        return nullptr;
    };
    // The reload is repeated within the wait, since the messages may reach the store after an
    // earlier reload. Waiting for all three keeps the later badge check from seeing 1 or 2.
    ASSERT_TRUE(ui::test::runUntil(
        [&] {
            screen->reloadRecentList();
            const auto r = rowOf("recentpeer5");
            return r && r->unreadCount == 3;
        },
        30000));
    // The row comes at once; its time and summary when the latest messages are read.
    ASSERT_TRUE(ui::test::runUntil([&] { return rowOf("recentpeer5")->detailInfo == "recent 3"; }, 30000));
    EXPECT_EQ(screen->title(), QString::fromUtf8("消息"));
    for (const auto &r : screen->recentChatList())
        EXPECT_NE(r->type, 3) << "the system conversation is no row";
    const auto r = rowOf("recentpeer5");
    EXPECT_EQ(r->user, "recentpeer5");
    EXPECT_TRUE(r->latestTimestamp.isValid());
    EXPECT_EQ(r->chatInfo, nullptr) << "the recent list leaves the other party empty";

    // The search compares pointers, so it finds this very row object; its position is also its
    // table row in section 0.
    const int index = int(screen->recentChatList().indexOf(r));
    ui::TableView *table = screen->tableView();
    // The table has to be laid out first, since cellForRow is asked for a cell that already
    // exists.
    table->layoutIfNeeded();
    auto *cell = dynamic_cast<MyChatCell *>(table->cellForRow(ui::IndexPath::forRow(index, 0)));
    ASSERT_NE(cell, nullptr);
    EXPECT_DOUBLE_EQ(cell->frame().height(), 51);
    EXPECT_EQ(cell->badgeView()->text(), "3");
    EXPECT_EQ(cell->detailTextLabel()->text(), "recent 3");
    EXPECT_EQ(cell->timeView()->text(), MyChatCell::timeText(r->latestTimestamp));

    // Calls the selection handler directly. The chat counts as opened once it is the navigation's
    // top screen.
    screen->didSelectRow(*table, ui::IndexPath::forRow(index, 0));
    ASSERT_TRUE(ui::test::runUntil([this] { return dynamic_cast<MyChatViewController *>(navigation->topViewController()); },
                                   10000));
}

TEST_F(RecentConversationsTest, ANewMessageRebuildsTheRowsAndReachesTheOpenChat)
{
    imtest::ChatPeer peer(QStringLiteral("recentpeer6"));
    ASSERT_TRUE(peer.logIn());
    ASSERT_TRUE(peer.sendText("10001", "before"));
    auto *screen = push(new MyRecentViewController());
    MyChatViewController *chat = MyChatViewController::createWithC2C("recentpeer6");
    navigation->pushViewController(chat, false);
    // The message must not be sent before the chat is the current one, because that is the screen
    // it should be handed to.
    ASSERT_TRUE(ui::test::runUntil([chat] { return MyChatViewController::current() == chat; }, 10000));
    // Both sizes are read before the second message goes out; read later, they might already
    // include it and the wait for growth would run out.
    const qsizetype shown = chat->dataSource().size();
    const qsizetype before = screen->recentChatList().size();
    ASSERT_TRUE(peer.sendText("10001", "after"));
    ASSERT_TRUE(ui::test::runUntil([&] { return chat->dataSource().size() > shown; }, 30000))
        << "the listener's notification hands the message to the open chat";
    // The peer's chat may already have had a row, so the new message need not add one. The list
    // must only not shrink or be empty.
    EXPECT_GE(screen->recentChatList().size(), std::max<qsizetype>(before, 1));
}

TEST_F(RecentConversationsTest, DeletingAConversationTakesItsRowAway)
{
    imtest::ChatPeer peer(QStringLiteral("recentpeer7"));
    ASSERT_TRUE(peer.logIn());
    ASSERT_TRUE(peer.sendText("10001", "to delete"));
    auto *screen = push(new MyRecentViewController());
    const auto has = [screen] {
        return std::any_of(screen->recentChatList().cbegin(), screen->recentChatList().cend(),
                           [](const auto &r) { return r->chatId == "recentpeer7"; });
    };
    ASSERT_TRUE(ui::test::runUntil(
        [&] {
            screen->reloadRecentList();
            return has();
        },
        30000));
    // The row must be gone when the call returns, so no wait follows. The message was never
    // opened, so the zero below shows that the unread count went with the conversation.
    screen->deleteConversation("recentpeer7");
    EXPECT_FALSE(has());
    EXPECT_EQ(im::Manager::shared().getConversation(im::ConversationType::C2C, "recentpeer7").getUnReadMessageNum(), 0);
}
