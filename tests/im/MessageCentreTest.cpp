/*
 * Runs the message centre screen against real chat peers and the development server. Peers log in
 * and send texts to 10001, and the tests wait until the screen's recent list shows them, then
 * check rows, badges, colours and the chat that opens from a row or a friend's button. Further
 * tests cover black-listing, a returning network and a refused deletion. Since messages and
 * replies arrive through the event loop, most checks follow a wait with a time limit.
 * Conversations are looked up by chat id, because their place in the list changes as messages come
 * in.
 */
#include "ChatPeer.h"
#include "ChatScreenFixture.h"

#include "im/ChatCustomInfo.h"
#include "im/IMNotifications.h"
#include "im/MyChatModel.h"
#include "im/MyChatViewController.h"
#include "im/MyContactCell.h"
#include "im/MyFriendModelData.h"
#include "push/MessageTipView.h"
#include "push/VZMessageCell.h"
#include "push/VZMessageRootVC.h"

#include "core/BaseLabel.h"
#include "core/KXModelTableViewController.h"

#include "im/Elem.h"
#include "widgets/KXAlertView.h"
#include "ui/overlays/Toast.h"
#include "ui/testing/ViewFinder.h"
#include "foundation/Reachability.h"
#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/testing/TouchInput.h"

#include <gtest/gtest.h>

namespace {

const QString kRegisterAction = QStringLiteral("im.imregister");

// A text as the application sends it: the text, then the two parties.
QList<im::ElemPtr> appText(const QString &content, const QString &from, const QString &to)
{
    // The two elements travel as one message, text first. The custom element carries both parties,
    // each with its id doubling as im_id; only the sender gets a nickname, "peer centrepeer5" for
    // example.
    auto body = std::make_shared<im::TextElem>();
    body->text = content;
    MyFriendModelData send;
    send.id = from;
    send.im_id = from;
    send.nickname = "peer " + from;
    MyFriendModelData unsend;
    unsend.id = to;
    unsend.im_id = to;
    auto custom = std::make_shared<im::CustomElem>();
    custom->data = ChatCustomInfo::write(send, unsend);
    return {body, custom};
}

} // namespace

class MessageCentreTest : public ChatScreenFixture {
protected:
    void TearDown() override
    {
        // The forced status belongs to a shared object and would carry over into later tests, so
        // it is lifted before the base class takes the rest down.
        fnd::Reachability::shared().setForcedStatus(std::nullopt);
        ChatScreenFixture::TearDown();
    }
    static VZMessageRootVC::Row rowOf(VZMessageRootVC *screen, const QString &chatId)
    {
        for (const auto &row : screen->recentChatList())
            if (row->chatId == chatId)
                return row;
        return nullptr;
    }
    // The table row showing the conversation (group rows come first).
    static int tableRowOf(VZMessageRootVC *screen, const QString &chatId)
    {
        const auto &rows = screen->tableController()->dataArray();
        // The index counts rows of every kind, because the table view is addressed by it. The
        // pointer form of any_cast gives null for a row of another type instead of throwing, so
        // such rows are stepped over but still counted: behind two of them the first conversation
        // is row 2. -1 means not listed.
        for (size_t i = 0; i < rows.size(); ++i) {
            const auto *row = std::any_cast<VZMessageRootVC::Row>(&rows[i]);
            if (row && (*row)->chatId == chatId)
                return int(i);
        }
        return -1;
    }
    VZMessageCell *chatCell(VZMessageRootVC *screen, const QString &chatId)
    {
        const int index = tableRowOf(screen, chatId);
        // The layout has to run first, so that the table has its cells in place for the current
        // data. The cast gives null when the row has no cell or one of another kind, and callers
        // wait for that to change.
        screen->chatTable()->layoutIfNeeded();
        return dynamic_cast<VZMessageCell *>(screen->chatTable()->cellForRow(ui::IndexPath::forRow(index, 0)));
    }
};

