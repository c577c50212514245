// A chat reached as a user reaches it: signed in from the 我 tab's header,
// the header's follows, a followed user's row, that user's profile and its
// "对话" button. The chat client is the one the application starts on its
// own once the user has signed in.
#include "journeys/JourneyFixture.h"

#include "../im/ChatPeer.h"

#include "account/KXLoginVC.h"
#include "account/KXUser.h"
#include "core/KXAppEngine.h"
#include "core/KXModelTableViewController.h"
#include "core/YJTabBarViewController.h"
#include "im/GlobalData.h"
#include "im/MyChatToolBarView.h"
#include "im/MyChatViewController.h"
#include "im/MyMsgTextModel.h"
#include "usercenter/UserDetailInfoVC.h"
#include "usercenter/UserLoginInfoCell.h"
#include "usercenter/UserRootVC.h"
#include "usercenter/VZFansListVC.h"

#include "core/BaseLabel.h"
#include "im/Manager.h"
#include "support/Prosody.h"
#include "ui/controls/Button.h"
#include "ui/controls/GrowingTextView.h"
#include "ui/table/TableView.h"
#include "ui/table/TableViewCell.h"

#include <algorithm>

namespace {

// Counted from zero, so this is the fifth tab.
constexpr size_t kChatJourneyMeTab = 4;
// The development server's sample account, chat id 10001.
const QString kChatJourneyName = QStringLiteral("sample");
const QString kChatJourneyPassword = QStringLiteral("kx123456");
// The peer addresses its message to this id, and the followed user must have a different one.
const QString kChatJourneySampleChatId = QStringLiteral("10001");
const QString kChatJourneyPeerText = QStringLiteral("晚上一起开黑？");

class ChatJourney : public JourneyFixture {
public:
    // A failed assertion returns at once, so the application is not launched without a chat
    // server.
    static void SetUpTestSuite()
    {
        // The launch reads where the chat server is: it runs first.
        ASSERT_TRUE(testsupport::Prosody::shared().isRunning());
        JourneyFixture::SetUpTestSuite();
    }

protected:
    // Signs the user out before the base teardown, so that the account does not carry over into
    // the next test.
    void TearDown() override
    {
        KXUser::clear();
        JourneyFixture::TearDown();
    }

