// The live room's frame on the development server: titles cut at eleven
// characters, the offline anchor, the follow button signed out (a login
// first) and signed in, unfollowing ending the reminder, a busy follow
// ignoring a second tap while the reminder still goes, a first failed
// detail leaving the retry button, and the screen opened by its name.
#include "LiveDetailFixture.h"

#include "match/KXLiveFocesData.h"
#include "match/TNBLiveRoomData.h"

#include "account/KXLoginVC.h"
#include "core/KXAppEngine.h"
#include "core/KXNamedScreen.h"
#include "core/kxcolor.h"
#include "core/kxl3.h"

#include "ui/controllers/NavigationController.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"

using namespace livetest;

namespace {

// Like the player's suite, this adds nothing to the shared fixture and serves only as a name for
// the group.
class KXLiveDetailVCTest : public LiveDetailFixture {};

} // namespace

TEST_F(KXLiveDetailVCTest, TitlesOfElevenCharactersOrMoreShowSevenAndDots)
{
    // The first title has ten characters and stays whole. The second has eleven, so the bar shows
    // its first seven and three dots, while the full-screen label keeps all eleven.
    const struct {
        QString room;
        QString title;
        QString full;
    } cases[] = {{"9001", "春季赛总决赛精彩直播", "春季赛总决赛精彩直播"},
                 {"9006", "今晚八点上分冲...", "今晚八点上分冲王者段位"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.room.toStdString());
        KXLiveDetailVC *page = open(c.room);
        ASSERT_TRUE(page->data());
        EXPECT_EQ(page->title(), c.title);
        EXPECT_EQ(page->fsTitleLbl()->text(), c.full) << "full screen shows it whole";
        // The topic id is optional, and value_or lets an unset one be compared as an empty string.
        // The comments must hang on the topic that the room's detail named.
        EXPECT_EQ(page->commentViewdata()->topicID.value_or(""), page->data()->topic_id);
        EXPECT_EQ(page->tableVC()->tableView()->tableHeaderView(), page->headBGView());
        navigation->popViewControllerAnimated(false);
        ui::test::runFor(0);
    }
}

TEST_F(KXLiveDetailVCTest, AnOfflineAnchorShowsThePictureAndNoControlsWhileTheFollowStateStillLoads)
{
    // The sign-in comes before the page opens, since a signed-out page does not ask for the follow
    // state at all.
    signIn();
    KXLiveDetailVC *page = open("9002");
    EXPECT_FALSE(page->livePlayer()) << "no stream to play";
    EXPECT_FALSE(page->activeLbl()->isHidden());
    EXPECT_EQ(page->activeLbl()->text(), "当前主播不在线");
    EXPECT_TRUE(page->activeImg()->isHidden()) << "no loading animation";
    EXPECT_FALSE(page->holderImg()->isHidden());
    EXPECT_TRUE(page->holderImg()->image() == ui::imageNamed("主播不在线"));
    // The casts give the braced list a single element type; with different pointer types the loop
    // could not deduce one.
    for (ui::View *control : {static_cast<ui::View *>(page->playBTN()), static_cast<ui::View *>(page->fullScreenBTN()),
                              static_cast<ui::View *>(page->watcher()), static_cast<ui::View *>(page->watcherImgBG()),
                              static_cast<ui::View *>(page->watcherLbl())})
        EXPECT_TRUE(control->isHidden());
    // Having no stream must not stop the rest of the page: the follow state is still requested.
    ASSERT_TRUE(waitRequests(kIsFocusAction, 1));
    EXPECT_EQ(lastParams(kIsFocusAction).value("room_id").toString(), "9002");
    // A request seen by the server is not yet an answer handled by the page. The button texts are
    // read only once focesData is set.
    ASSERT_TRUE(ui::test::runUntil([page] { return page->focesData() != nullptr; }, kWaitMs));
    EXPECT_EQ(page->attentionBTN()->title(ui::ControlStateNormal), "已关注") << "the sample user follows 9002";
    EXPECT_TRUE(page->attentionBTN()->isSelected());
    EXPECT_FALSE(page->alertBTN()->isHidden());
    EXPECT_TRUE(page->alertBTN()->image(ui::ControlStateNormal) == ui::imageNamed("live_开播提醒开启"));
}

