/*
 * Checks that a profile page loads the right user and that its two buttons push the right fans or
 * follows list. One helper pushes a page for an id and waits until the profile has filled it; the
 * other taps a button and hands back the list that comes on top. The first test takes another
 * user's page through both lists and reads the requests sent to the server, and the second expects
 * the own-list types for id 10001. After a list the tests pop back to the page before they tap
 * again.
 */
#include "UserCenterScreenFixture.h"

#include "usercenter/UserDetailInfoVC.h"
#include "usercenter/VZFansListVC.h"

#include "ui/controllers/NavigationController.h"
#include "ui/controls/Button.h"
#include "ui/testing/TouchInput.h"

namespace {

const QString kOtherUserInfo = QStringLiteral("user.getotheruserinfo");

} // namespace

class UserDetailInfoVCFansTest : public UserCenterScreenFixture {
protected:
    UserDetailInfoVC *openProfile(const QString &id)
    {
        auto user = std::make_shared<KXUser>();
        user->user_id = id;
        auto *page = new UserDetailInfoVC();
        page->setUser(user);
        push(page);
        // The user handed over carries only an id, so a nickname tells that the profile has
        // arrived. The result of the wait is dropped, so a page that never loaded comes back too.
        ui::test::runUntil([&] { return page->user() && !page->user()->nickname.isEmpty(); }, 10000);
        return page;
    }
    VZFansListVC *tapAndWaitForList(UserDetailInfoVC *page, ui::Button *button)
    {
        ui::test::tap(button);
        ui::test::runUntil([&] { return navigation->topViewController() != page; }, 5000);
        // Null when no list came on top in time, so callers assert on it before use.
        return dynamic_cast<VZFansListVC *>(navigation->topViewController());
    }
};

TEST_F(UserDetailInfoVCFansTest, AnotherUsersPageLoadsTheProfileAndOpensThatUsersFansAndFollows)
{
    UserDetailInfoVC *page = openProfile("10002");
    ASSERT_EQ(server().requestsFor(kOtherUserInfo).size(), 1);
    EXPECT_EQ(pageParam(kOtherUserInfo, 0, "touserid"), "10002");
    ASSERT_FALSE(page->user()->nickname.isEmpty()) << "the loaded profile";
    EXPECT_EQ(page->fansButton()->currentTitle(), "粉丝 " + page->user()->fans);
    EXPECT_EQ(page->attentionsButton()->currentTitle(), "关注 " + page->user()->attentions);

    struct Case {
        bool fans;
        int type;
        const char *event;
        const char *action;
    };
    for (const Case &c : {Case{true, VZFansListVC::OtherFans, "userInfo_fans", "user.getuserfans"},
                          Case{false, VZFansListVC::OtherAttentions, "userInfo_attentions", "user.getuserattentions"}}) {
        SCOPED_TRACE(c.event);
        // Events add up over both cases, so only those past this snapshot count: with 4 recorded
        // before, mid(4) must hold the event once.
        const QStringList before = recordedEvents();
        VZFansListVC *list = tapAndWaitForList(page, c.fans ? page->fansButton() : page->attentionsButton());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->fansListType(), c.type);
        EXPECT_EQ(list->title(), VZFansListVC::titleFor(c.type, page->user()->sex));
        EXPECT_EQ(recordedEvents().mid(before.size()).count(c.event), 1);
        ASSERT_TRUE(waitForPages(list, c.action, 1));
        EXPECT_EQ(pageParam(c.action, 0, "userid"), "10002");
        // Asked again while the list is on top, the page opens no second one.
        const size_t depth = navigation->viewControllers().size();
        page->openFansList(c.fans);
        EXPECT_EQ(navigation->viewControllers().size(), depth);
        // Without this pop the next wait would end at once, as the old list is already a top
        // screen other than the page.
        navigation->popToViewController(page, false);
        ui::test::runUntil([&] { return navigation->topViewController() == page; }, 5000);
    }
}

TEST_F(UserDetailInfoVCFansTest, TheSignedInUsersOwnPageOpensTheOwnLists)
{
    UserDetailInfoVC *page = openProfile("10001");
    VZFansListVC *fans = tapAndWaitForList(page, page->fansButton());
    ASSERT_NE(fans, nullptr);
    EXPECT_EQ(fans->fansListType(), VZFansListVC::MyFans);
    EXPECT_EQ(fans->title(), "我的粉丝");
    navigation->popToViewController(page, false);
    ui::test::runUntil([&] { return navigation->topViewController() == page; }, 5000);
    VZFansListVC *follows = tapAndWaitForList(page, page->attentionsButton());
    ASSERT_NE(follows, nullptr);
    EXPECT_EQ(follows->fansListType(), VZFansListVC::MyAttentions);
}
