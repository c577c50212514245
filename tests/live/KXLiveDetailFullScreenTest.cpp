// The live room in full screen: the window turned to landscape with the
// picture filling it, paused during the move when it was playing, the way
// back putting bars and picture in place, the device's rotations followed
// (but not face up or down, not the same orientation, not on system 8),
// leaving the screen in landscape, and the picture fixed at the top while
// the list scrolls.
#include "LiveDetailFixture.h"

#include "foundation/Device.h"
#include "foundation/NotificationCenter.h"
#include "ui/Animation.h"
#include "ui/Screen.h"
#include "ui/controllers/NavigationController.h"
#include "ui/table/TableView.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <numbers>

using namespace livetest;

namespace {

using ui::DeviceOrientation;

// Adds two full checks to the live fixture, one for the landscape layout and one for the layout
// after leaving it, so that each way of turning the room is held to the same picture, bars and
// window.
class KXLiveDetailFullScreenTest : public LiveDetailFixture {
protected:
    KXLiveDetailVC *openPlaying()
    {
        KXLiveDetailVC *page = open("9001");
        EXPECT_TRUE(waitPlaying(page));
        return page;
    }
    // As a number, 1 is portrait, and 3 and 4 are the two landscape orientations the tests turn
    // to.
    static int statusBar() { return int(ui::Application::sharedApplication()->statusBarOrientation()); }
    // Takes the longer side as the width whichever way the screen reports itself, so 320 by 568
    // and 568 by 320 both give 568 by 320.
    static ui::Rect landscape()
    {
        const ui::Rect s = ui::Screen::bounds();
        return ui::Rect(0, 0, std::max(s.width(), s.height()), std::min(s.width(), s.height()));
    }
    // Expects 3 or 4 as the orientation; any value but 4 is checked against the turn that belongs
    // to 3.
    void expectFullScreen(KXLiveDetailVC *page, int orientation)
    {
        EXPECT_EQ(statusBar(), orientation);
        EXPECT_TRUE(page->isFullScreen());
        EXPECT_EQ(page->playerView()->superview(), window) << "the picture lies in the window";
        EXPECT_EQ(page->playerView()->frame(), landscape());
        EXPECT_EQ(page->fsBGView()->superview(), page->playerView());
        EXPECT_EQ(page->fsBGView()->frame(), page->playerView()->bounds());
        EXPECT_TRUE(page->playBTN()->isHidden());
        EXPECT_TRUE(page->fullScreenBTN()->isHidden());
        EXPECT_TRUE(navigation->isNavigationBarHidden());
        EXPECT_TRUE(page->yjCommentView()->isHidden());
        // Orientation 4 turns the window by minus a quarter circle, 3 by plus a quarter.
        const double turn = orientation == 4 ? -std::numbers::pi / 2 : std::numbers::pi / 2;
        EXPECT_EQ(window->transform(), ui::AffineTransform::rotation(turn));
        // The bounds are in the window's own turned coordinates, so they have the landscape size.
        EXPECT_EQ(window->bounds().size, landscape().size);
    }
    void expectPortrait(KXLiveDetailVC *page)
    {
        EXPECT_EQ(statusBar(), 1);
        EXPECT_FALSE(page->isFullScreen());
        EXPECT_FALSE(ui::Application::sharedApplication()->isStatusBarHidden());
        EXPECT_FALSE(navigation->isNavigationBarHidden());
        EXPECT_FALSE(page->yjCommentView()->isHidden());
        EXPECT_FALSE(page->playBTN()->isHidden());
        // After full screen the picture lies in the page's own view, not in the list's header
        // where it was before the first scroll or turn.
        EXPECT_EQ(page->playerView()->superview(), page->view()) << "at the top of the screen";
        EXPECT_EQ(page->playerView()->frame(), ui::Rect(0, 0, page->view()->bounds().width(), 212));
        EXPECT_EQ(window->transform(), ui::AffineTransform::identity());
    }
};

// The player's playback states as it posts them.
class PlaybackStates {
public:
    // Appends the player's state at the moment each notification arrives. The callback holds this
    // object's address, so the recorder has to stay in place, and its QObject member rules out
    // copying.
    explicit PlaybackStates(media::MoviePlayer *player)
    {
        // Passing the player as the sender limits the record to its own notifications.
        fnd::NotificationCenter::defaultCenter().addObserver(
            &m_owner, media::PlaybackStateDidChangeNotification, QVariant::fromValue(static_cast<QObject *>(player)),
            nullptr, [this, player](const fnd::Notification &) { states.append(player->playbackState()); });
    }
    QList<media::PlaybackState> states;

private:
    QObject m_owner;
};

} // namespace

