// A profile as users reach it: in the running application a tap on a
// comment's avatar opens that author's full profile page by its registered
// name, which loads the profile and the author's posts.
#include "CommunityTabFixture.h"

#include "comment/FeedTopicCommendCell.h"
#include "comment/KXCommentsListVC.h"
#include "news/model/NewsHotCommentModelData.h"
#include "core/BZInteractiveNavigationController.h"
#include "core/KXModelTableViewController.h"
#include "usercenter/UserBasicInfoView.h"
#include "usercenter/UserDetailInfoVC.h"

#include "ui/table/TableView.h"
#include "ui/testing/TouchInput.h"

namespace {

class ProfileFromCommentTest : public CommunityTabFixture {
protected:
    ProfileFromCommentTest() : CommunityTabFixture("profile-test") {}
};

TEST_F(ProfileFromCommentTest, ACommentAvatarOpensTheAuthorsFullPage)
{
    delegate.applicationDidFinishLaunchingWithOptions(application(), {});
    ASSERT_TRUE(ui::test::runUntil([this] { return windowRoot() == navigation(); }, 15000));
    auto *comments = new KXCommentsListVC(QStringLiteral("1001"), 0);
    navigation()->pushViewController(comments, false);
    ASSERT_TRUE(ui::test::runUntil([comments] { return !comments->dataArray().isEmpty(); }, 30000));
    comments->tableView()->layoutIfNeeded();
    auto *cell = dynamic_cast<FeedTopicCommendCell *>(comments->tableView()->cellForRow(ui::IndexPath::forRow(0, 0)));
    ASSERT_NE(cell, nullptr);
    const QString author = comments->dataArray().first()->user_id;

    ui::test::tap(cell->headBtn());
    UserDetailInfoVC *profile = nullptr;
    ASSERT_TRUE(ui::test::runUntil(
        [&] { return (profile = dynamic_cast<UserDetailInfoVC *>(navigation()->topViewController())) != nullptr; },
        15000));
    ASSERT_TRUE(ui::test::runUntil(
        [&] { return !server().requestsFor("user.getotheruserinfo").isEmpty() && profile->getUserInfoHandle() == -1; },
        30000));
    EXPECT_EQ(profile->user()->user_id, author);
    EXPECT_EQ(server().requestsFor("user.getotheruserinfo").last().value("params").toObject().value("touserid").toString(),
              author);
    // The whole page, not a stand-in: header, profile, posts list. The
    // comment samples' authors have no account, so the page offers a reload.
    EXPECT_NE(profile->headerView(), nullptr);
    EXPECT_NE(profile->basicInfoView(), nullptr);
    EXPECT_NE(profile->tableController(), nullptr);
    EXPECT_NE(profile->failedButton(), nullptr);
}

} // namespace