TEST_F(KXLiveDetailVCTest, SignedOutTheFollowButtonAsksForALoginAndThenFollows)
{
    KXLiveDetailVC *page = open("9001");
    EXPECT_EQ(page->attentionBTN()->title(ui::ControlStateNormal), "关注");
    EXPECT_EQ(page->attentionBTN()->backgroundColor(), kxcolor::kx_colorWithHexString("fd7227"));
    EXPECT_TRUE(page->alertBTN()->isHidden());
    EXPECT_TRUE(page->alertLbl()->isHidden());
    // The follow state belongs to a user, so a signed-out page sends no request for it.
    EXPECT_TRUE(server().requestsFor(kIsFocusAction).isEmpty()) << "nobody to ask for";

    ui::test::tap(page->attentionBTN());
    KXLoginVC *login = nullptr;
    ASSERT_TRUE(ui::test::runUntil(
        [&] {
            ui::ViewController *root = KXAppEngine::shareEngine().currentRootViewController();
            // The login may lie several presentations above the root, so the walk follows
            // presentedViewController until it ends. Only a navigation controller whose top screen
            // is a KXLoginVC counts. A failed inner cast sets login back to null, so it is valid
            // only when the lambda returns true.
            for (ui::ViewController *c = root; c; c = c->presentedViewController())
                if (auto *nav = dynamic_cast<ui::NavigationController *>(c))
                    if ((login = dynamic_cast<KXLoginVC *>(nav->topViewController())))
                        return true;
            return false;
        },
        kWaitMs));
    EXPECT_TRUE(server().requestsFor(kFocusAction).isEmpty()) << "not before the login";
    // The order matters: the user must be signed in before the login reports success, because the
    // page goes on to send the follow from that report.
    signIn();
    // Calling the handler with true stands for a completed login, so no form has to be filled in.
    login->result()(true);
    ASSERT_TRUE(waitRequests(kFocusAction, 1));
    // Status 1 asks to follow; the unfollowing test below expects 0 from the same action.
    EXPECT_EQ(lastParams(kFocusAction).value("status").toString(), "1");
    EXPECT_EQ(lastParams(kFocusAction).value("room_id").toString(), "9001");
    // A handle of -1 means that no follow request is pending. Only then has the answer been
    // handled and can the button be read.
    ASSERT_TRUE(ui::test::runUntil([page] { return page->attentionHandl() == -1; }, kWaitMs));
    EXPECT_EQ(page->attentionBTN()->title(ui::ControlStateNormal), "已关注");
    EXPECT_FALSE(page->alertBTN()->isHidden());
    EXPECT_FALSE(page->alertLbl()->isHidden());
    // A fresh follow does not switch the reminder on: its button appears, but with the picture for
    // off.
    EXPECT_TRUE(page->alertBTN()->image(ui::ControlStateNormal) == ui::imageNamed("live_开播提醒关闭"));
}

TEST_F(KXLiveDetailVCTest, UnfollowingEndsTheReminderAndABusyFollowIgnoresASecondTapButNotTheReminder)
{
    signIn();
    KXLiveDetailVC *page = open("9002");
    // The test needs a reminder that is already on, or the changes to off further down would prove
    // nothing.
    ASSERT_TRUE(ui::test::runUntil([page] { return page->focesData() && page->focesData()->isReminded(); }, kWaitMs));

    // The long delay keeps the first follow request open while the second tap and the reminder tap
    // are made.
    server().setDelay(kFocusAction, 1500);
    ui::test::tap(page->attentionBTN());
    ui::test::tap(page->attentionBTN());
    ui::test::tap(page->alertBTN());
    ASSERT_TRUE(waitRequests(kRemindAction, 1)) << "the reminder does not wait for the follow";
    EXPECT_EQ(lastParams(kRemindAction).value("status").toString(), "0") << "a reminder that was on goes off";
    ASSERT_TRUE(waitRequests(kFocusAction, 1));
    // The handle alone would not be enough, since -1 describes an idle page before as well as
    // after a request. The changed title shows that the answer was applied.
    ASSERT_TRUE(ui::test::runUntil([page] { return page->attentionHandl() == -1
                                                   && page->attentionBTN()->title(ui::ControlStateNormal) == "关注"; },
                                   kWaitMs));
    // A second request that was merely late would need a moment to arrive, so the count is taken
    // after a pause.
    ui::test::runFor(200);
    EXPECT_EQ(server().requestsFor(kFocusAction).size(), 1) << "the second tap was ignored";
    EXPECT_EQ(lastParams(kFocusAction).value("status").toString(), "0");
    // The record held by the page must change along with the buttons, both fields to the string 0.
    EXPECT_EQ(page->focesData()->is_focus, "0");
    EXPECT_EQ(page->focesData()->is_remind, "0");
    EXPECT_TRUE(page->alertBTN()->isHidden());
}

