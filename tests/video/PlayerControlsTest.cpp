// The player's controls on the two-minute clip: the bars' hiding and the tap
// that brings them back, the sliders' ends, seek and volume pans in full
// screen, and the error views a network change shows.
#include "VideoScreenFixture.h"

#include "video/JYSystemVolumeController.h"
#include "video/KXPlayerVCDelegate.h"
#include "video/PlayerController.h"
#include "video/Utilities.h"
#include "video/VSegmentSlider.h"

#include "media/AudioVolume.h"
#include "media/MoviePlayback.h"
#include "media/MoviePlayer.h"
#include "media/SystemAudioController.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/controls/Slider.h"
#include "ui/overlays/ProgressOverlay.h"
#include "ui/text/AttributedString.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSignalBlocker>

#include <algorithm>

#include <memory>

namespace {

// Limit for waits on the movie's loading, playing, seeking or stalling. A wait ends as soon as its
// condition holds, so a large value costs time only when a test fails.
constexpr int kControlsTestMovieWaitMs = 30000;
// The bars hide ten seconds after the last touch; generous for loaded machines.
constexpr int kControlsTestHideWaitMs = 20000;

// Only counts. Unlike an owner that runs the play-error flow, it does not make the player change
// its resolution behind the test's back after a failure.
class ControlsTestOwner : public KXPlayerVCDelegate {
public:
    void playerVCPlayError() override { ++errors; }
    int errors = 0;
};

} // namespace

// The owner is a member of the fixture while the players are locals of the test bodies, so the
// delegate pointer stays valid for as long as a player lives.
class PlayerControlsTest : public videotest::VideoScreenFixture {
protected:
    // The text in extra is placed just before the closing brace and must begin with a comma. If
    // the movie does not start, the wait records a failure but the player is returned all the
    // same.
    std::unique_ptr<PlayerController> playLong(bool local = false, const QString &extra = {})
    {
        auto player = std::make_unique<PlayerController>(
            record(QString(R"({"id":"80","video_urls":{"sd":"%1"}%2})").arg(clip("long.mp4"), extra)));
        player->setPlayerType(PlayerController::Inline);
        // Must come before initPlayerView, because the views depend on it: for a local file no
        // error views are built and their getters return null.
        player->setIsLocalPlay(local);
        player->setDelegate(&owner);
        player->initPlayerView();
        root->view()->addSubview(player->verticalPlayerView());
        player->changeToCurrentVideoSourceWithAutoSearch(true);
        EXPECT_TRUE(ui::test::runUntil(
            [&] { return player->moviePlayer() && player->isPlaying() && !player->isLoading(); },
            kControlsTestMovieWaitMs));
        return player;
    }
    // Presents the inline player full screen and waits until its picture is there.
    static bool enlarge(PlayerController &player)
    {
        // Until the presentation has moved it, the picture still sits in the inline container.
        // Gestures for the full-screen form may be sent only after this wait has succeeded.
        player.enlargeClick();
        return ui::test::runUntil([&] { return player.playerView()->superview() == player.view(); });
    }
    // Reads the movie's own position, not the player's sampled one. The target is a window because
    // the movie plays on after the seek, and the upper bound keeps a position already beyond the
    // target from passing.
    static bool seeked(PlayerController &player, double from, double to)
    {
        return ui::test::runUntil(
            [&] {
                const double at = player.moviePlayer()->currentPlaybackTime();
                return at >= from && at <= to;
            },
            kControlsTestMovieWaitMs);
    }

    ControlsTestOwner owner;
};