TEST_F(KXLiveDetailFullScreenTest, WhilePlayingTheMovePausesAndPlaysAtItsEndAndLeavingPutsEverythingBack)
{
    KXLiveDetailVC *page = openPlaying();
    ASSERT_TRUE(page->livePlayer());
    // Created once the film is running, so the record starts with the pause the move causes and
    // not with the first start.
    PlaybackStates seen(page->livePlayer());
    // Shows the controls, which keeps the status bar visible in full screen until their timer
    // fires.
    page->showControlUI("1");
    // With animations that complete at once, the pause would be over before the next check could
    // see it.
    ui::Animation::setCompleteImmediately(false);
    ui::test::tap(page->fullScreenBTN());
    EXPECT_FALSE(page->livePlayer()->isPlaying()) << "paused while the picture moves";
    ASSERT_TRUE(ui::test::runUntil([] { return ui::Animation::runningCount() == 0; }, kWaitMs));
    EXPECT_TRUE(page->livePlayer()->isPlaying()) << "and playing at the end";
    // The first and last states are fixed, Paused and then Playing; further ones in between are
    // allowed.
    ASSERT_GE(seen.states.size(), 2);
    EXPECT_EQ(seen.states.first(), media::PlaybackState::Paused);
    EXPECT_EQ(seen.states.last(), media::PlaybackState::Playing);
    expectFullScreen(page, 3);
    EXPECT_FALSE(ui::Application::sharedApplication()->isStatusBarHidden()) << "the controls were shown";
    // Fires the hiding timer by hand rather than waiting for it to run out.
    page->controlTimer().fire();
    EXPECT_TRUE(ui::Application::sharedApplication()->isStatusBarHidden()) << "hidden with the controls";

    page->onDissmissFullScreen();
    ASSERT_TRUE(ui::test::runUntil([] { return ui::Animation::runningCount() == 0; }, kWaitMs));
    expectPortrait(page);
    EXPECT_EQ(page->activeLbl()->text(), "网络崩溃，下拉刷新");
}

TEST_F(KXLiveDetailFullScreenTest, WhilePausedFullScreenStaysPaused)
{
    KXLiveDetailVC *page = openPlaying();
    page->onPlayAndPause(page->playBTN());
    ASSERT_FALSE(page->livePlayer()->isPlaying());
    // Created after the pause, so that this pause is not in the record and an empty list proves
    // that the move itself changed nothing.
    PlaybackStates seen(page->livePlayer());
    page->onFullScreen();
    ui::test::runFor(50);
    expectFullScreen(page, 3);
    EXPECT_FALSE(page->livePlayer()->isPlaying());
    EXPECT_TRUE(seen.states.isEmpty()) << "neither paused again nor played";
}

TEST_F(KXLiveDetailFullScreenTest, DeviceRotationsAreFollowedButNotFaceUpOrDownNorTheSameOrientation)
{
    KXLiveDetailVC *page = openPlaying();
    QSignalSpy changes(ui::Application::sharedApplication(), &ui::Application::statusBarChanged);
    // The steps build on each other, as each starts from the orientation the last one left.
    // FaceDown therefore expects 3 after LandscapeLeft, and Portrait turns nothing because
    // PortraitUpsideDown has already led to 1.
    const struct {
        DeviceOrientation device;
        int statusBar;
        bool turns;
    } steps[] = {
        {DeviceOrientation::FaceUp, 1, false},       {DeviceOrientation::LandscapeLeft, 3, true},
        {DeviceOrientation::FaceDown, 3, false},     {DeviceOrientation::Unknown, 3, false},
        {DeviceOrientation::LandscapeRight, 4, true}, {DeviceOrientation::PortraitUpsideDown, 1, true},
        {DeviceOrientation::Portrait, 1, false},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(int(step.device));
        // Cleared before each step, so that a signal counts only for the rotation that caused it.
        changes.clear();
        ui::DeviceOrientationState::set(step.device);
        EXPECT_EQ(statusBar(), step.statusBar);
        EXPECT_EQ(!changes.isEmpty(), step.turns);
        if (step.statusBar == 1)
            EXPECT_FALSE(page->isFullScreen());
        else
            expectFullScreen(page, step.statusBar);
    }
    ui::DeviceOrientationState::set(DeviceOrientation::LandscapeLeft);
    changes.clear();
    // Calls the handler directly while the status bar is already at 3, so the check does not
    // depend on the device announcing an unchanged orientation.
    page->videoRolation();
    EXPECT_TRUE(changes.isEmpty()) << "the same orientation again changes nothing";
}

