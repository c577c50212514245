// The message centre as a signed-in user meets it: a friend's text brings
// the conversation to the top of the 消息 tab with its badge and summary,
// the row opens the chat, and a friend's "聊天" on the 好友 page opens it too.
#include "journeys/JourneyFixture.h"
#include "../account/SampleLogin.h"

#include "../im/ChatPeer.h"

#include "im/GlobalData.h"
#include "im/MyChatCell.h"
#include "im/MyChatModel.h"
#include "im/MyChatViewController.h"
#include "im/MyContactCell.h"
#include "push/VZMessageRootVC.h"

#include "account/KXAccountRequests.h"
#include "account/KXUser.h"
#include "core/BaseLabel.h"
#include "core/KXAppEngine.h"
#include "core/YJTabBarButton.h"
#include "core/YJTabBarViewController.h"
#include "core/YJTableView.h"
#include "network/KXResponse.h"

#include "foundation/Error.h"
#include "support/Prosody.h"
#include "ui/controls/Button.h"
#include "ui/controllers/NavigationController.h"
#include "ui/table/TableView.h"

namespace {

constexpr size_t kMessageTab = 3;

class MessageJourney : public JourneyFixture {
public:
    // The chat server before the development server, which then hands out
    // chat identities on it.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(testsupport::Prosody::shared().isRunning());
        JourneyFixture::SetUpTestSuite();
    }

protected:
    static void signInSample() { testsupport::logInSample(); }
    static VZMessageRootVC *messageCentre()
    {
        auto *tabs = dynamic_cast<YJTabBarViewController *>(KXAppEngine::shareEngine().tabBarController());
        return tabs ? dynamic_cast<VZMessageRootVC *>(tabs->tableBar()->tabBarItems().at(kMessageTab)->viewController())
                    : nullptr;
    }
};

TEST_F(MessageJourney, AFriendsTextTopsTheListAndTheRowOrTheFriendsChatButtonOpensTheChat)
{
    ASSERT_NO_FATAL_FAILURE(signInSample());
    ASSERT_TRUE(openTab(kMessageTab));
    VZMessageRootVC *messages = messageCentre();
    ASSERT_NE(messages, nullptr);
    ASSERT_TRUE(waitUntil(
        [] {
            const GlobalData &store = GlobalData::shareInstance();
            return store.isLogined() && store.lastFriendListResp() > 0;
        },
        30000))
        << "the shown tab signs in to chat";

    imtest::ChatPeer peer(QStringLiteral("journeypeer"));
    ASSERT_TRUE(peer.logIn());
    ASSERT_TRUE(peer.sendText("10001", QStringLiteral("hello from the journey")));
    ASSERT_TRUE(waitUntil(
        [messages] {
            const auto &rows = messages->recentChatList();
            return !rows.isEmpty() && rows.first()->chatId == "journeypeer" &&
                   rows.first()->detailInfo == "hello from the journey";
        },
        30000))
        << "the text moves its conversation to the top";
    EXPECT_EQ(messages->recentChatList().first()->unreadCount, 1u);
    ASSERT_NE(waitFor(QStringLiteral("hello from ...")), nullptr) << "the summary, cut to 11 characters";
    messages->chatTable()->layoutIfNeeded();
    auto *cell = dynamic_cast<MyChatCell *>(messages->chatTable()->cellForRow(ui::IndexPath::forRow(0, 0)));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->badgeView()->text(), "1");
    EXPECT_FALSE(cell->badgeView()->isHidden());

    tap(cell);
    ASSERT_NE(waitForScreen<MyChatViewController>(), nullptr) << "the row opens its chat";
    messages->navigationController()->popToRootViewControllerAnimated(false);
    ASSERT_TRUE(waitUntil([messages] { return topViewController() != nullptr && !dynamic_cast<MyChatViewController *>(topViewController()); }));

    ASSERT_TRUE(tapText(QStringLiteral("好友")));
    ASSERT_TRUE(waitUntil([messages] { return messages->selectedSegment() == VZMessageRootVC::Friends; }));
    ui::TableView *friends = messages->friendListTableView();
    ASSERT_TRUE(waitUntil(
        [friends] {
            friends->layoutIfNeeded();
            return friends->cellForRow(ui::IndexPath::forRow(0, 0)) != nullptr;
        },
        15000))
        << "the sample's friends are listed";
    auto *contact = dynamic_cast<MyContactCell *>(friends->cellForRow(ui::IndexPath::forRow(0, 0)));
    ASSERT_NE(contact, nullptr);
    tap(contact->operationBtn());
    MyChatViewController *chat = waitForScreen<MyChatViewController>();
    ASSERT_NE(chat, nullptr) << "聊天 opens the chat";
    EXPECT_NE(chat->model, nullptr);
    messages->navigationController()->popToRootViewControllerAnimated(false);
}

} // namespace