TEST_F(PlayerControlsTest, TheBarsHideTenSecondsAfterTheLastTouchAndATapOnThePictureToggles)
{
    auto player = playLong();
    player->showOtherViewImmediately();
    EXPECT_TRUE(player->isShowingOtherView());
    EXPECT_FALSE(player->verticalPlayerControlBar()->isHidden());
    // No touch is sent during this wait, so nothing puts the hiding off. The bar's own state is
    // read straight afterwards and has to have changed together with the flag.
    ASSERT_TRUE(ui::test::runUntil([&] { return !player->isShowingOtherView(); }, kControlsTestHideWaitMs));
    EXPECT_TRUE(player->verticalPlayerControlBar()->isHidden());

    // The bars are hidden at this point, so the first tap shows them and the second one takes the
    // other way of the toggle.
    ui::test::tap(player->playerView());
    EXPECT_TRUE(ui::test::runUntil([&] { return player->isShowingOtherView(); }));
    ui::test::tap(player->playerView());
    EXPECT_TRUE(ui::test::runUntil([&] { return !player->isShowingOtherView(); }));
}

TEST_F(PlayerControlsTest, ReleasingASliderAtItsEndsSeeksTwoSecondsBeforeTheEndOrToSecondOne)
{
    auto player = playLong();
    // The windows below are worked out for 120 seconds. At 1.0 the release goes to 120 - 2 = 118,
    // at 0.0 to second 1 and at 0.5 to 60; each window leaves room for the movie playing on.
    ASSERT_EQ(player->duration(), 120);
    const struct {
        double value;
        double from, to; // where the movie lands
    } cases[] = {{1.0, 117.5, 119.5}, {0.0, 0.9, 2.5}, {0.5, 59.9, 61.5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        ui::Slider *slider = player->progressSliders().front();
        // The test plays the parts of a drag itself: the value moves, ValueChanged updates the
        // labels, and TouchUpInside further down does the seek.
        slider->setValue(c.value);
        slider->sendActionsForControlEvents(ui::ValueChanged);
        // The label is not limited at the ends: it shows 00:02:00 and 00:00:00 there, although the
        // release lands on 118 and 1.
        EXPECT_EQ(player->positionLabels().front()->text(),
                  QStringLiteral("00:%1/00:02:00").arg(c.value == 1 ? "02:00" : c.value == 0 ? "00:00" : "01:00"))
            << "a drag shows where it would go";
        slider->sendActionsForControlEvents(ui::TouchUpInside);
        EXPECT_TRUE(seeked(*player, c.from, c.to));
    }
}

TEST_F(PlayerControlsTest, APanSeeksHalfASecondPerPointInFullScreenOnlyAndAVerticalOneStepsTheVolume)
{
    auto player = playLong();
    ui::View *picture = player->playerView();
    const ui::Point middle(picture->bounds().size.width / 2, picture->bounds().size.height / 2);

    // Inline, a pan does nothing.
    player->setCurrentPlaybackTime(30);
    // The pan must start from a known place, so the seek to 30 has to have arrived before the
    // finger moves.
    ASSERT_TRUE(seeked(*player, 29.5, 33));
    // If this were taken as a seek, 120 points at half a second each would add 60 seconds and end
    // near 90. Staying below 40 therefore shows that it was ignored.
    ui::test::pan(picture, middle, ui::Point(middle.x + 120, middle.y));
    ui::test::runFor(100);
    EXPECT_EQ(player->progressView(), nullptr);
    EXPECT_LT(player->moviePlayer()->currentPlaybackTime(), 40);

    ASSERT_TRUE(enlarge(*player));
    // The picture has a new size in full screen, so its middle is worked out again; the inline
    // point would no longer be the centre.
    picture = player->playerView();
    const ui::Point centre(picture->bounds().size.width / 2, picture->bounds().size.height / 2);
    ui::Slider *first = player->progressSliders().front();
    // Second 30 of 120 is the slider value 0.25. Waiting until the slider follows the movie again
    // keeps a value from before the seek out of the starting point.
    ASSERT_TRUE(ui::test::runUntil([&] { return player->isAutoProgress() && first->value() >= 0.25; },
                                   kControlsTestMovieWaitMs));
    const double before = first->value() * 120;
    // Ten moves of 12 points; the pan begins after the first.
    ui::test::pan(picture, ui::Point(centre.x - 60, centre.y), ui::Point(centre.x + 60, centre.y));
    ASSERT_NE(player->progressView(), nullptr);
    EXPECT_TRUE(player->progressView()->isHidden()) << "it fades once the finger lifts";
    EXPECT_FALSE(player->isAutoProgress()) << "the labels show the target until two seconds later";
    const double target = first->value() * 120;
    // The first of the ten moves only begins the pan, which leaves nine moves of 12 points, or
    // 108. At half a second each that is 54 seconds, so a start at 30 leads to about 84. The
    // tolerance covers the movie playing on meanwhile.
    EXPECT_NEAR(target, before + 108 * 0.5, 1.5) << "half a second per point";
    // timeToHumanString takes milliseconds. The target is cut to whole seconds first, so 84.6
    // becomes 84000 and reads 00:01:24.
    EXPECT_EQ(player->positionLabels().front()->text(),
              Utilities::timeToHumanString(qint64(target) * 1000) + "/00:02:00");
    // The overlay's text: the target in grey, the length in white, at 15 points.
    const ui::AttributedString shown = player->progressText()->attributedText();
    ASSERT_EQ(shown.string(), player->positionLabels().front()->text());
    // The text has 17 characters, for example 00:01:24/00:02:00. Index 7 is the last digit of the
    // target, 8 is the slash and 16 the last digit of the length, so these four pin both ends of
    // each run and show that the slash is white.
    const struct {
        int index;
        QColor colour;
    } runs[] = {{0, QColor(0xa7, 0xa7, 0xa8)}, {7, QColor(0xa7, 0xa7, 0xa8)}, {8, Qt::white}, {16, Qt::white}};
    for (const auto &run : runs) {
        const ui::TextAttributes at = shown.attributesAt(run.index);
        EXPECT_EQ(at.foregroundColor, run.colour) << run.index;
        ASSERT_TRUE(at.font.has_value());
        EXPECT_EQ(*at.font, ui::Font::systemFont(15)) << run.index;
    }
    EXPECT_TRUE(seeked(*player, target - 1, target + 3));
    EXPECT_TRUE(ui::test::runUntil([&] { return player->isAutoProgress(); }, kControlsTestMovieWaitMs));

    // Mostly downwards first: a volume pan for good, one step per move.
    media::SystemAudioController::registerClass();
    media::AudioVolume::resetForTests();
    JYSystemVolumeController &volume = JYSystemVolumeController::sharedController();
    // The middle of the range leaves room below, so that a step down is not swallowed by a limit.
    volume.setVolumeForAudioVideo(0.5f);
    ASSERT_FLOAT_EQ(volume.volumeForAudioVideo(), 0.5f);
    const double at = player->moviePlayer()->currentPlaybackTime();
    // Pressed and moved by hand, since the straight line of the pan helper cannot change its
    // direction halfway.
    ui::test::press(picture, centre);
    ui::test::moveTo(picture, ui::Point(centre.x, centre.y + 20));
    ui::test::moveTo(picture, ui::Point(centre.x + 5, centre.y + 40));
    // This move goes 55 points sideways and only 5 down. Judged by itself it would be a seek; it
    // must not be one, because the first move has already settled what the pan does.
    ui::test::moveTo(picture, ui::Point(centre.x + 60, centre.y + 45));
    ui::test::release(picture, ui::Point(centre.x + 60, centre.y + 45));
    ui::test::runFor(50);
    EXPECT_LT(volume.volumeForAudioVideo(), 0.5f);
    EXPECT_GE(volume.volumeForAudioVideo(), 0.5f - 0.035f) << "at most one step per move";
    // Taken as a seek, the 60 points sideways would shift the movie by 30 seconds. Less than 5
    // allows for ordinary playing during the gesture.
    EXPECT_LT(std::abs(player->moviePlayer()->currentPlaybackTime() - at), 5) << "no seek";
    // The volume is shared state and would otherwise be carried into later tests.
    media::AudioVolume::resetForTests();
    // The dismissal is awaited before the test ends, so that the root no longer presents the
    // player when the unique_ptr deletes it.
    player->dismissPlayerControllerCompletion({});
    ASSERT_TRUE(ui::test::runUntil([&] { return root->presentedViewController() == nullptr; }));
}

TEST_F(PlayerControlsTest, NetworkChangesShowTheErrorViewsAndTheirButtonsResume)
{
    setNetwork(fnd::Reachability::Status::WiFi);
    auto player = playLong();

    // The player has to have reacted by the time this returns: the checks that follow do not wait.
    // Both error views appear, whichever form is on screen at the moment.
    setNetwork(fnd::Reachability::Status::Cellular);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_FALSE(player->errorViewSmallScreen()->isHidden());
    EXPECT_FALSE(player->errorViewFullScreen()->isHidden());
    EXPECT_EQ(player->errorLabelFullScreen()->text(), PlayerController::CellularText);
    EXPECT_EQ(player->errorButtonSmallScreen()->title(ui::ControlStateNormal), PlayerController::CellularButtonTitle);
    // On a cellular network the button means consent, so the movie resumes although the network
    // has not changed.
    ui::test::tap(player->errorButtonSmallScreen());
    EXPECT_TRUE(ui::test::runUntil([&] { return player->isPlaying(); }));
    EXPECT_TRUE(player->errorViewSmallScreen()->isHidden());

    setNetwork(fnd::Reachability::Status::NotReachable);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->errorLabelFullScreen()->text(), PlayerController::OfflineText);
    EXPECT_EQ(player->errorButtonSmallScreen()->title(ui::ControlStateNormal), PlayerController::OfflineButtonTitle);
    ui::test::tap(player->errorButtonSmallScreen());
    // Gives a wrong resumption time to happen. A check straight after the tap could pass too
    // early.
    ui::test::runFor(50);
    EXPECT_FALSE(player->errorViewSmallScreen()->isHidden()) << "still offline: the views stay";
    EXPECT_FALSE(player->isPlaying());

    setNetwork(fnd::Reachability::Status::WiFi);
    EXPECT_TRUE(ui::test::runUntil([&] { return player->isPlaying(); })) << "back on WiFi it resumes by itself";
    EXPECT_TRUE(player->errorViewSmallScreen()->isHidden());
    EXPECT_TRUE(player->errorViewFullScreen()->isHidden());

    // A downloaded file has no error views and ignores the network.
    auto local = playLong(true);
    EXPECT_EQ(local->errorViewSmallScreen(), nullptr);
    setNetwork(fnd::Reachability::Status::NotReachable);
    EXPECT_TRUE(local->isPlaying());
    // The reachability object is shared, so WiFi is put back for the tests that follow.
    setNetwork(fnd::Reachability::Status::WiFi);
}

