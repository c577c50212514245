#include "ChatPeer.h"
#include "ChatScreenFixture.h"

#include "im/ChatCustomInfo.h"
#include "im/IMNotifications.h"
#include "im/MyChatCell.h"
#include "im/MyChatModel.h"
#include "im/MyChatViewController.h"
#include "im/MyContactCell.h"
#include "im/MyFriendModelData.h"
#include "push/VZMessageRootVC.h"

#include "core/BaseLabel.h"

#include "im/Elem.h"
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
    MyChatCell *chatCell(VZMessageRootVC *screen, const QString &chatId)
    {
        const int index = int(screen->recentChatList().indexOf(rowOf(screen, chatId)));
        screen->chatTable()->layoutIfNeeded();
        return dynamic_cast<MyChatCell *>(screen->chatTable()->cellForRow(ui::IndexPath::forRow(index, 0)));
    }
};

TEST_F(MessageCentreTest, APeersTextMovesItsRowToTheTopWithBadgeSummaryAndTheSenderAsChatInfo)
{
    imtest::ChatPeer first(QStringLiteral("centrepeer5"));
    imtest::ChatPeer second(QStringLiteral("centrepeer6"));
    ASSERT_TRUE(first.logIn());
    ASSERT_TRUE(second.logIn());
    ASSERT_TRUE(first.send("10001", appText("from five", "centrepeer5", "10001")));
    auto *screen = push(new VZMessageRootVC());
    ASSERT_TRUE(ui::test::runUntil(
        [&] {
            screen->reloadRecentList();
            return rowOf(screen, "centrepeer5") != nullptr;
        },
        30000));
    ASSERT_TRUE(ui::test::runUntil([&] { return rowOf(screen, "centrepeer5")->chatInfo != nullptr; }, 30000));
    EXPECT_EQ(rowOf(screen, "centrepeer5")->chatInfo->id, "centrepeer5") << "the other party is the sender";

    ASSERT_TRUE(second.send("10001", appText("from six", "centrepeer6", "10001")));
    ASSERT_TRUE(ui::test::runUntil(
        [&] { return !screen->recentChatList().isEmpty() && screen->recentChatList().first()->chatId == "centrepeer6"; }, 30000))
        << "the new message's notification moves its row to the top";
    ASSERT_TRUE(ui::test::runUntil([&] { return rowOf(screen, "centrepeer6")->detailInfo == "from six"; }, 30000));
    EXPECT_EQ(rowOf(screen, "centrepeer6")->unreadCount, 1u);
    EXPECT_EQ(std::count_if(screen->recentChatList().cbegin(), screen->recentChatList().cend(),
                            [](const auto &r) { return r->chatId == "centrepeer6"; }),
              1);

    MyChatCell *cell = chatCell(screen, "centrepeer6");
    ASSERT_NE(cell, nullptr);
    EXPECT_DOUBLE_EQ(cell->frame().height(), 51);
    EXPECT_FALSE(cell->badgeView()->isHidden());
    EXPECT_EQ(cell->badgeView()->text(), "1");
    shotsInBothThemes("message-centre");
    for (bool night : {false, true}) {
        SCOPED_TRACE(night);
        theme->switchToTheme(night ? KXThemeTypeNight : KXThemeTypeDay);
        ui::test::runFor(0);
        const QImage fine = ui::test::renderHost(host.get(), FineScale);
        const ui::Rect badge = cell->badgeView()->frame();
        // The fixed row colour and the red badge, in either theme.
        EXPECT_TRUE(near(fineColorAt(fine, cell, ui::Point(badge.x() - 100, 3)), onScreen(QColor(247, 247, 241), night), 6));
        EXPECT_TRUE(near(fineColorAt(fine, cell, ui::Point(badge.x() + 3, badge.midY())), onScreen(QColor(Qt::red), night), 30));
        EXPECT_FALSE(near(fineColorAt(fine, cell, ui::Point(badge.x() + 3, 1)), onScreen(QColor(Qt::red), night), 30))
            << "the badge is 20 points high, centred in the 51-point row";
    }
    theme->switchToTheme(KXThemeTypeDay);

    const int index = int(screen->recentChatList().indexOf(rowOf(screen, "centrepeer5")));
    screen->didSelectRow(*screen->chatTable(), ui::IndexPath::forRow(index, 0));
    ASSERT_TRUE(ui::test::runUntil([this] { return dynamic_cast<MyChatViewController *>(navigation->topViewController()); },
                                   10000));
    auto *chat = dynamic_cast<MyChatViewController *>(navigation->topViewController());
    ASSERT_NE(chat->model, nullptr);
    EXPECT_EQ(chat->model->id, "centrepeer5");
}

TEST_F(MessageCentreTest, AFriendsChatButtonRegistersTheFriendAndOpensTheChatWithItsRecord)
{
    ASSERT_FALSE(GlobalData::shareInstance().friendList().isEmpty()) << "the sample has friends";
    auto *screen = push(new VZMessageRootVC());
    ui::test::tap(screen->segmentButton(VZMessageRootVC::Friends));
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

    const auto person = std::any_cast<std::shared_ptr<MyFriendModelData>>(*cell->data());
    const qsizetype before = server().requestsFor(kRegisterAction).size();
    ui::test::tap(cell->operationBtn());
    ASSERT_TRUE(ui::test::runUntil([this] { return dynamic_cast<MyChatViewController *>(navigation->topViewController()); },
                                   10000));
    auto *chat = dynamic_cast<MyChatViewController *>(navigation->topViewController());
    EXPECT_EQ(chat->model, person);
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
    fnd::NotificationCenter::defaultCenter().post(imnotify::ReqBlackListResp, {},
                                                  {{imnotify::RequestBlackListKey, QStringLiteral("1")},
                                                   {imnotify::BlackUserIdKey, QStringLiteral("centrepeer7")}});
    EXPECT_EQ(rowOf(screen, "centrepeer7"), nullptr);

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
