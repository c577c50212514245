// The 消息 tab as the running application shows it: the fourth tab makes the
// message centre by its registered name, which asks for the chat login each
// time it shows and switches between its conversations and its friends. The
// rows themselves are driven against the chat server by the chat tests and
// the message journey (tests/journeys).
#include "StartupFixture.h"
#include "../account/SampleLogin.h"

#include "im/FriendshipManager.h"
#include "im/GlobalData.h"
#include "im/KXIMManager.h"
#include "im/Manager.h"
#include "im/MyChatCell.h"
#include "im/MyChatModel.h"
#include "im/MyChatViewController.h"
#include "im/MyContactCell.h"
#include "push/VZMessageRootVC.h"

#include "account/KXAccountRequests.h"
#include "account/KXUser.h"
#include "core/BaseLabel.h"
#include "core/YJTabBarButton.h"
#include "network/KXResponse.h"

#include "foundation/Error.h"
#include "ui/controls/Button.h"
#include "ui/table/TableView.h"
#include "ui/testing/TouchInput.h"

namespace {

// Zero-based place of the tab among the tab buttons, also compared with the selected index.
constexpr int kMessageTab = 3;

// Besides the user, these tests share process-wide chat state, which is dropped both before and
// after each test so that no login carries over.
class MessageTabTest : public StartupFixture {
protected:
    void SetUp() override
    {
        StartupFixture::SetUp();
        // A window left on another test's host gets no touches from this one, so it is deleted and
        // the launch makes its own.
        if (KXThemeWindow *stale = KXThemeWindow::shareInstance(); stale->host() != &host)
            delete stale;
        KXUser::clear();
        // What AppDelegate::initialize registers for the tab, and the chat
        // login's manager, which signs in to chat at launch.
        VZMessageRootVC::registerByName();
        // Comes before the launch: a login state left over would satisfy the test's wait for a
        // login attempt at once.
        forgetChatState();
        KXAppEngine::registerManager(std::make_shared<KXIMManager>());
    }
    void TearDown() override
    {
        // Pushed screens are taken down first, while the user and the chat state they were opened
        // with still exist.
        navigation()->popToRootViewControllerAnimated(false);
        KXUser::clear();
        StartupFixture::TearDown();
        forgetChatState();
    }
    static void forgetChatState()
    {
        // The logout is not waited for; the two shared objects holding the login state and the
        // friends are dropped right after it.
        im::Manager::shared().logout({}, {});
        GlobalData::removeInstance();
        FriendshipManager::resetSharedInstance();
    }
    static void signInSample() { testsupport::logInSample(); }
    // Launches and brings the message centre up. It returns null when there is no tab bar or the
    // tab holds another screen, and callers assert on that.
    VZMessageRootVC *openMessageTab()
    {
        delegate.applicationDidFinishLaunchingWithOptions(application(), {});
        EXPECT_NE(tabBar(), nullptr);
        if (!tabBar() || !tabBar()->tableBar())
            return nullptr;
        // The screen is taken from the button's own controller, so the button tapped below and the
        // screen returned belong together.
        YJTabBarButton *tab = tabBar()->tableBar()->tabBarItems().at(kMessageTab);
        auto *messages = dynamic_cast<VZMessageRootVC *>(tab->viewController());
        EXPECT_NE(messages, nullptr) << "the 消息 entry makes the message centre";
        EXPECT_TRUE(ui::test::runUntil([this, tab] { return windowRoot() == navigation() && tab->window(); }, 15000));
        ui::test::tap(tab);
        EXPECT_TRUE(ui::test::runUntil([] { return tabBar()->selectedIndex() == kMessageTab; }, 15000));
        EXPECT_TRUE(ui::test::runUntil([messages] { return messages && messages->isViewLoaded(); }, 15000));
        return messages;
    }
    template <class Screen>
    static Screen *waitForTop()
    {
        ui::test::runUntil([] { return dynamic_cast<Screen *>(navigation()->topViewController()) != nullptr; }, 15000);
        return dynamic_cast<Screen *>(navigation()->topViewController());
    }
};

} // namespace

TEST_F(MessageTabTest, TheTabAsksForTheChatLoginWhenShownAndSwitchesToTheFriendsWithTheirEmptyState)
{
    // Signed in before the launch, so that the chat login at start already has a user to ask for.
    ASSERT_NO_FATAL_FAILURE(signInSample());
    VZMessageRootVC *messages = openMessageTab();
    ASSERT_NE(messages, nullptr);
    ASSERT_TRUE(ui::test::runUntil([] { return requestsOf("im.getimsig") >= 1; }, 15000))
        << "the launch and the shown tab ask for the chat identity";
    // Waits only for the state to leave 0, whether the chat login worked or not; the steps below
    // allow for both.
    ASSERT_TRUE(ui::test::runUntil([] { return GlobalData::shareInstance().loginState() != 0; }, 15000));
    EXPECT_EQ(messages->title(), "消息");
    EXPECT_EQ(messages->segmentButton(VZMessageRootVC::Messages)->title(ui::ControlStateNormal), "消息");
    EXPECT_EQ(messages->segmentButton(VZMessageRootVC::Friends)->title(ui::ControlStateNormal), "好友");
    EXPECT_FALSE(messages->chatTable()->isHidden());
    EXPECT_TRUE(messages->friendListTableView()->isHidden());

    // Shown again after a failed attempt, the tab asks again.
    ASSERT_TRUE(ui::test::runUntil([] { return GlobalData::shareInstance().loginState() != 0; }, 15000));
    // Taken before the tab is left, since showing it again may start another attempt and change
    // the answer.
    const bool failed = !GlobalData::shareInstance().isLogined();
    // The count so far is the baseline: after 2 requests only a third one proves that the tab
    // asked again.
    const int asked = requestsOf("im.getimsig");
    // Going to the first tab and back makes the message centre appear a second time.
    ui::test::tap(tabBar()->tableBar()->tabBarItems().at(0));
    ASSERT_TRUE(ui::test::runUntil([] { return tabBar()->selectedIndex() == 0; }, 15000));
    ui::test::tap(tabBar()->tableBar()->tabBarItems().at(kMessageTab));
    ASSERT_TRUE(ui::test::runUntil([] { return tabBar()->selectedIndex() == kMessageTab; }, 15000));
    // After a successful login nothing is claimed about further requests.
    if (failed)
        EXPECT_TRUE(ui::test::runUntil([asked] { return requestsOf("im.getimsig") > asked; }, 15000));

    ui::test::tap(messages->segmentButton(VZMessageRootVC::Friends));
    ASSERT_EQ(messages->selectedSegment(), VZMessageRootVC::Friends);
    EXPECT_TRUE(messages->chatTable()->isHidden());
    EXPECT_FALSE(messages->friendListTableView()->isHidden());
    ui::View *empty = messages->friendListTableView()->viewWithTag(VZMessageRootVC::FriendEmptyTag);
    ASSERT_NE(empty, nullptr);
    // The empty view must be hidden exactly when there are friends, so the check holds with or
    // without a filled list.
    EXPECT_EQ(empty->isHidden(), !GlobalData::shareInstance().friendList().isEmpty());
    // Switching back must restore both tables, not merely show the conversations over the friends.
    ui::test::tap(messages->segmentButton(VZMessageRootVC::Messages));
    EXPECT_FALSE(messages->chatTable()->isHidden());
    EXPECT_TRUE(messages->friendListTableView()->isHidden());
}
