// The story page's inline video on the real player and the development
// server's clips: both buttons, the application leaving and coming back,
// stalls, the end of the movie and playback errors.
#include "HeroStoryFixture.h"

#include "herodb/HeroVideoCell.h"

#include "foundation/Reachability.h"
#include "media/MoviePlayback.h"
#include "media/MoviePlayer.h"
#include "media/MovieView.h"
#include "ui/controllers/Application.h"
#include "ui/controls/ActivityIndicator.h"
#include "ui/controls/Button.h"
#include "ui/overlays/Toast.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/TouchInput.h"

#include <QPointer>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

// Drives one inline video cell by taps, application changes and held downloads, and reads the
// outcome from its buttons, its loading view and its player. The first tap makes the player, and
// the end of the movie or an error drops it again, so a null player() is a state the tests wait
// for. Playback runs on its own, so they wait for conditions with a long limit instead of fixed
// times. How much of the clip the server gives out steers the rest: three quarters keeps it
// playing, half brings a stall. A hold has to be set before the tap that starts loading.
class HeroVideoCellTest : public herostorytest::HeroStoryFixture {};

TEST_F(HeroVideoCellTest, ThePlayButtonStartsTheMovieInTheVideoAreaBelowTheBigButton)
{
    // Without the hold the two second clip could end while the checks below still run, and the
    // cell would drop its player.
    ASSERT_TRUE(keepClipPlaying());
    HeroVideoCell *cell = makeCell();
    EXPECT_EQ(cell->player(), nullptr) << "no player before the first play";
    EXPECT_TRUE(cell->loadBackgroundView()->isHidden());
    EXPECT_FALSE(cell->playButton()->isHidden());
    EXPECT_FALSE(cell->playButton()->image(ui::ControlStateNormal).isNull());
    EXPECT_FALSE(cell->playButton()->image(ui::ControlStateHighlighted).isNull());

    ui::test::tap(cell->playButton());
    EXPECT_TRUE(cell->playButton()->isHidden());
    ASSERT_NE(cell->player(), nullptr);
    // The address and the autoplay flag are set as soon as the tap returns, so they are checked
    // before waiting for playback.
    EXPECT_EQ(cell->player()->contentUrl(), QUrl(clip("hero.mp4")));
    EXPECT_TRUE(cell->player()->shouldAutoplay());
    ASSERT_TRUE(waitUntilPlaying(cell));

    const auto views = movieViews(cell);
    ASSERT_EQ(views.size(), 1u);
    EXPECT_FALSE(views[0]->isHidden());
    // The movie fills the width of the cell but takes its height from the container, not from the
    // 215 of the whole cell.
    EXPECT_EQ(views[0]->frame(), ui::Rect(0, 0, 375, cell->containerView()->frame().size.height));
    const auto &order = cell->containerView()->subviews();
    // Subviews are listed from the bottom up, so a higher index lies nearer to the viewer and gets
    // a touch first.
    const auto at = [&](ui::View *v) { return std::find(order.begin(), order.end(), v) - order.begin(); };
    EXPECT_EQ(at(views[0]) + 1, at(cell->bigPlayBtn())) << "just below the big button";
    EXPECT_LT(at(cell->bigPlayBtn()), at(cell->playButton())) << "the play button stays tappable";
    EXPECT_TRUE(cell->loadBackgroundView()->isHidden()) << "prepared hides the loading view";
    EXPECT_FALSE(cell->indicator()->isAnimating()) << "started when prepared, stopped once playable";
    // Playing is not enough: the first decoded picture may reach the view later, so this needs a
    // wait of its own.
    EXPECT_TRUE(ui::test::runUntil([&] { return !views[0]->image().isNull(); }, herostorytest::kHeroStoryMovieWaitMs))
        << "frames reach the view";
}