TEST_F(PlayerControlsTest, ALiveStreamHidesItsSlidersAndLabelsAndIgnoresPans)
{
    auto player = playLong(false, R"(,"is_live":"1")");
    // The player has more than one progress slider and position label, so the loops cover them all
    // and not just the front one used elsewhere.
    for (const auto &slider : player->progressSliders())
        EXPECT_TRUE(slider->isHidden());
    for (const auto &label : player->positionLabels())
        EXPECT_TRUE(label->isHidden());
    // Inline pans are ignored for an ordinary video too. Only in full screen does an ignored pan
    // say something about live streams.
    ASSERT_TRUE(enlarge(*player));
    ui::View *picture = player->playerView();
    const ui::Point centre(picture->bounds().size.width / 2, picture->bounds().size.height / 2);
    ui::test::pan(picture, centre, ui::Point(centre.x + 100, centre.y));
    ui::test::runFor(50);
    // The progress view comes into being when a seek pan begins, as the pan test shows, so null
    // means that the gesture got nowhere.
    EXPECT_EQ(player->progressView(), nullptr);
    player->dismissPlayerControllerCompletion({});
    ASSERT_TRUE(ui::test::runUntil([&] { return root->presentedViewController() == nullptr; }));
}

TEST_F(PlayerControlsTest, ATapOnASliderMovesItThereAndSeeksAndTheMarksGoWithTheDisplay)
{
    auto player = playLong();
    // The cast gives null if the player used a plain slider, and the assertion then stops the test
    // before the marks are touched.
    auto *slider = qobject_cast<VSegmentSlider *>(player->progressSliders().front().data());
    ASSERT_NE(slider, nullptr);
    slider->setSegments({0.1, 0.2, 0.5, 0.6});
    EXPECT_EQ(slider->segments().size(), 4);
    // The tap is given as a distance along the slider. A quarter of its width sets 0.25, which is
    // second 30 of 120.
    slider->tap(slider->bounds().size.width / 4);
    EXPECT_DOUBLE_EQ(slider->value(), 0.25);
    EXPECT_TRUE(seeked(*player, 29.5, 32.5)) << "the tap's release step seeks to a quarter";
    // Resets the display as a whole: the marks, the slider's value and the label's two times all
    // go back to empty or zero.
    player->quicklyStopMovie();
    EXPECT_TRUE(slider->segments().isEmpty());
    EXPECT_EQ(slider->value(), 0);
    EXPECT_EQ(player->positionLabels().front()->text(), "00:00:00/00:00:00");

    // A second action is not taken.
    int taps = 0;
    // The slider already carries the action behind the seek above. The one added here must be
    // dropped and not replace it or run beside it, so the counter stays at 0.
    slider->addTapGestureWithTarget(nullptr, [&](VSegmentSlider *) { ++taps; });
    slider->tap(slider->bounds().size.width / 2);
    EXPECT_EQ(taps, 0);
}

