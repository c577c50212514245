/*
 * Opens the profile page for a given user id against the development server and checks what it
 * sends and what it then shows. A test gets its page from open(), which returns once settle() has
 * seen the page's three request handles back at -1; the traffic is then read from the server's
 * record and the outcome from the page's views and its user record. The sample user 10001 is the
 * viewer unless a test logs out, so the follow and black list flags of the other ids are that
 * user's relations. The server's record, its prepared replies and the navigation stack are shared
 * by all steps of a test, so several tests reset the server or pop to the root between steps.
 */
#include "UserCenterScreenFixture.h"
#include "ProfileAlertChecks.h"

#include "usercenter/UserBasicInfoView.h"
#include "usercenter/UserDetailInfoVC.h"
#include "usercenter/UserGameBindInfoView.h"

#include "community/NewFeedListCell.h"
#include "community/model/NewFeedListData.h"
#include "core/BaseLabel.h"
#include "widgets/KXPopupMenu.h"
#include "widgets/KXPopupMenuItem.h"
#include "core/kxl3.h"

#include "foundation/Reachability.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/Button.h"
#include "ui/scroll/ScrollView.h"
#include "ui/table/TableView.h"
#include "ui/testing/TouchInput.h"

namespace {

// Server action names. Recorded requests, prepared replies and delays are all looked up by these
// strings, so a misspelt one would make an "is empty" check pass without testing anything.
const QString kOwnInfo = QStringLiteral("user.getuserinfo");
const QString kOtherInfo = QStringLiteral("user.getotheruserinfo");
const QString kUgc = QStringLiteral("user.getmyugc");
const QString kBinding = QStringLiteral("user.getgamebindinfo");
const QString kPosts = QStringLiteral("dynamic.userdynamiclist");
const QString kRegister = QStringLiteral("im.imregister");
const QString kLike = QStringLiteral("useraction.add");
const QString kFollow = QStringLiteral("user.setuserattention");
const QString kUnfollow = QStringLiteral("user.canceluserattention");
const QString kAddBlack = QStringLiteral("im.snsaddblacklist");

// Gives the post in a row of the list, or null when the index is past the end or the row holds
// something else. The rows are std::any, and any_cast matches the stored type exactly, so a post
// kept under its own pointer type and one kept under the base pointer type need separate attempts.
std::shared_ptr<NewFeedListData> postAt(KXModelTableViewController *list, size_t index)
{
    if (index >= list->dataArray().size())
        return nullptr;
    const std::any &item = list->dataArray()[index];
    // The pointer form of any_cast gives null on a mismatch where the reference form would throw,
    // so the next attempt can follow.
    if (const auto *post = std::any_cast<std::shared_ptr<NewFeedListData>>(&item))
        return *post;
    // A record stored as its base is taken out as the base first and then cast down; the cast
    // gives null if it is some other kind of content.
    if (const auto *record = std::any_cast<std::shared_ptr<KBaseContent>>(&item))
        return std::dynamic_pointer_cast<NewFeedListData>(*record);
    return nullptr;
}

} // namespace

class UserDetailInfoVCPageTest : public UserCenterScreenFixture {
protected:
    void TearDown() override
    {
        // Alerts go first, while the host still exists: the base TearDown detaches the root
        // controller and drops the host.
        profilealerts::dismissAll();
        UserCenterScreenFixture::TearDown();
    }
    // Pushes a page whose user record holds nothing but the id, so names and flags that a test
    // reads afterwards were filled in by the page's own requests. selfInfo is set independently of
    // the id, which lets a test open the same user both ways.
    UserDetailInfoVC *open(const QString &id, bool selfInfo = false)
    {
        auto user = std::make_shared<KXUser>();
        user->user_id = id;
        auto *page = new UserDetailInfoVC();
        // The user and the flag are set before the push, so the page has both by the time it
        // appears.
        page->setUser(user);
        page->setIsSelfInfo(selfInfo);
        push(page);
        settle(page);
        return page;
    }
    // Waits until the profile, role and posts requests have all ended, -1 meaning that none is
    // running. An idle page passes at once, so a caller that starts a new load must first wait for
    // the server to see the request. A timeout is reported but does not stop the test.
    static void settle(UserDetailInfoVC *page)
    {
        EXPECT_TRUE(ui::test::runUntil(
            [&] {
                return page->getUserInfoHandle() == -1 && page->getGameBindHandle() == -1 &&
                       page->getDataHandle() == -1;
            },
            10000));
        // The event loop runs a little longer, for work still queued when the last handle went
        // back to -1.
        ui::test::runFor(50);
    }
    static bool menuShown(UserDetailInfoVC *page)
    {
        return page->navigationItem()->rightBarButtonItems().size() > 0 && page->menuButton();
    }
};