TEST_F(HeroVideoCellTest, TheBigButtonPausesOnlyWhileUnselectedAndPlaying)
{
    // Each step taps one button; then the movie plays or not, the play button
    // shows or not, and the big button is selected or not.
    struct Step {
        bool big;
        bool playing;
        bool playButtonShown;
        bool selected;
    };
    // The big button pauses when it is unselected and the movie plays; otherwise it plays, and it
    // flips its selection each time. In the first case tap one plays and selects, tap two finds it
    // selected, so the movie plays on and the button is unselected, and tap three pauses. The play
    // button leaves the selection alone, so in the second case the first big tap already pauses.
    const struct {
        const char *desc;
        std::vector<Step> steps;
    } cases[] = {
        {"from the big button: plays, stays playing, pauses",
         {{true, true, false, true}, {true, true, false, false}, {true, false, true, true}}},
        {"play button, then the big button pauses and plays again",
         {{false, true, false, false}, {true, false, true, true}, {true, true, false, false}}},
    };
    ASSERT_TRUE(keepClipPlaying());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        HeroVideoCell *cell = makeCell();
        int n = 0;
        for (const Step &step : c.steps) {
            // The step number goes into the failure text, since the same checks run for every step
            // of a case.
            SCOPED_TRACE(++n);
            // The big button away from the play button over its middle.
            if (step.big)
                ui::test::tap(cell->bigPlayBtn(), ui::Point(20, 20));
            else
                ui::test::tap(cell->playButton());
            ASSERT_NE(cell->player(), nullptr);
            if (step.playing) {
                ASSERT_TRUE(waitUntilPlaying(cell));
            } else {
                // Staying paused gives no event to wait for, so the loop runs for a moment in
                // which an unwanted restart would show.
                ui::test::runFor(100);
                EXPECT_FALSE(cell->player()->isPlaying());
                EXPECT_EQ(cell->player()->playbackState(), media::PlaybackState::Paused);
            }
            EXPECT_EQ(cell->playButton()->isHidden(), !step.playButtonShown);
            EXPECT_EQ(cell->bigPlayBtn()->isSelected(), step.selected);
        }
        // Each player brings its own movie view, so a single view after several taps shows that
        // the player was kept and resumed.
        EXPECT_EQ(movieViews(cell).size(), 1u) << "one player all along";
        cell->destroyPlayer();
        delete cell;
    }
}

TEST_F(HeroVideoCellTest, TheBackgroundPausesAndComingBackShowsThePlayButtonWithoutResuming)
{
    ASSERT_TRUE(keepClipPlaying());
    HeroVideoCell *cell = makeCell();
    ui::Application *app = ui::Application::sharedApplication();
    // The application object is shared, so the test first brings it to a known active state.
    app->becomeActive();
    // Without a player both are harmless.
    app->enterBackground();
    app->becomeActive();
    EXPECT_EQ(cell->player(), nullptr);
    EXPECT_FALSE(cell->playButton()->isHidden());

    ui::test::tap(cell->playButton());
    ASSERT_TRUE(waitUntilPlaying(cell));
    // The position is taken before leaving, as the measure for the check after coming back.
    const double before = cell->player()->currentPlaybackTime();
    app->enterBackground();
    EXPECT_FALSE(cell->player()->isPlaying());
    EXPECT_EQ(cell->player()->playbackState(), media::PlaybackState::Paused);
    EXPECT_TRUE(cell->playButton()->isHidden()) << "nothing shown while away";

    app->becomeActive();
    EXPECT_FALSE(cell->playButton()->isHidden());
    EXPECT_TRUE(cell->player()->pauseInBackground());
    ui::test::runFor(300);
    EXPECT_FALSE(cell->player()->isPlaying()) << "not resumed";
    // Had the movie run on during the 300 milliseconds, the position would have moved by about 0.3
    // seconds, which is over the limit of 0.2.
    EXPECT_LT(cell->player()->currentPlaybackTime() - before, 0.2);

    ui::test::tap(cell->playButton());
    EXPECT_TRUE(waitUntilPlaying(cell)) << "the play button resumes";
}

TEST_F(HeroVideoCellTest, AStallShowsTheLoadingViewAndPlayingOnHidesIt)
{
    // Half of the clip is too little to go on with, so the player runs dry and reports a stall.
    ASSERT_TRUE(holdClip(clipSize() / 2));
    HeroVideoCell *cell = makeCell();
    ui::test::tap(cell->playButton());
    ASSERT_NE(cell->player(), nullptr);
    // The wait is for the view and not for the load state, because the view is what the cell
    // changes in answer to the stall.
    ASSERT_TRUE(ui::test::runUntil([&] { return !cell->loadBackgroundView()->isHidden(); },
                                   herostorytest::kHeroStoryMovieWaitMs));
    EXPECT_EQ(cell->player()->loadState(), media::LoadStateStalled) << "shown for the stalled flag alone";
    EXPECT_TRUE(cell->indicator()->isAnimating());

    // The player reports playable and playthrough together once data comes
    // again: any load state but stalled alone hides the view.
    ASSERT_TRUE(releaseClip());
    ASSERT_TRUE(ui::test::runUntil([&] { return cell->loadBackgroundView()->isHidden(); },
                                   herostorytest::kHeroStoryMovieWaitMs));
    ASSERT_NE(cell->player(), nullptr);
    // The comparison is exact, so a stalled flag left beside the other two would fail.
    EXPECT_EQ(cell->player()->loadState(), media::LoadStatePlayable | media::LoadStatePlaythroughOK);
    EXPECT_FALSE(cell->indicator()->isAnimating());
}

