// The live room's player on the development server's live stream: the
// question off WiFi, the controls hiding by their timer and by a tap, the
// recovery of a failing stream (a new address, asking twice, the web offer
// at once), the no-network state, a stall and the application resigning
// and becoming active.
#include "LiveDetailFixture.h"

#include "match/TNBLiveRoomData.h"

#include "foundation/NotificationCenter.h"
#include "foundation/Reachability.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"

using namespace livetest;

namespace {

// The empty subclass only gives these tests a suite name of their own. What they share, such as
// opening a room, steering the server's streams and waiting for an alert, comes from the included
// fixture.
class KXLiveDetailPlayerTest : public LiveDetailFixture {};

// An exact 1 on all three views is asked for, so a fade that is still running does not count as
// shown.
bool controlsShown(KXLiveDetailVC *page)
{
    return page->playBTN()->alpha() == 1 && page->fullScreenBTN()->alpha() == 1 && page->watcherLbl()->alpha() == 1;
}

// This is not the negation of controlsShown: at an alpha of 0.5 both return false. A test that
// expects hidden controls therefore needs all three views fully out, not merely on their way.
bool controlsHidden(KXLiveDetailVC *page)
{
    return page->playBTN()->alpha() == 0 && page->fullScreenBTN()->alpha() == 0 && page->watcherLbl()->alpha() == 0;
}

} // namespace

TEST_F(KXLiveDetailPlayerTest, ALiveRoomPlaysItsStreamAndTheControlsHideByTheirTimerOrATap)
{
    KXLiveDetailVC *page = open("9001");
    ASSERT_TRUE(page->livePlayer());
    EXPECT_EQ(page->livePlayer()->contentUrl(), QUrl(playlistOf("9001")));
    EXPECT_TRUE(ui::Application::sharedApplication()->isIdleTimerDisabled()) << "the phone stays awake";
    ASSERT_TRUE(waitPlaying(page));
    EXPECT_TRUE(page->activeLbl()->isHidden()) << "the overlay is gone";
    EXPECT_TRUE(page->playBTN()->isSelected());
    EXPECT_TRUE(page->fsPlayBTN()->isSelected());
    EXPECT_TRUE(page->playBTN()->isEnabled());
    EXPECT_EQ(page->livePlayer()->view()->superview(), page->playerView());
    EXPECT_EQ(page->playerView()->subviews().front(), page->livePlayer()->view()) << "the picture lies under all";

    // The first showing is waited for, since the alpha need not reach 1 within the tap itself.
    ui::test::tap(page->playerView(), ui::Point(187, 100));
    ASSERT_TRUE(ui::test::runUntil([page] { return controlsShown(page); }, kWaitMs));
    EXPECT_TRUE(page->controlTimer().isActive());
    EXPECT_EQ(page->controlTimer().interval(), KXLiveDetailVC::ControlHideMs);
    // Firing the timer by hand runs its handler now, so the test need not sit through
    // ControlHideMs. The interval is checked separately just above, and the hiding must be
    // complete when fire returns.
    page->controlTimer().fire();
    EXPECT_TRUE(controlsHidden(page)) << "the timer hides them";

    ui::test::tap(page->playerView(), ui::Point(187, 100));
    ASSERT_TRUE(controlsShown(page));
    // The same tap shows or hides depending on the present state. Hiding must also stop the timer,
    // because one left running could cut short the next showing.
    ui::test::tap(page->playerView(), ui::Point(187, 100));
    EXPECT_TRUE(controlsHidden(page)) << "a tap while shown hides them at once";
    EXPECT_FALSE(page->controlTimer().isActive());

    // The controls are hidden at this point, so with a network this tap would bring them up. That
    // makes the unchanged state meaningful.
    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::NotReachable);
    ui::test::tap(page->playerView(), ui::Point(187, 100));
    EXPECT_TRUE(controlsHidden(page)) << "nothing without network";

    // The network comes back before the pause, so the result does not depend on the offline state.
    // The button was selected while playing, and its losing the selection is the sign that the
    // pause has arrived.
    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::WiFi);
    page->onPlayAndPause(page->playBTN());
    ASSERT_TRUE(ui::test::runUntil([page] { return !page->playBTN()->isSelected(); }, kWaitMs));
    EXPECT_FALSE(page->livePlayer()->isPlaying());
}