// The own page asks for the own profile and the user's ugc; the other two cases ask for another
// user's profile and no ugc. The role request carries the id in userId for the own page and in
// otherUid otherwise.
TEST_F(UserDetailInfoVCPageTest, EachKindOfPageAsksTheServerForItsOwnProfile)
{
    // The role is asked for when this switch is on; without it the check for one binding request
    // would fail.
    setSwitches({{"f_verify_gameBind", "1"}});
    struct Case {
        const char *desc;
        QString id;
        bool loggedIn;
        QString profileAction;
        QString userId, otherUid;
        bool toolbar;
        bool menu;
    };
    // The first and last rows open the same id and differ in the login alone: 10001 counts as the
    // own page while 10001 is logged in, and as somebody else's when nobody is.
    const Case cases[] = {
        {"own page", "10001", true, kOwnInfo, "10001", "", false, false},
        {"another user", "10002", true, kOtherInfo, "", "10002", true, true},
        {"logged out, the sample's id", "10001", false, kOtherInfo, "", "10001", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        // A reset forgets the logins too.
        server().reset();
        // Each case starts logged out, and the last one stays that way.
        KXUser::clear();
        if (c.loggedIn)
            logInSample();
        UserDetailInfoVC *page = open(c.id);
        const QList<QJsonObject> profile = server().requestsFor(c.profileAction);
        // Fatal on purpose, because first() below needs a request in the list.
        ASSERT_EQ(profile.size(), 1);
        if (c.profileAction == kOtherInfo)
            EXPECT_EQ(paramsOf(profile.first()).value("touserid"), c.id);
        EXPECT_EQ(server().requestsFor(kUgc).size(), c.profileAction == kOwnInfo ? 1 : 0);
        const QList<QJsonObject> binding = server().requestsFor(kBinding);
        ASSERT_EQ(binding.size(), 1);
        EXPECT_EQ(paramsOf(binding.first()).value("userId"), c.userId);
        EXPECT_EQ(paramsOf(binding.first()).value("otherUid"), c.otherUid);
        // Further posts requests are tolerated here; the first one is the first page, which asks
        // with sort 0.
        ASSERT_GE(server().requestsFor(kPosts).size(), 1);
        EXPECT_EQ(paramsOf(server().requestsFor(kPosts).first()).value("userId"), c.id);
        EXPECT_EQ(paramsOf(server().requestsFor(kPosts).first()).value("sort"), "0");
        EXPECT_EQ(page->toolbar()->isHidden(), !c.toolbar);
        EXPECT_EQ(page->menuButton() != nullptr, c.menu);
        // The opener's record now carries the whole profile.
        EXPECT_FALSE(page->user()->nickname.isEmpty());
        EXPECT_EQ(page->basicInfoView()->userNameLabel()->text(), page->user()->nickname);
        // The next case opens its page on the bare root again.
        navigation->popToRootViewControllerAnimated(false);
        ui::test::runFor(0);
    }
}

TEST_F(UserDetailInfoVCPageTest, AUserUnknownToChatIsRegisteredOnce)
{
    open("10005");
    ASSERT_EQ(server().requestsFor(kRegister).size(), 1);
    EXPECT_EQ(paramsOf(server().requestsFor(kRegister).first()).value("user_id"), "10005");
    // Drops the record of the first page's registration, so the check below counts the second
    // page's requests alone.
    server().reset();
    open("10002");
    EXPECT_TRUE(server().requestsFor(kRegister).isEmpty()) << "10002 has a chat account";
}

TEST_F(UserDetailInfoVCPageTest, WithTheSwitchOffNoRoleIsAskedForAndTheHeaderKeepsItsHeight)
{
    setSwitches({});
    UserDetailInfoVC *page = open("10002");
    EXPECT_TRUE(server().requestsFor(kBinding).isEmpty());
    EXPECT_EQ(server().requestsFor(kPosts).size(), 1);
    EXPECT_EQ(page->gameBindView(), nullptr);
    // 250 is the lower edge of the basic info view and 44 is left for the posts bar under it: 294
    // without a card.
    EXPECT_DOUBLE_EQ(page->headerView()->frame().height(), 250 + 44);
    EXPECT_DOUBLE_EQ(page->basicInfoView()->frame().maxY(), 250);
}

// A card pushes the posts bar down by its own height and a gap of 10. With a card 100 high the bar
// would start at 250 + 100 + 10 = 360 and the header would end at 360 + 44 = 404.
TEST_F(UserDetailInfoVCPageTest, ABoundRoleShowsAsACardUnderThePictureAndTheHeaderGrowsByIt)
{
    setSwitches({{"f_verify_gameBind", "1"}});
    UserDetailInfoVC *unbound = open("10002");
    // The role is asked for here as well; the missing card comes from the answer, not from a
    // request left out.
    EXPECT_EQ(server().requestsFor(kBinding).size(), 1);
    EXPECT_EQ(unbound->gameBindView(), nullptr) << "nobody but 10001 has a role";
    EXPECT_FALSE(unbound->tableController()->dataArray().empty()) << "the posts still load";

    UserDetailInfoVC *bound = open("10001");
    ASSERT_NE(bound->gameBindView(), nullptr);
    const double card = bound->gameBindView()->frame().height();
    EXPECT_EQ(bound->gameBindView()->frame().origin, ui::Point(0, 250));
    // This height covers the bar and the card but not the gap of 10, which the header adds on top.
    EXPECT_DOUBLE_EQ(bound->dynamicGameBindHeight(), 44 + card);
    EXPECT_DOUBLE_EQ(bound->headerView()->frame().height(), 250 + 44 + card + 10);
    EXPECT_DOUBLE_EQ(bound->basicInfoView()->frame().maxY(), 250);
    ASSERT_NE(bound->dynamicNumberView(), nullptr);
    EXPECT_DOUBLE_EQ(bound->dynamicNumberView()->frame().y(), 250 + card + 10);
    // Its tap has nowhere to go yet.
    const size_t depth = navigation->viewControllers().size();
    bound->gotoBindInfoResultVC();
    EXPECT_EQ(navigation->viewControllers().size(), depth);
}

// The wording follows the selfInfo flag and not the id: 10012 is opened both ways while 10001 is
// logged in.
TEST_F(UserDetailInfoVCPageTest, AnEmptyListSaysWhoseItIs)
{
    struct Case {
        bool selfInfo;
        QString first, second;
    };
    for (const Case &c : {Case{true, "你还没有动态哦,", "快点去广场发动态吧!"}, Case{false, "ta还没有动态!", ""}}) {
        SCOPED_TRACE(c.selfInfo);
        UserDetailInfoVC *page = open("10012", c.selfInfo);
        ASSERT_NE(page->emptyView(), nullptr);
        EXPECT_FALSE(page->emptyView()->isHidden());
        // 250 + 44, the height of a header without a card, although the posts bar itself is not
        // created for an empty list.
        EXPECT_DOUBLE_EQ(page->emptyView()->frame().y(), 294);
        EXPECT_FALSE(page->emptyView()->isUserInteractionEnabled());
        EXPECT_EQ(page->placeHolderLable1()->text(), c.first);
        EXPECT_EQ(page->placeHolderLable2()->text(), c.second);
        EXPECT_EQ(page->dynamicNumberView(), nullptr) << "no posts bar";
        navigation->popToRootViewControllerAnimated(false);
        ui::test::runFor(0);
    }
}

// The number in the bar is the count of rows loaded so far: 20 after the first page and 40 after
// the second.
TEST_F(UserDetailInfoVCPageTest, TheBarCountsTheLoadedRowsPageByPage)
{
    setSwitches({});
    UserDetailInfoVC *page = open("10001");
    ASSERT_NE(page->dynamicNumberLabel(), nullptr);
    EXPECT_EQ(page->dynamicNumberLabel()->text(), "动态 (20)");
    EXPECT_DOUBLE_EQ(page->dynamicNumberView()->frame().y(), 250);
    page->tableController()->footerRefreshing();
    // The second request must have reached the server before settle(), which could otherwise find
    // the page still idle and return too early.
    ASSERT_TRUE(ui::test::runUntil([&] { return server().requestsFor(kPosts).size() >= 2; }, 10000));
    settle(page);
    // Row 19 is the last of the first 20. Its sort value is what the second request has to send,
    // so the next page continues where the first one ended.
    const auto last = postAt(page->tableController(), 19);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(pageParam(kPosts, 1, "sort"), last->sort);
    EXPECT_EQ(page->dynamicNumberLabel()->text(), "动态 (40)");
    EXPECT_EQ(page->tableController()->dataArray().size(), 40u);
}

TEST_F(UserDetailInfoVCPageTest, AFailedFirstPageShowsTheFailedStateWhoseTapRunsTheChainAgain)
{
    // Set before the page opens, so the very first posts request fails, while the profile request
    // before it is answered normally.
    server().setReply(kPosts, 500, "<html>busy</html>", "text/html");
    UserDetailInfoVC *page = open("10002");
    ASSERT_NE(page->failedButton(), nullptr);
    EXPECT_FALSE(page->failedButton()->isHidden());
    EXPECT_DOUBLE_EQ(page->failedButton()->frame().y(), 250);
    EXPECT_TRUE(page->toolbar()->isHidden());
    // The picture's frame is read directly below, so the button has to be laid out first.
    page->failedButton()->layoutIfNeeded();
    ui::ImageView *picture = page->failedButton()->imageView();
    ASSERT_NE(picture, nullptr);
    // The picture sits centred across the button and 100 above its middle: in a button 400 high
    // its centre is at 100.
    EXPECT_NEAR(picture->frame().midY(), page->failedButton()->bounds().height() / 2 - 100, 0.5);
    EXPECT_NEAR(picture->frame().midX(), page->failedButton()->bounds().width() / 2, 0.5);

    // Removes the prepared failure and the recorded requests, so the tap meets a working server
    // and the counts below belong to the retry alone.
    server().reset();
    ui::test::tap(page->failedButton());
    ASSERT_TRUE(ui::test::runUntil([&] { return server().requestsFor(kPosts).size() == 1; }, 10000));
    settle(page);
    EXPECT_EQ(server().requestsFor(kOtherInfo).size(), 1) << "the whole chain";
    EXPECT_FALSE(page->tableController()->dataArray().empty());
}

TEST_F(UserDetailInfoVCPageTest, TheTitleFadesInAsTheListScrollsUp)
{
    // With a bar of 64 the fade spans 250 - 64 = 186 points of scrolling. An offset of 93 is half
    // of that and gives 0.5, while 300 is past the end and stays at 1. At 0.14 of the way the
    // title is still hidden, but the share is not stretched after that point, or half way would
    // give about 0.42. Pulling the list down gives 0.
    const double bar = 64;
    struct Case {
        double y, alpha;
    };
    for (const Case &c : {Case{-1, 0}, Case{0, 0}, Case{0.14 * 186, 0}, Case{93, 0.5}, Case{300, 1}})
        EXPECT_DOUBLE_EQ(UserDetailInfoVC::titleAlphaForOffset(c.y, bar), c.alpha) << c.y;
    UserDetailInfoVC *page = open("10001");
    ASSERT_NE(page->titleBarImage(), nullptr);
    EXPECT_EQ(page->titleLabel()->text(), page->user()->nickname);
    page->tableController()->tableView()->setContentOffset(ui::Point(0, 93));
    ui::test::runFor(0);
    // The same formula with the height the bar really has on the page instead of 64.
    EXPECT_NEAR(page->titleBarImage()->alpha(), 93 / (250 - page->titleBarImage()->frame().height()), 1e-6);
}

TEST_F(UserDetailInfoVCPageTest, ALikeCountsAtOnceStaysOnFailureAndIsNotRepeatedWhileItRuns)
{
    UserDetailInfoVC *page = open("10001");
    auto *row = rowAt<NewFeedListCell>(page->tableController(), 0);
    ASSERT_NE(row, nullptr);
    const auto post = postAt(page->tableController(), 0);
    ASSERT_NE(post, nullptr);
    const qint64 before = post->good_count.toLongLong();
    // The delay keeps the first like running while the second is tried, and the failing reply then
    // shows whether the count is taken back. Starting from 7, the count goes to 8 at the first
    // call, stays 8 at the second and is still 8 after the failure.
    server().setDelay(kLike, 600);
    server().setReply(kLike, 500, "<html>busy</html>", "text/html");
    page->like(post, row);
    // Read before the event loop runs again, so the change cannot come from the reply.
    EXPECT_EQ(post->good_count, QString::number(before + 1)) << "at once";
    EXPECT_EQ(post->is_up, "1");
    page->like(post, row);
    EXPECT_EQ(post->good_count, QString::number(before + 1)) << "the second is ignored";
    // The running like is tracked on the row's cell and not on the page, so settle() would not
    // wait for it.
    ASSERT_TRUE(ui::test::runUntil([&] { return row->cellUpHandle() == -1; }, 10000));
    EXPECT_EQ(server().requestsFor(kLike).size(), 1);
    EXPECT_EQ(paramsOf(server().requestsFor(kLike).first()).value("target_id"), post->id);
    EXPECT_EQ(post->good_count, QString::number(before + 1)) << "kept after the failure";
}

TEST_F(UserDetailInfoVCPageTest, HeaderTapsRecordTheirEvents)
{
    UserDetailInfoVC *page = open("10002");
    ui::test::tap(page->basicInfoView()->fansNumBtn());
    ASSERT_TRUE(ui::test::runUntil([&] { return navigation->topViewController() != page; }, 5000));
    // The tap opened another screen; the second button is on the profile, so that has to be on top
    // again.
    navigation->popToViewController(page, false);
    ui::test::runFor(0);
    ui::test::tap(page->basicInfoView()->attentedNumBtn());
    ASSERT_TRUE(ui::test::runUntil([&] { return navigation->topViewController() != page; }, 5000));
    // Read once after both taps: a count of 1 for each event shows that neither tap recorded the
    // other's event or its own twice.
    const QStringList events = recordedEvents();
    EXPECT_EQ(events.count("userInfo_fans"), 1);
    EXPECT_EQ(events.count("userInfo_attentions"), 1);
}

// ---- follow, black list, chat -------------------------------------------------------------

TEST_F(UserDetailInfoVCPageTest, TheToolbarAndMenuFollowTheFlags)
{
    UserDetailInfoVC *page = open("10006");
    const double width = page->toolbar()->bounds().width();
    struct Case {
        bool follows, black;
        double chatWidth;
        QString blackTitle;
    };
    // The flags are set directly, without a request. Not following leaves three buttons that share
    // the width, 125 each on a bar of 375; following hides the other two and gives the chat button
    // all 375. The black list title is kept up to date even while its button is hidden.
    for (const Case &c : {Case{false, false, width / 3, "拉黑"}, Case{true, false, width, "拉黑"},
                          Case{false, true, width / 3, "取消拉黑"}, Case{true, true, width, "取消拉黑"}}) {
        SCOPED_TRACE(QString("F %1 B %2").arg(c.follows).arg(c.black).toStdString());
        page->setAttention(c.follows);
        page->setBlack(c.black);
        EXPECT_NEAR(page->chatButton()->frame().width(), c.chatWidth, 0.5);
        EXPECT_EQ(page->attentionBtn()->isHidden(), c.follows);
        EXPECT_EQ(page->blackBtn()->isHidden(), c.follows);
        EXPECT_EQ(page->blackBtn()->title(ui::ControlStateNormal), c.blackTitle);
        EXPECT_EQ(page->chatButton()->currentTitle(), "对话");
    }
    struct Sex {
        QString sex, title;
    };
    page->setAttention(false);
    // 1 and 3 share one pronoun and 2 has its own; an empty or unknown value falls back to the
    // neutral form.
    for (const Sex &s : {Sex{"", "关注ta"}, Sex{"1", "关注他"}, Sex{"3", "关注他"}, Sex{"2", "关注她"}, Sex{"x", "关注ta"}}) {
        page->user()->sex = s.sex;
        // The title is worked out when the follow flag is set, so the call is repeated after each
        // change of sex, although the flag stays the same.
        page->setAttention(false);
        EXPECT_EQ(page->attentionBtn()->title(ui::ControlStateNormal), s.title) << s.sex.toStdString();
    }
}

TEST_F(UserDetailInfoVCPageTest, FollowingSucceedsAndTheToolbarWaitsForTheRequest)
{
    UserDetailInfoVC *page = open("10006");
    ASSERT_FALSE(page->isAttention());
    // Holds the reply back, so the locked toolbar and menu button can be seen while the request
    // runs.
    server().setDelay(kFollow, 500);
    page->attentendUser();
    EXPECT_FALSE(page->toolbar()->isUserInteractionEnabled());
    EXPECT_FALSE(page->menuButton()->isEnabled());
    // The toast comes with the delayed reply, so the checks of the flag, the record and the
    // unlocked controls have to come after it.
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Success, "关注成功"));
    EXPECT_EQ(paramsOf(server().requestsFor(kFollow).first()).value("touserid"), "10006");
    EXPECT_TRUE(page->isAttention());
    EXPECT_EQ(page->user()->attented_user, "1");
    EXPECT_TRUE(page->toolbar()->isUserInteractionEnabled());
    EXPECT_TRUE(page->menuButton()->isEnabled());
}