TEST_F(HeroVideoCellTest, PlayerPauseEndsAStallAtThePlayButtonAndIsHarmlessWithoutAPlayer)
{
    ASSERT_TRUE(holdClip(clipSize() / 2));
    HeroVideoCell *cell = makeCell();
    // Called before the first tap, when there is no player to pause yet.
    cell->playerPause();
    EXPECT_EQ(cell->player(), nullptr) << "no player is made";
    EXPECT_FALSE(cell->playButton()->isHidden());

    ui::test::tap(cell->playButton());
    ASSERT_NE(cell->player(), nullptr);
    ASSERT_TRUE(ui::test::runUntil([&] { return !cell->loadBackgroundView()->isHidden(); },
                                   herostorytest::kHeroStoryMovieWaitMs));
    // The stall must be showing before the pause, or the hidden view and the still indicator below
    // would prove nothing.
    ASSERT_TRUE(cell->indicator()->isAnimating());
    ASSERT_TRUE(cell->playButton()->isHidden());

    cell->playerPause();
    ASSERT_NE(cell->player(), nullptr) << "paused, not dropped";
    EXPECT_EQ(cell->player()->playbackState(), media::PlaybackState::Paused);
    EXPECT_FALSE(cell->playButton()->isHidden());
    EXPECT_TRUE(cell->loadBackgroundView()->isHidden());
    EXPECT_FALSE(cell->indicator()->isAnimating());
    // The player goes first, while its cell still exists.
    cell->destroyPlayer();
    delete cell;
}

TEST_F(HeroVideoCellTest, TheEndShowsThePlayButtonAndTheNextTapPlaysAnewInANewPlayer)
{
    // No hold is set here, so the clip can run to its end.
    HeroVideoCell *cell = makeCell();
    ui::test::tap(cell->playButton());
    ASSERT_NE(cell->player(), nullptr);
    // The cell drops its own pointer at the end, so the ended player has to be watched separately.
    QPointer<media::MoviePlayer> first = cell->player();
    ASSERT_TRUE(ui::test::runUntil([&] { return cell->player() == nullptr; }, herostorytest::kHeroStoryMovieWaitMs));
    EXPECT_FALSE(cell->playButton()->isHidden());
    EXPECT_TRUE(cell->loadBackgroundView()->isHidden());
    EXPECT_FALSE(cell->indicator()->isAnimating());
    // The cell lets go of the player before the object itself is destroyed, hence a second wait.
    EXPECT_TRUE(ui::test::runUntil([&] { return first.isNull(); })) << "the ended player goes";

    ui::test::tap(cell->playButton());
    ASSERT_NE(cell->player(), nullptr);
    ASSERT_TRUE(waitUntilPlaying(cell));
    // The clip lasts two seconds, so a position under one rules out going on from the end.
    EXPECT_LT(cell->player()->currentPlaybackTime(), 1.0) << "from the start";
    const auto views = movieViews(cell);
    // A second view means a second player: the ended one leaves its view behind and the new one is
    // placed over it.
    ASSERT_EQ(views.size(), 2u) << "the finished player's view stays";
    EXPECT_EQ(views[1], cell->player()->view()) << "the new one above it";
}

TEST_F(HeroVideoCellTest, AnErrorSaysTheNetworkIsLostOnlyWhileItIsUnreachable)
{
    const struct {
        const char *desc;
        fnd::Reachability::Status network;
        bool toast;
    } cases[] = {
        {"offline", fnd::Reachability::Status::NotReachable, true},
        {"on WiFi", fnd::Reachability::Status::WiFi, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        // A toast left from before would make the later visibility check true for the wrong
        // reason.
        ui::Toast::dismiss();
        setNetwork(c.network);
        // The same file fails in both cases, so the reported network status alone decides about
        // the toast.
        HeroVideoCell *cell = makeCell("notmedia.mp4");
        // Started by hand, since a file that does not get as far as preparing may not start it;
        // finding it still later then shows that the error path stops it.
        cell->indicator()->startAnimating();
        ui::test::tap(cell->playButton());
        ASSERT_NE(cell->player(), nullptr);
        ASSERT_TRUE(
            ui::test::runUntil([&] { return cell->player() == nullptr; }, herostorytest::kHeroStoryMovieWaitMs));
        EXPECT_FALSE(cell->playButton()->isHidden());
        EXPECT_TRUE(cell->loadBackgroundView()->isHidden());
        EXPECT_FALSE(cell->indicator()->isAnimating());
        EXPECT_EQ(ui::Toast::isVisible(), c.toast);
        if (c.toast) {
            EXPECT_EQ(ui::Toast::kind(), ui::Toast::Kind::Error);
            EXPECT_EQ(ui::Toast::status(), HeroVideoCell::NetworkLostMessage);
        }
        // The wait above ended with the player already gone, so the cell can be deleted without
        // destroyPlayer().
        delete cell;
    }
    setNetwork(fnd::Reachability::Status::WiFi);
}
