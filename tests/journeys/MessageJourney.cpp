// The message centre as a signed-in user meets it: the system-message
// groups head the 消息 tab and light its red point until their screens have
// been read; a friend's text brings the conversation into the list with its
// badge and summary, the row opens the chat, and a friend's "聊天" on the 好友
// page opens it too.
#include "journeys/JourneyFixture.h"
#include "../account/SampleLogin.h"

#include "../im/ChatPeer.h"

#include "im/GlobalData.h"
#include "im/MyChatModel.h"
#include "im/MyChatViewController.h"
#include "im/MyContactCell.h"
#include "push/MessageTipView.h"
#include "push/VZMessageCell.h"
#include "push/VZMessageRootVC.h"
#include "push/VZNotifyListData.h"
#include "push/VZSystemMessagePushVC.h"
#include "push/VZTopicRemindVC.h"

#include "account/KXAccountRequests.h"
#include "account/KXUser.h"
#include "core/BaseLabel.h"
#include "core/KXAppEngine.h"
#include "core/KXModelTableViewController.h"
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

// Counted from zero; used both to open the tab and to look up its button.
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
    // Called by each journey itself, so that neither relies on the other having run before it.
    static void signInSample() { testsupport::logInSample(); }
    // Reached through the tab's button and not through the screen in front, so it also works while
    // a chat or a group's screen is pushed. Null when the tab bar or the controller is of another
    // type.
    static VZMessageRootVC *messageCentre()
    {
        auto *tabs = dynamic_cast<YJTabBarViewController *>(KXAppEngine::shareEngine().tabBarController());
        return tabs ? dynamic_cast<VZMessageRootVC *>(tabs->tableBar()->tabBarItems().at(kMessageTab)->viewController())
                    : nullptr;
    }
    static bool redPointShown()
    {
        auto *tabs = dynamic_cast<YJTabBarViewController *>(KXAppEngine::shareEngine().tabBarController());
        ui::View *point = tabs ? tabs->tableBar()->tabBarItems().at(kMessageTab)->redPoint() : nullptr;
        // A missing tab bar or point counts as not shown.
        return point && !point->isHidden();
    }
    // The row of the table that shows the conversation, or -1.
    static int tableRowOf(VZMessageRootVC *messages, const QString &chatId)
    {
        // This index is the table's, not that of recentChatList(): with two group rows on top, the
        // first conversation is row 2. The pointer form of any_cast gives null for an element of
        // another type, so such a row is skipped and nothing is thrown.
        const auto &rows = messages->tableController()->dataArray();
        for (size_t i = 0; i < rows.size(); ++i) {
            const auto *row = std::any_cast<VZMessageRootVC::Row>(&rows[i]);
            if (row && (*row)->chatId == chatId)
                return int(i);
        }
        return -1;
    }
    static VZMessageCell *cellAt(VZMessageRootVC *messages, int row)
    {
        // Laid out first, so that the cells match the data that have arrived since the last
        // drawing. The result can still be null, which callers check before using it.
        messages->chatTable()->layoutIfNeeded();
        return dynamic_cast<VZMessageCell *>(messages->chatTable()->cellForRow(ui::IndexPath::forRow(row, 0)));
    }
};

TEST_F(MessageJourney, TheGroupRowsLightTheTabUntilTheirScreensHaveBeenRead)
{
    ASSERT_NO_FATAL_FAILURE(signInSample());
    ASSERT_TRUE(openTab(kMessageTab));
    VZMessageRootVC *messages = messageCentre();
    ASSERT_NE(messages, nullptr);
    ASSERT_TRUE(waitUntil([messages] { return messages->dataArry().size() == 2; }, 15000));
    ASSERT_TRUE(waitUntil([] { return redPointShown(); }, 15000)) << "the seeded announcements and reminders are unread";
    // The group rows lead the table, so announcements are row 0 and reminders row 1.
    VZMessageCell *announcements = cellAt(messages, 0);
    ASSERT_NE(announcements, nullptr);
    EXPECT_EQ(announcements->nameLabel()->text(), "系统公告");
    EXPECT_EQ(announcements->tipView()->infoString(), "12");

    tap(announcements);
    auto *screen = waitForScreen<VZSystemMessagePushVC>();
    ASSERT_NE(screen, nullptr) << "the announcement row opens the announcements";
    EXPECT_EQ(screen->title(), "系统公告");
    // The rows must have come before the screen is left, since the next step expects the
    // announcements to count as read.
    ASSERT_TRUE(waitUntil([screen] { return !screen->tableController()->dataArray().empty(); }, 15000));
    messages->navigationController()->popToRootViewControllerAnimated(false);
    // The size is tested first because at(0) throws on an empty list, which a refresh could leave
    // for a moment.
    ASSERT_TRUE(waitUntil([messages] { return messages->dataArry().size() == 2 && messages->dataArry().at(0)->unread == "0"; }, 15000))
        << "read, also after the refresh of the next appearance";
    EXPECT_TRUE(redPointShown()) << "the reminders are still unread";

    // Looked up only now, after the return and the refresh, so that no cell from before them is
    // used.
    VZMessageCell *reminders = cellAt(messages, 1);
    ASSERT_NE(reminders, nullptr);
    tap(reminders);
    auto *remindersScreen = waitForScreen<VZTopicRemindVC>();
    ASSERT_NE(remindersScreen, nullptr) << "the reminder row opens the reminders";
    ASSERT_TRUE(waitUntil([remindersScreen] { return !remindersScreen->tableController()->dataArray().empty(); }, 15000));
    // Checked while the reminders are still in front: the point has to go out through the reading
    // itself, not through the return to the list.
    EXPECT_FALSE(redPointShown()) << "nothing unread is left";
    // The suite shares one launch, so the pushed screen is taken away before another journey
    // starts.
    messages->navigationController()->popToRootViewControllerAnimated(false);
}