TEST_F(PlayerControlsTest, TheSlowMotionButtonFlipsAFlagEveryPlayerSharesAndShowsItsPictureAMomentLater)
{
    auto player = playLong();
    // The flag is static and may already be set. Reading it first lets the test work from either
    // state, and the second step puts it back.
    const bool before = PlayerController::isSlowMotion();
    // If the flag starts as false, the first press sets it and shows 慢镜头, and the second clears it
    // and shows 播放. If it starts as true, the order is reversed.
    const struct {
        bool slow;
        const char *picture;
    } steps[] = {{!before, before ? "播放" : "慢镜头"}, {before, before ? "慢镜头" : "播放"}};
    for (const auto &step : steps) {
        SCOPED_TRACE(step.picture);
        player->slowButton()->sendActionsForControlEvents(ui::TouchUpInside);
        EXPECT_EQ(PlayerController::isSlowMotion(), step.slow);
        EXPECT_EQ(player->playbackInfoView(), nullptr) << "not at once";
        ASSERT_TRUE(ui::test::runUntil([&] { return player->playbackInfoView() != nullptr; }));
        // Compares the pictures by content, since QImage's equality looks at the pixels and not at
        // whether both are the same object.
        EXPECT_EQ(player->playbackInfoView()->image().qimage(), ui::imageNamed(step.picture).qimage());
        EXPECT_TRUE(ui::test::runUntil([&] { return player->playbackInfoView() == nullptr; }))
            << "the picture goes a second later";
    }
    EXPECT_TRUE(player->isPlaying()) << "the movie plays on at its rate";
    EXPECT_TRUE(player->infomationView()->isHidden());
}