TEST_F(MessageCentreTest, APeersTextMovesItsRowToTheTopWithBadgeSummaryAndTheSenderAsChatInfo)
{
    imtest::ChatPeer first(QStringLiteral("centrepeer5"));
    imtest::ChatPeer second(QStringLiteral("centrepeer6"));
    ASSERT_TRUE(first.logIn());
    ASSERT_TRUE(second.logIn());
    // Sent before the screen exists, so this row comes from the stored conversation. The loop
    // below asks for a reload on every pass until it is there.
    ASSERT_TRUE(first.send("10001", appText("from five", "centrepeer5", "10001")));
    auto *screen = push(new VZMessageRootVC());
    ASSERT_TRUE(ui::test::runUntil(
        [&] {
            screen->reloadRecentList();
            return rowOf(screen, "centrepeer5") != nullptr;
        },
        30000));
    // The row can be listed before its chatInfo is filled in, hence a wait of its own.
    ASSERT_TRUE(ui::test::runUntil([&] { return rowOf(screen, "centrepeer5")->chatInfo != nullptr; }, 30000));
    EXPECT_EQ(rowOf(screen, "centrepeer5")->chatInfo->id, "centrepeer5") << "the other party is the sender";

    // No reload is asked for this time: the screen has to move the row by itself when the message
    // comes in.
    ASSERT_TRUE(second.send("10001", appText("from six", "centrepeer6", "10001")));
    ASSERT_TRUE(ui::test::runUntil(
        [&] { return !screen->recentChatList().isEmpty() && screen->recentChatList().first()->chatId == "centrepeer6"; }, 30000))
        << "the new message's notification moves its row to the top";
    ASSERT_TRUE(ui::test::runUntil([&] { return rowOf(screen, "centrepeer6")->detailInfo == "from six"; }, 30000));
    EXPECT_EQ(rowOf(screen, "centrepeer6")->unreadCount, 1u);
    // A row that moves up must not leave its old entry behind.
    EXPECT_EQ(std::count_if(screen->recentChatList().cbegin(), screen->recentChatList().cend(),
                            [](const auto &r) { return r->chatId == "centrepeer6"; }),
              1);

    ASSERT_TRUE(ui::test::runUntil([&] { return chatCell(screen, "centrepeer6") != nullptr; }, 10000));
    VZMessageCell *cell = chatCell(screen, "centrepeer6");
    EXPECT_DOUBLE_EQ(cell->frame().height(), 70);
    EXPECT_FALSE(cell->tipView()->isHidden());
    EXPECT_EQ(cell->tipView()->infoString(), "1");
    EXPECT_EQ(cell->messageLabel()->text(), "from six");
    shotsInBothThemes("message-centre");
    const QColor badgeRed(0xd7, 0x4d, 0x1e);
    for (bool night : {false, true}) {
        SCOPED_TRACE(night);
        theme->switchToTheme(night ? KXThemeTypeNight : KXThemeTypeDay);
        // Gives pending events one turn, so the theme change can take effect before the picture is
        // drawn.
        ui::test::runFor(0);
        const QImage fine = ui::test::renderHost(host.get(), FineScale);
        const ui::Rect badge = cell->tipView()->frame();
        // The badge sits over the picture's top right (its right edge − 15,
        // 8 down, 20 high) in the fixed red of either theme; the row is B2.
        EXPECT_NEAR(badge.midX(), cell->headImage()->frame().maxX() - 15 + 10, 0.01);
        EXPECT_NEAR(badge.y(), 8, 0.01);
        EXPECT_NEAR(badge.height(), 20, 0.01);
        // Two samples bracket the badge's top edge at 8: the point at 10 must show the red, the
        // one at 6 must not. A badge drawn higher or lower would fail one of them.
        EXPECT_TRUE(near(fineColorAt(fine, cell, ui::Point(badge.midX(), badge.y() + 2)), onScreen(badgeRed, night), 30));
        EXPECT_FALSE(near(fineColorAt(fine, cell, ui::Point(badge.midX(), badge.y() - 2)), onScreen(badgeRed, night), 30))
            << "the badge starts 8 points down the 70-point row";
        EXPECT_TRUE(near(fineColorAt(fine, cell, ui::Point(cell->frame().width() - 30, 60)), keyOnScreen("B2", night), 10));
    }
    theme->switchToTheme(KXThemeTypeDay);

    // Looked up only now, because the second peer's message has changed the order since the first
    // row appeared.
    const int index = tableRowOf(screen, "centrepeer5");
    screen->tableController()->didSelectRow(*screen->chatTable(), ui::IndexPath::forRow(index, 0));
    ASSERT_TRUE(ui::test::runUntil([this] { return dynamic_cast<MyChatViewController *>(navigation->topViewController()); },
                                   10000));
    auto *chat = dynamic_cast<MyChatViewController *>(navigation->topViewController());
    ASSERT_NE(chat->model, nullptr);
    EXPECT_EQ(chat->model->id, "centrepeer5");
}