TEST_F(MessageJourney, AFriendsTextTopsTheListAndTheRowOrTheFriendsChatButtonOpensTheChat)
{
    ASSERT_NO_FATAL_FAILURE(signInSample());
    ASSERT_TRUE(openTab(kMessageTab));
    VZMessageRootVC *messages = messageCentre();
    ASSERT_NE(messages, nullptr);
    // Being logged in is not enough: the friend list must have been answered too before the peer
    // sends its text, and the friends page further down shows that list.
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
            // The emptiness test guards first(). Id and text are compared together, so an older
            // conversation with the same friend would not pass for the new message.
            const auto &rows = messages->recentChatList();
            return !rows.isEmpty() && rows.first()->chatId == "journeypeer" &&
                   rows.first()->detailInfo == "hello from the journey";
        },
        30000))
        << "the text moves its conversation to the top";
    // One text was sent, so the model counts one; the cell's badge is compared with the same
    // number below.
    EXPECT_EQ(messages->recentChatList().first()->unreadCount, 1u);
    ASSERT_NE(waitFor(QStringLiteral("hello from the journey")), nullptr) << "the summary";
    // The conversation is first in recentChatList() but follows the groups in the table: with two
    // groups, row 2. While it is missing, tableRowOf gives -1, which equals no size, so the wait
    // goes on.
    ASSERT_TRUE(waitUntil([messages] { return tableRowOf(messages, "journeypeer") == int(messages->dataArry().size()); }, 15000))
        << "below the group rows once sorted";
    VZMessageCell *cell = cellAt(messages, tableRowOf(messages, "journeypeer"));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->tipView()->infoString(), "1");
    EXPECT_FALSE(cell->tipView()->isHidden());

    tap(cell);
    ASSERT_NE(waitForScreen<MyChatViewController>(), nullptr) << "the row opens its chat";
    messages->navigationController()->popToRootViewControllerAnimated(false);
    // The chat must have left the front before the next tap looks for its text. The null check
    // matters because a null controller would also fail the cast and pass for a closed chat.
    ASSERT_TRUE(waitUntil([] { return topViewController() != nullptr && !dynamic_cast<MyChatViewController *>(topViewController()); }));

    ASSERT_TRUE(tapText(QStringLiteral("好友")));
    ASSERT_TRUE(waitUntil([messages] { return messages->selectedSegment() == VZMessageRootVC::Friends; }));
    ui::TableView *friends = messages->friendListTableView();
    // The layout belongs inside the condition: each poll builds cells from the friends received so
    // far, and row 0 has none until the first friend is there.
    ASSERT_TRUE(waitUntil(
        [friends] {
            friends->layoutIfNeeded();
            return friends->cellForRow(ui::IndexPath::forRow(0, 0)) != nullptr;
        },
        15000))
        << "the sample's friends are listed";
    auto *contact = dynamic_cast<MyContactCell *>(friends->cellForRow(ui::IndexPath::forRow(0, 0)));
    ASSERT_NE(contact, nullptr);
    // The tap goes to the button inside the cell, not to the row, as this is the second way into a
    // chat.
    tap(contact->operationBtn());
    MyChatViewController *chat = waitForScreen<MyChatViewController>();
    ASSERT_NE(chat, nullptr) << "聊天 opens the chat";
    // The chat opened from a friend must have been given its model, not just be in front.
    EXPECT_NE(chat->model, nullptr);
    messages->navigationController()->popToRootViewControllerAnimated(false);
}

} // namespace