TEST_F(KXLiveDetailFullScreenTest, RotationsAreIgnoredWithoutAPlayerWhileInactiveAndOnSystemEight)
{
    KXLiveDetailVC *offline = open("9002");
    ui::DeviceOrientationState::set(DeviceOrientation::LandscapeLeft);
    offline->videoRolation();
    EXPECT_EQ(statusBar(), 1) << "no player";
    // Puts the device back to portrait, so that the next page starts upright and the later turn to
    // landscape is a real change.
    ui::DeviceOrientationState::set(DeviceOrientation::Portrait);
    navigation->popViewControllerAnimated(false);
    ui::test::runFor(0);

    KXLiveDetailVC *page = openPlaying();
    fnd::NotificationCenter::defaultCenter().post(ui::Application::WillResignActiveNotification);
    fnd::NotificationCenter::defaultCenter().post(ui::Application::DidBecomeActiveNotification);
    // Leaving and returning must end with rotations wanted again. Otherwise the check on system 8
    // below would pass because of this flag and not because of the version.
    ASSERT_TRUE(page->needChangeRotation());

    QTemporaryDir dir;
    const QString file = dir.filePath("device.json");
    QFile json(file);
    ASSERT_TRUE(json.open(QIODevice::WriteOnly));
    json.write(R"({"systemVersion": "8.4"})");
    // Closing writes the buffered text out before the reload below reads the file.
    json.close();
    // The variable and the loaded device data belong to the whole process, so both are put back at
    // the end. The checks in between are non-fatal EXPECTs, which lets the test reach that
    // restoring even when one fails.
    const QByteArray saved = qgetenv("KX_DEVICE_FILE");
    qputenv("KX_DEVICE_FILE", file.toUtf8());
    fnd::Device::reload();
    ui::DeviceOrientationState::set(DeviceOrientation::LandscapeLeft);
    EXPECT_EQ(statusBar(), 1) << "system 8 leaves rotations alone";
    page->onFullScreen();
    EXPECT_EQ(statusBar(), 3) << "the button still turns";
    if (saved.isEmpty())
        qunsetenv("KX_DEVICE_FILE");
    else
        qputenv("KX_DEVICE_FILE", saved);
    fnd::Device::reload();
}

TEST_F(KXLiveDetailFullScreenTest, LeavingTheScreenInLandscapeLeavesFullScreenFirst)
{
    KXLiveDetailVC *page = openPlaying();
    page->onFullScreen();
    ASSERT_TRUE(page->isFullScreen());
    auto *next = new ui::ViewController();
    navigation->pushViewController(next, false);
    // Waits until the next screen has fully appeared, so that the old page has gone through its
    // leaving before it is examined.
    ASSERT_TRUE(ui::test::runUntil([next] { return next->appearance() == ui::ViewController::Appearance::Appeared; },
                                   kWaitMs));
    EXPECT_EQ(statusBar(), 1);
    EXPECT_FALSE(page->isFullScreen());
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    // A picture left in the window would not go away with the page it came from.
    EXPECT_NE(page->playerView()->superview(), window) << "the window does not keep the picture";
    EXPECT_FALSE(page->livePlayer()->isPlaying()) << "paused under the next screen";
}

TEST_F(KXLiveDetailFullScreenTest, ScrollingMovesThePictureOutOfTheHeaderToTheTopAndBack)
{
    KXLiveDetailVC *page = openPlaying();
    ui::TableView *table = page->tableVC()->tableView();
    EXPECT_EQ(page->playerView()->superview(), page->headBGView());
    // Any offset of the list would carry the header along. At 40 points the picture has moved to
    // the page's view, where it stays at the top at its full 212 points.
    table->setContentOffset(ui::Point(0, 40));
    EXPECT_EQ(page->playerView()->superview(), page->view());
    EXPECT_EQ(page->playerView()->frame(), ui::Rect(0, 0, page->view()->bounds().width(), 212));
    table->setContentOffset(ui::Point(0, 0));
    EXPECT_EQ(page->playerView()->superview(), page->headBGView());
    EXPECT_EQ(page->playerView()->frame(), ui::Rect(0, 0, page->headBGView()->bounds().width(), 212));
    // The header is 212 points of picture and 85 of strip, 297 in all, and the picture's return
    // does not change that.
    EXPECT_EQ(page->headBGView()->frame().height(), 212 + 85) << "no hot comments: the 85-point strip";
}