TEST_F(UserDetailInfoVCPageTest, FollowFailuresNameTheCause)
{
    UserDetailInfoVC *page = open("10006");
    server().setReply(kFollow, 500, "<html>busy</html>", "text/html");
    page->attentendUser();
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Error, "关注失败"));
    EXPECT_FALSE(page->isAttention());
    // The failing reply is still prepared, so the different text shows that the missing network is
    // reported ahead of the server's failure.
    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::NotReachable);
    page->attentendUser();
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Error, "网络已断开，请连接后重试"));
    // The status is forced on a shared object and would otherwise stay unreachable for the tests
    // that follow.
    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::WiFi);
    EXPECT_TRUE(page->toolbar()->isUserInteractionEnabled());
}

// The same call follows or unfollows depending on the current flag. For 10002, a friend, it asks
// before unfollowing; for 10012, followed one way, it sends the request straight away.
TEST_F(UserDetailInfoVCPageTest, UnfollowingAFriendAsksFirstAOneWayFollowDoesNot)
{
    UserDetailInfoVC *friendPage = open("10002");
    ASSERT_TRUE(friendPage->isAttention());
    friendPage->attentendUser();
    ASSERT_TRUE(profilealerts::answerOwnAlert(host.get(), UserDetailInfoVC::UnfollowFriendText, "暂不取消"));
    // Gives a request sent by mistake time to arrive before the check that there is none.
    ui::test::runFor(200);
    EXPECT_TRUE(server().requestsFor(kUnfollow).isEmpty());
    friendPage->attentendUser();
    ASSERT_TRUE(profilealerts::answerOwnAlert(host.get(), UserDetailInfoVC::UnfollowFriendText, "取消关注"));
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Success, "取消关注成功"));
    EXPECT_FALSE(friendPage->isAttention());

    UserDetailInfoVC *oneWay = open("10012");
    ASSERT_TRUE(oneWay->isAttention());
    oneWay->attentendUser();
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Success, "取消关注成功"));
    // One from each page; the declined question added none.
    EXPECT_EQ(server().requestsFor(kUnfollow).size(), 2);
}