    // Null if the tab bar or the tab is of another type. The tab bar must have at least five
    // screens, as the index is not checked here.
    static UserRootVC *meTab()
    {
        auto *tabs = dynamic_cast<YJTabBarViewController *>(KXAppEngine::shareEngine().tabBarController());
        return tabs ? dynamic_cast<UserRootVC *>(tabs->viewControllers().at(kChatJourneyMeTab)) : nullptr;
    }
    // Being logged in is not enough: the friend list and the block list must both have been
    // answered, which their values above zero show. Until then the chat is still starting.
    static bool chatSignedIn()
    {
        const GlobalData &s = GlobalData::shareInstance();
        return s.isLogined() && s.lastFriendListResp() > 0 && s.lastBlackListResp() > 0;
    }
    // Rows of other kinds fail the cast and are skipped. Only incoming messages count, so the same
    // text sent by the sample user would not match.
    static bool showsPeerText(const MyChatViewController *chat)
    {
        return std::any_of(chat->dataSource().cbegin(), chat->dataSource().cend(), [](const auto &row) {
            const auto text = std::dynamic_pointer_cast<MyMsgTextModel>(row);
            return text && text->inMsg && text->textMsg == kChatJourneyPeerText;
        });
    }
    // The table is laid out first, so that a row which has just arrived has a cell. Null means no
    // row yet, which lets the caller poll.
    static ui::TableViewCell *firstRow(VZFansListVC *list)
    {
        ui::TableView *table = list->fansTableView()->tableView();
        table->layoutIfNeeded();
        return table->numberOfRows(0) > 0 ? table->cellForRow(ui::IndexPath::forRow(0, 0)) : nullptr;
    }
};

TEST_F(ChatJourney, FromTheFollowsOfTheMeTabThroughAProfileToAChatWithThatUser)
{
    ASSERT_TRUE(openTab(kChatJourneyMeTab));
    UserRootVC *me = meTab();
    ASSERT_NE(me, nullptr);
    // The header cell is fetched anew on each try, as the table may create or replace it, and it
    // must be in a window before it can be tapped.
    ASSERT_TRUE(waitUntil([me] { return me->headerCell() && me->headerCell()->window(); }, 10000));
    tap(me->headerCell());
    KXLoginVC *login = waitForScreen<KXLoginVC>();
    ASSERT_NE(login, nullptr) << "signed out, the header asks for a login";
    ASSERT_NO_FATAL_FAILURE(logInOn(login, kChatJourneyName, kChatJourneyPassword));
    // Both are needed: the account can be signed in while the login screen still covers the tab,
    // and the next tap would land on that screen.
    ASSERT_TRUE(waitUntil([] { return KXUser::isLogin() && !dynamic_cast<KXLoginVC *>(topViewController()); }, 15000));
    // Chat signs in by itself after the account does, over its own connection, so it gets a longer
    // wait.
    ASSERT_TRUE(waitUntil([] { return chatSignedIn(); }, 30000)) << "signing in signs the user in to chat";

    // After the login the header has to switch to its signed-in part, which holds the follows
    // button; tapping earlier would miss it.
    ASSERT_TRUE(waitUntil(
        [me] { return me->headerCell() && !me->headerCell()->loginBgView()->isHidden() && me->headerCell()->window(); },
        10000));
    tap(me->headerCell()->attentionsButton());
    auto *follows = waitForScreen<VZFansListVC>();
    ASSERT_NE(follows, nullptr);
    // The list opens empty and is filled by a request, so the first row is polled for.
    ASSERT_TRUE(waitUntil([follows] { return firstRow(follows) != nullptr; }, 15000))
        << "the sample user follows someone";
    tap(firstRow(follows));

    auto *profile = waitForScreen<UserDetailInfoVC>();
    ASSERT_NE(profile, nullptr) << "the row opens the user's profile";
    ASSERT_TRUE(profile->user());
    // A copy, as the id is needed after the profile has been left: for the peer's login, the
    // conversation and the chat's own id.
    const QString peerId = profile->user()->user_id;
    ASSERT_FALSE(peerId.isEmpty());
    // The peer signs in to chat under this id and writes to the sample user, so the two must not
    // be the same.
    ASSERT_NE(peerId, kChatJourneySampleChatId);
    // The profile as the server has it, before the chat opens.
    ASSERT_TRUE(waitUntil(
        [profile] {
            // The user is read again on each try, since loading may replace the object. The label
            // has to show the id as well, which proves that the page was filled and not just the
            // model.
            const std::shared_ptr<KXUser> &user = profile->user();
            return !user->nickname.isEmpty() && profile->userIdLabel()->text().contains(user->user_id);
        },
        15000));
    // Read only after the wait, when the nickname is filled in; the chat's title must equal it.
    const QString nickname = profile->user()->nickname;

    // The followed user writes first, so the chat has a history to show.
    imtest::ChatPeer peer(peerId);
    ASSERT_TRUE(peer.logIn());
    ASSERT_TRUE(peer.sendText(kChatJourneySampleChatId, kChatJourneyPeerText));
    // Seen from the sample user's side, the conversation is named by the peer's id. A last message
    // in it means that the text has arrived, so the chat cannot open before there is history.
    const im::Conversation conversation = im::Manager::shared().getConversation(im::ConversationType::C2C, peerId);
    ASSERT_TRUE(waitUntil([&] { return !conversation.getLastMsgs(1).isEmpty(); }, 30000)) << "the sample user got it";

    ASSERT_TRUE(tapText(UserDetailInfoVC::ChatTitle));
    auto *chat = waitForScreen<MyChatViewController>();
    ASSERT_NE(chat, nullptr) << "对话 opens the chat";
    // The page count reaches one when the first page of history has been loaded; the rows are
    // examined only then.
    ASSERT_TRUE(waitUntil([chat] { return chat->page() >= 1; }, 20000)) << "its history came";
    EXPECT_EQ(chat->chatId, peerId);
    EXPECT_EQ(chat->title(), nickname);
    EXPECT_TRUE(showsPeerText(chat)) << "the history holds what the peer wrote";
    // The check before looks at the chat's data, this one at the screen: a message could be held
    // without a row showing it.
    EXPECT_NE(waitFor(kChatJourneyPeerText, 10000), nullptr) << "and shows it in a row";

    MyChatToolBarView *bar = chat->toolbar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->window()) << "the input bar is on screen";
    EXPECT_EQ(bar->frame().height(), MyChatViewController::ToolBarHeight);
    // The bar's top plus its height must equal the view's height: in a view 700 high, a bar of 50
    // would have to start at 650.
    EXPECT_DOUBLE_EQ(bar->frame().y() + bar->frame().height(), chat->view()->bounds().height())
        << "on the bottom edge";
    EXPECT_TRUE(bar->inputTextView()->window());
}

} // namespace