TEST_F(KXLiveDetailPlayerTest, OverAMobileNetworkNothingPlaysUntilConfirmed)
{
    // The status is forced before the room opens, because opening is what raises the question.
    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::Cellular);
    KXLiveDetailVC *page = open("9001");
    ASSERT_TRUE(waitAlert(KXLiveDetailVC::CellularPrompt));
    // No player may exist while the question is open; the cover button stands in its place.
    EXPECT_FALSE(page->livePlayer());
    EXPECT_FALSE(page->wanPlayBTN()->isHidden());
    ASSERT_EQ(alert()->buttons().size(), 2);
    EXPECT_EQ(alert()->buttons()[0]->title(ui::ControlStateNormal), "取消");
    ui::test::tap(alert()->buttons()[0]);
    // The old alert must be gone before the next step. The second question uses the same prompt,
    // so waitAlert could otherwise be satisfied by the first one.
    ASSERT_TRUE(ui::test::runUntil([this] { return !alert(); }, kWaitMs));
    EXPECT_FALSE(page->livePlayer());
    EXPECT_FALSE(page->wanPlayBTN()->isHidden()) << "the cover stays";

    ui::test::tap(page->wanPlayBTN());
    ASSERT_TRUE(waitAlert(KXLiveDetailVC::CellularPrompt)) << "the cover asks again";
    EXPECT_EQ(alert()->buttons()[1]->title(ui::ControlStateNormal), "确定");
    // Button 0 cancels and button 1 confirms. After confirming, the player is expected without a
    // further wait, though playback itself still needs one.
    ui::test::tap(alert()->buttons()[1]);
    ASSERT_TRUE(page->livePlayer());
    EXPECT_TRUE(page->wanPlayBTN()->isHidden());
    EXPECT_TRUE(waitPlaying(page));
}

TEST_F(KXLiveDetailPlayerTest, ANewAddressFromTheReparsePlaysAndALaterErrorGoesStraightToTheWebOffer)
{
    KXLiveDetailVC *page = open("9003");
    ASSERT_TRUE(waitRequests(kReparseAction, 1)) << "the stream of 9003 is gone";
    EXPECT_EQ(lastParams(kReparseAction).value("id").toString(), "9003");
    // Both conditions are needed: the flag says that the re-parse was used, and the video data
    // says that its answer is here, which the address check below relies on.
    ASSERT_TRUE(ui::test::runUntil([page] { return page->hasReparsed() && page->videoData(); }, kWaitMs));
    EXPECT_EQ(page->data()->hls_url, playlistOf("9001")) << "the standard definition of the answer";
    ASSERT_TRUE(waitPlaying(page));
    // Room 9003 now plays the playlist of 9001, so the new address reached the player as well as
    // the room's data.
    EXPECT_EQ(page->livePlayer()->contentUrl(), QUrl(playlistOf("9001")));

    // Switching off 9001 breaks the page of 9003, which is playing that stream by now. A fatal
    // failure inside a helper only returns from the helper, so the macro is needed to end the test
    // too.
    ASSERT_NO_FATAL_FAILURE(setStream("9001", "off"));
    ASSERT_TRUE(waitAlert("提醒"));
    EXPECT_EQ(alert()->messageLabel()->text(), "视频源地址已经失效，是否打开网页播放");
    // The one request is that of the first failure. The second failure went to the offer without
    // asking again, as hasReparsed was already set.
    EXPECT_EQ(server().requestsFor(kReparseAction).size(), 1) << "no second request";
}

TEST_F(KXLiveDetailPlayerTest, RequestDelayAsksTwiceThenOffersTheWebAndGoWebOffersAtOnce)
{
    // Both rooms end at the same alert and differ only in how often the server is asked before it:
    // twice for 9004, once for 9005.
    const struct {
        QString room;
        int requests;
    } cases[] = {{"9004", 2}, {"9005", 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.room.toStdString());
        // The reset also empties the request log. Without it the second round would count 3
        // requests, the two of 9004 and its own, instead of 1.
        server().reset();
        KXLiveDetailVC *page = open(c.room);
        ASSERT_TRUE(waitAlert("提醒"));
        EXPECT_EQ(server().requestsFor(kReparseAction).size(), c.requests);
        EXPECT_TRUE(page->hasReparsed());
        ASSERT_EQ(alert()->buttons().size(), 1) << "no source page held: nothing to open";
        EXPECT_EQ(alert()->buttons()[0]->title(ui::ControlStateNormal), "取消");
        ui::test::tap(alert()->buttons()[0]);
        ASSERT_TRUE(ui::test::runUntil([this] { return !alert(); }, kWaitMs));
        // The page leaves before the next room opens, and one turn of the event loop runs what the
        // pop left queued.
        navigation->popViewControllerAnimated(false);
        ui::test::runFor(0);
    }
}