TEST_F(UserDetailInfoVCPageTest, ABlackListedUserCannotBeFollowedOrChattedWith)
{
    UserDetailInfoVC *page = open("10004");
    ASSERT_TRUE(page->isBlack());
    page->attentendUser();
    EXPECT_NE(profilealerts::systemAlert(UserDetailInfoVC::BlackFollowText), nullptr);
    ui::test::runFor(100);
    EXPECT_TRUE(server().requestsFor(kFollow).isEmpty());
    // The follow attempt's alert is closed first, so an alert found after the chat attempt was
    // raised by that attempt.
    for (ui::AlertView *alert : ui::AlertView::visibleAlerts())
        alert->dismissWithClickedButtonIndex(0, false);
    const size_t depth = navigation->viewControllers().size();
    page->chatAction();
    EXPECT_FALSE(ui::AlertView::visibleAlerts().empty());
    EXPECT_EQ(navigation->viewControllers().size(), depth) << "no chat opened";
}

TEST_F(UserDetailInfoVCPageTest, BlackListingAsksClearsTheFollowAndLeavesTheUsersScreens)
{
    UserDetailInfoVC *page = open("10012");
    ASSERT_TRUE(page->isAttention());
    ASSERT_FALSE(page->isBlack());
    ui::ViewController *below = navigation->viewControllers().front();
    // Keeps the record alive by itself: the page leaves the stack after the success, and the flags
    // are read from the record and not from the page.
    const std::shared_ptr<KXUser> user = page->user();
    page->blackUser();
    ASSERT_TRUE(profilealerts::answerSystemAlert(UserDetailInfoVC::BlackAskText, "确定"));
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Success, "拉黑成功"));
    ASSERT_EQ(server().requestsFor(kAddBlack).size(), 1);
    EXPECT_EQ(user->is_black, "1");
    EXPECT_EQ(user->attented_user, "0") << "the follow is cleared";
    ASSERT_TRUE(ui::test::runUntil([&] { return navigation->topViewController() == below; }, 5000));
}