TEST_F(PlayerControlsTest, TheErrorButtonOnACellularNetworkAsksOnceMoreAndLeavesNoProgressOverlay)
{
    setNetwork(fnd::Reachability::Status::WiFi);
    auto player = playLong();
    setNetwork(fnd::Reachability::Status::NotReachable);
    ASSERT_EQ(player->errorButtonFullScreen()->title(ui::ControlStateNormal), PlayerController::OfflineButtonTitle);
    {
        // The network came back on a phone link that the player was not told of.
        const QSignalBlocker quiet(&fnd::Reachability::shared());
        // Signals sent while the blocker lives are dropped, not delivered later. The status is
        // therefore cellular while the player's error views still speak of being offline.
        setNetwork(fnd::Reachability::Status::Cellular);
    }
    // Put there by hand so that there is something to hide: none_of is also true for an empty
    // list.
    ui::ProgressOverlay::showAddedTo(player->view(), false);
    ui::test::tap(player->errorButtonSmallScreen());
    ui::test::runFor(50);
    // Both buttons take the new title although only the small one was tapped, so the two forms
    // stay in step.
    for (ui::Button *button : {player->errorButtonFullScreen(), player->errorButtonSmallScreen()})
        EXPECT_EQ(button->title(ui::ControlStateNormal), PlayerController::CellularButtonTitle);
    EXPECT_FALSE(player->errorViewSmallScreen()->isHidden()) << "a second tap accepts the phone network";
    EXPECT_FALSE(player->isPlaying());
    const auto overlays = ui::ProgressOverlay::overlaysFor(player->view());
    EXPECT_TRUE(std::none_of(overlays.begin(), overlays.end(), [](ui::ProgressOverlay *o) { return o->isShowing(); }))
        << "every progress overlay of the view hides afterwards";

    // The title now names the cellular network, so this tap counts as consent, while the one
    // before it only brought the views up to date.
    ui::test::tap(player->errorButtonSmallScreen());
    EXPECT_TRUE(ui::test::runUntil([&] { return player->isPlaying(); }));
    EXPECT_TRUE(player->errorViewSmallScreen()->isHidden());
    EXPECT_TRUE(player->errorViewFullScreen()->isHidden());
    setNetwork(fnd::Reachability::Status::WiFi);
}