TEST_F(KXLiveDetailPlayerTest, WithoutNetworkTheRoomShowsTheNoNetworkStateUntilARefresh)
{
    KXLiveDetailVC *page = open("9001");
    ASSERT_TRUE(waitPlaying(page));
    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::NotReachable);
    // The refresh is what makes the page look at the network again. The state below is checked
    // after this call, so the test says nothing about a status change on its own.
    page->onFreashVideoURL();
    EXPECT_FALSE(page->livePlayer());
    EXPECT_EQ(page->activeLbl()->text(), "你的网络崩溃啦,下拉刷新");
    EXPECT_FALSE(page->activeLbl()->isHidden());
    EXPECT_TRUE(page->activeImg()->isHidden());
    EXPECT_FALSE(page->holderImg()->isHidden());
    EXPECT_TRUE(page->holderImg()->image() == ui::imageNamed("live_表情2"));
    EXPECT_EQ(page->fsBGView()->alpha(), 1);
    EXPECT_FALSE(ui::Application::sharedApplication()->isIdleTimerDisabled()) << "no player keeps the phone awake";

    // The same call leads out of the state: with WiFi back it makes a new player, and the idle
    // timer is disabled again along with it.
    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::WiFi);
    page->onFreashVideoURL();
    EXPECT_TRUE(waitPlaying(page));
    EXPECT_TRUE(ui::Application::sharedApplication()->isIdleTimerDisabled());
}

TEST_F(KXLiveDetailPlayerTest, AStalledStreamShowsTheWhiteLoadingTextAndRecovers)
{
    KXLiveDetailVC *page = open("9001");
    ASSERT_TRUE(waitPlaying(page));
    // A stall differs from a stream that is off: it brings the loading overlay back over the room,
    // and the test expects playback to resume once the stream is on again.
    ASSERT_NO_FATAL_FAILURE(setStream("9001", "stall"));
    ASSERT_TRUE(ui::test::runUntil([page] { return !page->activeLbl()->isHidden(); }, kWaitMs));
    EXPECT_EQ(page->activeLbl()->text(), "正在加载，请稍后");
    EXPECT_EQ(page->activeLbl()->textColor(), QColor(Qt::white));
    EXPECT_FALSE(page->activeImg()->isHidden());
    // The play button is locked for as long as the loading text shows, and must be released with
    // it.
    EXPECT_FALSE(page->playBTN()->isEnabled());
    ASSERT_NO_FATAL_FAILURE(setStream("9001", "on"));
    ASSERT_TRUE(ui::test::runUntil([page] { return page->activeLbl()->isHidden(); }, kWaitMs));
    EXPECT_TRUE(page->playBTN()->isEnabled());
}

TEST_F(KXLiveDetailPlayerTest, ResigningActiveShutsThePlayerAndBecomingActiveStartsItAgain)
{
    KXLiveDetailVC *page = open("9001");
    ASSERT_TRUE(waitPlaying(page));
    auto &center = fnd::NotificationCenter::defaultCenter();
    // The notifications are posted by hand in place of a real switch of applications. The checks
    // follow each post directly, so the page has to react within the post.
    center.post(ui::Application::WillResignActiveNotification);
    EXPECT_FALSE(page->livePlayer());
    EXPECT_FALSE(page->needChangeRotation());
    center.post(ui::Application::DidBecomeActiveNotification);
    EXPECT_TRUE(page->needChangeRotation());
    ASSERT_TRUE(page->livePlayer()) << "the observers stayed";
    EXPECT_TRUE(waitPlaying(page));

    // The flag is read with no turn of the event loop after the pop, so the page must give it up
    // as it leaves.
    navigation->popViewControllerAnimated(false);
    EXPECT_FALSE(ui::Application::sharedApplication()->isIdleTimerDisabled()) << "leaving lets the phone dim";
}

TEST_F(KXLiveDetailPlayerTest, AStreamPreparedUnderAnotherScreenStaysPausedUntilTheRoomShowsAgain)
{
    // The delay holds back the room's detail until the second screen covers the page, so that the
    // stream is prepared out of sight.
    server().setDelay(kDetailAction, 600);
    // The page is pushed by hand instead of through open, so that it can be covered while the
    // detail is still on its way.
    auto *page = KXLiveDetailVC::initWithRoomID("9001");
    push(page);
    auto *next = new ui::ViewController();
    push(next);
    ASSERT_TRUE(ui::test::runUntil(
        [page] { return page->livePlayer() && page->livePlayer()->isPreparedToPlay(); }, kWaitMs));
    // Being prepared is the moment when playback could start. The extra 50 ms give a wrong start
    // time to show itself.
    ui::test::runFor(50);
    EXPECT_FALSE(page->livePlayer()->isPlaying()) << "nobody sees it";
    navigation->popViewControllerAnimated(false);
    EXPECT_TRUE(waitPlaying(page)) << "back on top, it plays";
}