TEST_F(UserDetailInfoVCPageTest, LoggedOutActionsAskForALoginAndSendNothing)
{
    // Logs out before the page opens, so the page is built for a viewer without a login.
    KXUser::clear();
    UserDetailInfoVC *page = open("10006");
    EXPECT_TRUE(page->menuButton() != nullptr) << "every page has the menu when nobody is logged in";
    page->attentendUser();
    // The login is presented over the navigation controller and not pushed, so the stack would not
    // show it.
    ASSERT_TRUE(ui::test::runUntil([&] { return navigation->presentedViewController() != nullptr; }, 5000))
        << "the login";
    EXPECT_TRUE(server().requestsFor(kFollow).isEmpty());
}

TEST_F(UserDetailInfoVCPageTest, ThePageInBothThemes)
{
    setSwitches({});
    UserDetailInfoVC *page = open("10002");
    ASSERT_NE(page->dynamicNumberView(), nullptr);
    shotsInBothThemes("profile-page");
    for (bool night : {false, true}) {
        SCOPED_TRACE(night);
        theme->switchToTheme(night ? KXThemeTypeNight : KXThemeTypeDay);
        ui::test::runFor(0);
        // A separate picture at four times the size, in which the sampled point is scaled as well:
        // window point (365, 270) is read at pixel (1460, 1080). The colour may differ from the
        // theme's by up to 12.
        const QImage fine = ui::test::renderHost(host.get(), FineScale);
        ui::View *bar = page->dynamicNumberView();
        EXPECT_TRUE(near(fineColorAt(fine, bar, ui::Point(bar->bounds().width() - 10, 20)), keyOnScreen("B2", night), 12))
            << "the posts bar";
    }
    // The loop ends in the night theme, while the fixture's screens expect the day theme.
    theme->switchToTheme(KXThemeTypeDay);
}