TEST_F(MessageCentreTest, AFriendsChatButtonRegistersTheFriendAndOpensTheChatWithItsRecord)
{
    ASSERT_FALSE(GlobalData::shareInstance().friendList().isEmpty()) << "the sample has friends";
    // Counted before the screen opens, so that a request made on opening would show up as a
    // difference.
    const qsizetype listed = server().requestsFor("im.getfriendslist").size();
    auto *screen = push(new VZMessageRootVC());
    ui::test::runFor(200);
    EXPECT_EQ(server().requestsFor("im.getfriendslist").size(), listed) << "an answered friend cache is shown as it is";
    // The switch stands in the tab bar's navigation bar (the tab test taps it there).
    screen->segmentButton(VZMessageRootVC::Friends)->sendActionsForControlEvents(ui::TouchUpInside);
    ASSERT_EQ(screen->selectedSegment(), VZMessageRootVC::Friends);
    EXPECT_FALSE(screen->friendListTableView()->isHidden());
    EXPECT_TRUE(screen->chatTable()->isHidden());
    ui::TableView *table = screen->friendListTableView();
    table->layoutIfNeeded();
    EXPECT_EQ(table->numberOfRows(0), GlobalData::shareInstance().friendList().size());
    auto *cell = dynamic_cast<MyContactCell *>(table->cellForRow(ui::IndexPath::forRow(0, 0)));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->reuseIdentifier(), "friendListCellId");
    EXPECT_DOUBLE_EQ(cell->frame().height(), 60);
    EXPECT_FALSE(cell->isBlackList());
    EXPECT_EQ(cell->operationBtn()->title(ui::ControlStateNormal), "聊天");
    shotsInBothThemes("message-centre-friends");
    for (bool night : {false, true}) {
        SCOPED_TRACE(night);
        theme->switchToTheme(night ? KXThemeTypeNight : KXThemeTypeDay);
        ui::test::runFor(0);
        const QImage fine = ui::test::renderHost(host.get(), FineScale);
        EXPECT_TRUE(near(fineColorAt(fine, cell, ui::Point(ui::Screen::bounds().width() / 2, 5)), keyOnScreen("B2", night), 10));
    }
    theme->switchToTheme(KXThemeTypeDay);

    // The cell's data holds a shared pointer. Comparing it with the chat's model below compares
    // addresses, so the chat must have been given this very record and not an equal copy.
    const auto person = std::any_cast<std::shared_ptr<MyFriendModelData>>(*cell->data());
    // Serves twice: the wait ends once the count has grown past it, and it is also the index of
    // the new request. With 3 requests before the tap, the new one is number 3 counted from 0.
    const qsizetype before = server().requestsFor(kRegisterAction).size();
    ui::test::tap(cell->operationBtn());
    ASSERT_TRUE(ui::test::runUntil([this] { return dynamic_cast<MyChatViewController *>(navigation->topViewController()); },
                                   10000));
    auto *chat = dynamic_cast<MyChatViewController *>(navigation->topViewController());
    EXPECT_EQ(chat->model, person);
    EXPECT_EQ(screen->selectChatId(), person->id) << "the page takes that conversation again when it shows";
    ASSERT_TRUE(ui::test::runUntil([&] { return server().requestsFor(kRegisterAction).size() > before; }, 10000));
    EXPECT_EQ(pageParam(kRegisterAction, int(before), "user_id"), person->id);
}