TEST_F(KXLiveDetailVCTest, AFailedFirstDetailLeavesTheRetryButtonWhoseTapLoadsAgain)
{
    // The failure is a status 500 with an HTML body, so neither the status nor the content is of
    // use to the page.
    server().setReply(kDetailAction, 500, "<html>down</html>", "text/html");
    auto *page = KXLiveDetailVC::initWithRoomID("9001");
    push(page);
    // The wait covers the handle too, so that the retry is not tapped while the failed load still
    // counts as running.
    ASSERT_TRUE(ui::test::runUntil([page] { return kxl3::NoDataButton(page) && page->getDataHandl() == -1; }, kWaitMs));
    ui::Button *retry = kxl3::NoDataButton(page);
    EXPECT_EQ(retry->title(ui::ControlStateNormal), "加载失败，请点击屏幕重新加载");
    EXPECT_TRUE(page->tableVC()->view()->isHidden());
    EXPECT_FALSE(page->data());

    // The reset takes away the 500 reply and clears the log, so the single request counted at the
    // end is the retry's own.
    server().reset();
    ui::test::tap(retry);
    ASSERT_TRUE(ui::test::runUntil([page] { return page->data() && page->getDataHandl() == -1; }, kWaitMs));
    EXPECT_FALSE(page->tableVC()->view()->isHidden());
    EXPECT_EQ(server().requestsFor(kDetailAction).size(), 1);
}

TEST_F(KXLiveDetailVCTest, AScreenPoppedWithItsRequestsInFlightIsLeftAloneByTheirAnswers)
{
    signIn();
    server().setDelay(kDetailAction, 800);
    auto *page = KXLiveDetailVC::initWithRoomID("9001");
    push(page);
    ASSERT_TRUE(waitRequests(kDetailAction, 1));
    // A QPointer does not keep the page alive and turns null when the page is destroyed. From the
    // pop on, only this pointer may be looked at, not the raw one.
    const QPointer<KXLiveDetailVC> gone(page);
    navigation->popViewControllerAnimated(false);
    ASSERT_TRUE(ui::test::runUntil([&] { return !gone; }, kWaitMs)) << "the screen is released";
    // The pause of 1200 ms outlasts the 800 ms delay, so the answer comes in after the page is
    // destroyed. Getting through it is the check: a callback still bound to the page would touch
    // freed memory.
    ui::test::runFor(1200); // the detail's answer arrives for nobody

    // The detail is quick again so that the second page gets far enough to send its other
    // requests, which are now the slow ones.
    server().setDelay(kDetailAction, 0);
    server().setDelay(kFocusAction, 800);
    server().setDelay(kReparseAction, 800);
    // Room 9003 is chosen because its dead stream sets off a re-parse. With the follow tapped as
    // well, two requests are open when the page goes.
    KXLiveDetailVC *second = open("9003");
    ASSERT_TRUE(waitRequests(kReparseAction, 1));
    ui::test::tap(second->attentionBTN());
    ASSERT_TRUE(waitRequests(kFocusAction, 1));
    const QPointer<KXLiveDetailVC> secondGone(second);
    navigation->popViewControllerAnimated(false);
    ASSERT_TRUE(ui::test::runUntil([&] { return !secondGone; }, kWaitMs));
    ui::test::runFor(1200); // the follow and the re-parse answer for nobody
    EXPECT_FALSE(ui::Application::sharedApplication()->isIdleTimerDisabled());
}

TEST_F(KXLiveDetailVCTest, OpenedByItsNameOnARoomId)
{
    // The screen is never pushed, so the unique_ptr stays its owner and deletes it at the end of
    // the test.
    std::unique_ptr<ui::ViewController> made = KXNamedScreen::make("KXLiveDetailVC", {{"roomID", "9001"}});
    // The cast only borrows the screen. It gives null for a screen of another type and also when
    // make returned nothing, so the assertion catches both.
    auto *page = dynamic_cast<KXLiveDetailVC *>(made.get());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->roomID(), "9001");
}