// Black listing removes every profile down to the lowest one in the stack, not just the page on
// top. In the last case the stack is root, plain screen, 10006 and 10012, at indexes 0 to 3; both
// profiles go and index 1 is left on top.
TEST_F(UserDetailInfoVCPageTest, BlackListingPopsBelowTheLowestProfile)
{
    struct Case {
        const char *desc;
        int plainBelow;     // plain screens between the root and the first profile
        bool secondProfile; // another profile above the first
        int landsAt;        // index of the screen left on top
    };
    for (const Case &c : {Case{"profile on the root", 0, false, 0}, Case{"a list below", 1, false, 1},
                          Case{"a profile below the profile", 1, true, 1}}) {
        SCOPED_TRACE(c.desc);
        // The case before black listed 10012, so the server starts over, and the sample user has
        // to log in again after that.
        server().reset();
        KXUser::clear();
        logInSample();
        for (int i = 0; i < c.plainBelow; ++i)
            push(new ui::ViewController());
        if (c.secondProfile)
            open("10006");
        UserDetailInfoVC *page = open("10012");
        // A copy taken before the pop. Screens above landsAt may be gone later, so the wait looks
        // at the one entry that stays on the stack.
        const std::vector<ui::ViewController *> stack = navigation->viewControllers();
        page->blackUser();
        ASSERT_TRUE(profilealerts::answerSystemAlert(UserDetailInfoVC::BlackAskText, "确定"));
        ASSERT_TRUE(ui::test::runUntil([&] { return navigation->topViewController() == stack[c.landsAt]; }, 5000));
        navigation->popToRootViewControllerAnimated(false);
        ui::test::runFor(100);
    }
}