TEST_F(MessageCentreTest, ABlackListedUsersConversationGoesAndTheReturningNetworkReloadsBothLists)
{
    imtest::ChatPeer peer(QStringLiteral("centrepeer7"));
    ASSERT_TRUE(peer.logIn());
    ASSERT_TRUE(peer.sendText("10001", "soon blacked"));
    auto *screen = push(new VZMessageRootVC());
    ASSERT_TRUE(ui::test::runUntil(
        [&] {
            screen->reloadRecentList();
            return rowOf(screen, "centrepeer7") != nullptr;
        },
        30000));
    // The answer to a black-list request is posted by hand, so the server's lists stay as they
    // are. The row is checked right after the post without a wait, so the screen has to drop it
    // while the notification is being delivered.
    fnd::NotificationCenter::defaultCenter().post(imnotify::ReqBlackListResp, {},
                                                  {{imnotify::RequestBlackListKey, QStringLiteral("1")},
                                                   {imnotify::BlackUserIdKey, QStringLiteral("centrepeer7")}});
    EXPECT_EQ(rowOf(screen, "centrepeer7"), nullptr);

    // The network is forced down first, so that WiFi counts as a return. The request counts are
    // taken while it is down, which leaves the loads made earlier out of the comparison.
    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::NotReachable);
    const qsizetype friends = server().requestsFor("im.getfriendslist").size();
    const qsizetype blacks = server().requestsFor("im.getblacklist").size();
    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::WiFi);
    ASSERT_TRUE(ui::test::runUntil(
        [&] {
            return server().requestsFor("im.getfriendslist").size() > friends &&
                   server().requestsFor("im.getblacklist").size() > blacks;
        },
        10000));
}

TEST_F(MessageCentreTest, AConversationTheChatClientWillNotDeleteKeepsItsRow)
{
    imtest::ChatPeer peer(QStringLiteral("centrepeer8"));
    ASSERT_TRUE(peer.logIn());
    ASSERT_TRUE(peer.sendText("10001", "keep me"));
    auto *screen = push(new VZMessageRootVC());
    ASSERT_TRUE(ui::test::runUntil(
        [&] {
            screen->reloadRecentList();
            return tableRowOf(screen, "centrepeer8") >= 0;
        },
        30000));
    // Row and item are taken while the conversation can still be found. The item goes to the
    // delete call, and the index is compared at the end to show that the row has not moved.
    const int row = tableRowOf(screen, "centrepeer8");
    const std::any item = screen->tableController()->dataArray().at(size_t(row));

    // Signed out of chat, the client has no store to delete from.
    im::Manager::shared().logout({}, {});
    // False tells the table not to remove the row on its own; the decision is left to the alert
    // that the call brings up.
    EXPECT_FALSE(screen->tableVCDeleteRowAtIndexPathCellItem(*screen->tableController(), ui::IndexPath::forRow(row, 0),
                                                             nullptr, item));
    auto *alert = ui::test::findViewOfType<KXAlertView>(window);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->titleLabel()->text(), "确定删除这条对话？");
    // Asserted, since the next line takes the button at index 1, the one that confirms.
    ASSERT_EQ(alert->buttons().size(), 2);
    alert->buttons().at(1)->sendActionsForControlEvents(ui::TouchUpInside);
    // Read directly after the button's action, so the failed deletion has to be reported within
    // that call.
    EXPECT_EQ(ui::Toast::status(), "删除失败");
    EXPECT_NE(rowOf(screen, "centrepeer8"), nullptr) << "the row stays listed";
    EXPECT_EQ(tableRowOf(screen, "centrepeer8"), row) << "and where it was";
}