TEST_F(PlayerControlsTest, AStallShowsBufferingUntilTheBytesComeButNotForADownloadedFile)
{
    // The size comes from the development server's copy on disk, beside the test program.
    // QFileInfo gives 0 for a missing file, which the assertion below catches before a useless
    // hold is requested.
    const qint64 half =
        QFileInfo(QDir(QCoreApplication::applicationDirPath()).filePath("devserver-data/files/video/hero.mp4")).size() / 2;
    ASSERT_GT(half, 0);
    const QByteArray form = "application/x-www-form-urlencoded";
    for (const bool local : {false, true}) {
        SCOPED_TRACE(local ? "downloaded" : "streamed");
        int status = 0;
        // Asks the server to hold the clip back after half of its bytes. This has to happen before
        // the player starts, or the whole file could already have arrived.
        server().post("/__admin/hold", "path=video/hero.mp4&bytes=" + QByteArray::number(half), form, &status);
        ASSERT_EQ(status, 200);
        // Set up by hand because playLong waits for smooth playing, which a movie that is to stall
        // cannot promise.
        auto player = std::make_unique<PlayerController>(
            record(QString(R"({"id":"81","video_urls":{"sd":"%1"}})").arg(clip("hero.mp4"))));
        player->setPlayerType(PlayerController::Inline);
        // Both rows use the same address on the same held server. The flag changes only how the
        // player presents the stall, not where the bytes come from.
        player->setIsLocalPlay(local);
        player->setDelegate(&owner);
        player->initPlayerView();
        root->view()->addSubview(player->verticalPlayerView());
        player->changeToCurrentVideoSourceWithAutoSearch(true);
        ASSERT_TRUE(ui::test::runUntil(
            [&] { return player->moviePlayer()->loadState() == media::LoadStateStalled; }, kControlsTestMovieWaitMs));
        // The stall is seen on the movie first; the player gets a moment to show it before its
        // label is read.
        ui::test::runFor(50);
        EXPECT_TRUE(player->perLoadingView()->isHidden()) << "past the placeholder";
        if (local) {
            EXPECT_TRUE(player->statusLabel()->isHidden());
        } else {
            EXPECT_FALSE(player->statusLabel()->isHidden());
            EXPECT_EQ(player->statusLabel()->text(), PlayerController::BufferingText);
        }
        // Lets the remaining bytes through. Without it the movie would stay stalled and the wait
        // for the label below would run out in the streamed row.
        server().post("/__admin/release", "path=video/hero.mp4", form, &status);
        ASSERT_EQ(status, 200);
        // For the downloaded file the label was hidden all along, so this holds at once; the
        // streamed one has to recover.
        EXPECT_TRUE(ui::test::runUntil([&] { return player->statusLabel()->isHidden(); }, kControlsTestMovieWaitMs))
            << "playable again";
        // Tears the movie down before the next round puts a hold on the same file.
        player->removeServers();
    }
}