TEST_F(UserDetailInfoVCPageTest, TheMenuOffersTheFollowAndBlackListActionsAsTheFlagsStand)
{
    UserDetailInfoVC *page = open("10002");
    ASSERT_NE(page->menuButton(), nullptr);
    page->showMenu();
    EXPECT_FALSE(page->menuButton()->isEnabled()) << "while the menu is open";
    // The open menu is looked for by type in the whole host, so the test does not depend on which
    // view it was added to.
    auto *menu = dynamic_cast<KXPopupMenu *>(ui::test::findViewInHost(host.get(), [](ui::View *v) {
        return dynamic_cast<KXPopupMenu *>(v) != nullptr;
    }));
    ASSERT_NE(menu, nullptr);
    // Fatal on purpose, as both entries are read by index below.
    ASSERT_EQ(menu->dataArray().size(), 2);
    EXPECT_EQ(menu->dataArray().at(0)->title, "取消关注") << "10001 follows 10002";
    EXPECT_EQ(menu->dataArray().at(1)->title, "拉黑");
    EXPECT_TRUE(recordedEvents().contains("topic_more"));
    menu->dismiss();
    // Gives the menu time to close before TearDown drops the host.
    ui::test::runFor(300);
}

TEST_F(UserDetailInfoVCPageTest, FromAChatTheChatButtonGoesBack)
{
    // A plain screen takes the chat's place in the stack; the chat button has to return to it
    // instead of opening another chat.
    auto *below = push(new ui::ViewController());
    auto user = std::make_shared<KXUser>();
    user->user_id = "10002";
    auto *page = new UserDetailInfoVC();
    page->setUser(user);
    // open() has no parameter for this flag, and it must be set before the push, so the page is
    // built by hand here.
    page->setIsFromChatVC(true);
    push(page);
    settle(page);
    ui::test::tap(page->chatButton());
    ASSERT_TRUE(ui::test::runUntil([&] { return navigation->topViewController() == below; }, 5000));
}
