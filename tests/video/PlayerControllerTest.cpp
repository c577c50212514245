// The player and the play-error flow with it, on real movies from the development
// server: what may start, the failure path to the owner, stepping to another
// resolution until only the web page is left, the two forms and going full
// screen, the stored play position and the application's activity.
#include "VideoScreenFixture.h"

#include "video/KXPlayerVCDelegate.h"
#include "video/PlayerAddressChoice.h"
#include "video/PlayerController.h"
#include "video/VideoCommonApi.h"

#include "core/KXDBManager.h"

#include "media/MoviePlayer.h"
#include "media/MovieView.h"
#include "ui/Screen.h"
#include "ui/controllers/Application.h"
#include "ui/controls/Button.h"
#include "ui/text/Label.h"

#include <functional>
#include <memory>
#include <vector>

namespace {

// Limit for waits that depend on a real movie loading, playing or failing. Waits for work that is
// merely queued, such as a failure report, use runUntil's default limit instead.
constexpr int kPlayerTestMovieWaitMs = 30000;

// An owner that counts the player's failure reports and, when told to,
// answers each with the play-error flow as the news screen does.
class PlayerTestOwner : public KXPlayerVCDelegate {
public:
    // Counts before anything else, so a test sees the report even with runFlow off. With runFlow
    // on, player must already be set, because its video data is read here and passed to the flow.
    void playerVCPlayError() override
    {
        ++errors;
        // The handle built below uses shared_ptr's aliasing constructor with an empty owner: it
        // carries the raw pointer but no reference count, so dropping the last copy deletes
        // nothing. The player therefore has to outlive whatever the flow still does with it.
        if (!runFlow)
            return;
        // The test owns the player: the flow gets a handle that does not.
        VideoCommonApi::doVideoPlayErrorFlowWithPlayer(
            std::shared_ptr<KXPlayerErrorFlow>(std::shared_ptr<void>(), player), player->videoData(), [this] { ++goWeb; }, [this] { ++delayed; }, [this] { ++started; });
    }

    // Not owned, and filled in by makePlayer. It is dereferenced only when runFlow is true, so a
    // test that sets the delegate by hand and leaves runFlow off may keep it null.
    PlayerController *player = nullptr;
    bool runFlow = false;
    int errors = 0;
    // One counter per callback of the flow, in the order the callbacks are passed. A step down to
    // another resolution is expected to leave goWeb and started at 0, so that outcome has to be
    // read from the player's resolution instead.
    int goWeb = 0;
    int delayed = 0;
    int started = 0;
};

void postApplication(const QString &name)
{
    fnd::NotificationCenter::defaultCenter().post(
        name, QVariant::fromValue(static_cast<QObject *>(ui::Application::sharedApplication())));
}

} // namespace

// Supplies inline players on the fixture's root screen and direct access to the stored play
// positions. The player keeps a raw pointer to its delegate, so tests declare the owner before the
// player: locals are destroyed in reverse order, and the player then goes first.
class PlayerControllerTest : public videotest::VideoScreenFixture {
protected:
    // An inline player for the record, owned by the test, its view on the root screen.
    std::unique_ptr<PlayerController> makePlayer(const std::shared_ptr<KXVideoDatas> &video, PlayerTestOwner &owner)
    {
        // A null record is accepted here; the start test passes one. Nothing plays yet after this
        // helper, because the inline form creates its movie only when the caller starts it.
        auto player = std::make_unique<PlayerController>(video);
        player->setPlayerType(PlayerController::Inline);
        player->setDelegate(&owner);
        owner.player = player.get();
        // Type and delegate are set before this call, which builds the view for the chosen form.
        // verticalPlayerView is read only afterwards, when there is a view to add to the root.
        player->initPlayerView();
        root->view()->addSubview(player->verticalPlayerView());
        return player;
    }
    // Plays the clip inline and waits until it plays.
    std::unique_ptr<PlayerController> playing(const QString &json, PlayerTestOwner &owner)
    {
        // A refused or failed start does not end the helper: the wait below records a failure and
        // the player is still returned. Callers therefore assert that moviePlayer() is not null
        // before they use it.
        auto player = makePlayer(record(json), owner);
        if (player->isPlayerAbleToStart())
            player->changeToCurrentVideoSourceWithAutoSearch(true);
        EXPECT_TRUE(ui::test::runUntil(
            [&] { return player->moviePlayer() && player->moviePlayer()->isPlaying() && !player->isLoading(); },
            kPlayerTestMovieWaitMs));
        return player;
    }
    // The text in extra goes in directly before the closing brace, so it must bring its own
    // leading comma, as in ,"is_live":"1". The three-argument arg() replaces in a single pass, so
    // a percent sign in the clip's address is not taken for a placeholder.
    static QString longRecord(const QString &id, const QString &extra = {})
    {
        return QString(R"({"id":"%1","video_urls":{"sd":"%2"}%3})").arg(id, clip("long.mp4"), extra);
    }
    // Writes a position as if an earlier playback had left it. ASSERT_TRUE needs a function
    // returning void and leaves only this helper, so after a failed insert the calling test still
    // runs on.
    static void storePosition(const QString &id, int seconds)
    {
        auto saved = record(QString(R"({"id":"%1","playbackTime":"%2"})").arg(id).arg(seconds));
        ASSERT_TRUE(KXDBManager().insertVideoPlayinfoWith(*saved));
    }
    // Looks the position up with a record that holds nothing but the id. An id without a stored
    // position is expected to read as 0 too, so 0 alone does not prove that something was written.
    static qint64 storedPosition(const QString &id) { return KXDBManager().getPlayBackTimeWith(*record(QString(R"({"id":"%1"})").arg(id))); }
};

TEST_F(PlayerControllerTest, ARecordMayStartUnlessTheWebPageIsItsOnlyWayAndNothingToPlayTellsTheOwnerLater)
{
    // The default is a static setting shared by the players. Starting from SD, the search has to
    // pass hd to reach shd, which is why the record with only shd ends on 2 and the one with hd
    // segments on 1.
    PlayerAddressChoice::setDefautlResolutionType(KXVideoResolution::SD);
    const struct {
        const char *desc;
        QString json; // empty: no record at all
        // What isPlayerAbleToStart answers, which is not whether a movie results: the two rows
        // without a usable address expect true here and false in plays. Their failure comes out of
        // the start call instead.
        bool able;
        bool plays; // after the (re)start
        int resolution; // what the player names afterwards
    } cases[] = {
        {"no record", "", false, false, 0},
        {"the script's flow", R"({"id":"1","parse_type":"2","video_urls":{"sd":"{{base}}/files/video/hero.mp4"}})", false, false, 0},
        {"no address at all: every resolution tried", R"({"id":"1","parse_type":"1","source_url":"{{base}}/x"})", true, false, 2},
        {"blank addresses", R"({"id":"1","video_urls":{"sd":" ","hd":"","shd":""}})", true, false, 2},
        {"only shd", R"({"id":"1","video_urls":{"shd":"{{base}}/files/video/hero.mp4"}})", true, true, 2},
        {"segments", R"({"id":"1","video_urls":{"multi_mp4_hd":[{"url":"{{base}}/files/video/hero.mp4","seconds":"2"}]}})", true, true, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        PlayerTestOwner owner;
        auto player = makePlayer(c.json.isEmpty() ? nullptr : record(c.json), owner);
        player->setVideoTitle("第一集");
        // For a refused record this call is the sole source of the failure report, since the start
        // below is skipped, yet the owner must still hear of it once the event loop runs.
        ASSERT_EQ(player->isPlayerAbleToStart(), c.able);
        if (!c.able) {
            EXPECT_EQ(player->statusLabel()->text(), PlayerController::LoadingText);
            EXPECT_FALSE(player->statusLabel()->isHidden());
        }
        EXPECT_EQ(owner.errors, 0) << "never from inside the call";
        if (c.able)
            player->changeToCurrentVideoSourceWithAutoSearch(true);
        // Read without running the event loop in between: the movie player has to exist, or be
        // ruled out, by the time the start call returns. Playing comes later and is awaited below.
        EXPECT_EQ(player->moviePlayer() != nullptr, c.plays);
        EXPECT_EQ(player->currentResolutionType(), c.resolution);
        if (c.plays) {
            EXPECT_EQ(player->titleLabel()->text(), "第一集【" + KXVideoResolution::title(KXVideoResolution::Resolution(c.resolution)) + "】");
            EXPECT_FALSE(player->perLoadingView()->isHidden()) << "the placeholder while it loads";
            EXPECT_EQ(player->perLoadingLabel()->text(), PlayerController::PlaceholderText);
            EXPECT_TRUE(player->statusLabel()->isHidden()) << "the placeholder says it already";
            EXPECT_TRUE(player->perLoadingImage()->isAnimating());
            // The size alone would also pass with empty pictures, so each frame is checked for
            // null as well.
            ASSERT_EQ(player->perLoadingImage()->animationImages().size(), 6u);
            for (const ui::Image &frame : player->perLoadingImage()->animationImages())
                EXPECT_FALSE(frame.isNull()) << "a bundle picture";
            ASSERT_TRUE(ui::test::runUntil([&] { return player->moviePlayer()->isPlaying() && !player->isLoading(); },
                                           kPlayerTestMovieWaitMs));
            EXPECT_TRUE(player->perLoadingView()->isHidden());
            EXPECT_FALSE(player->perLoadingImage()->isAnimating());
            EXPECT_TRUE(player->statusLabel()->isHidden());
            EXPECT_EQ(owner.errors, 0);
        } else {
            EXPECT_TRUE(ui::test::runUntil([&] { return owner.errors > 0; }));
            // The wait above ends at the first report. Running on for a moment gives a second,
            // duplicate report the chance to arrive before the count is compared with 1.
            ui::test::runFor(20);
            EXPECT_EQ(owner.errors, 1);
        }
    }
}

TEST_F(PlayerControllerTest, TheRecordsParseTypeSetsThePlayFlowStateAndAnUnknownOneKeepsIt)
{
    PlayerController player(nullptr);
    // One player goes through all the steps, so each state builds on the one before: "1" gives 1,
    // "x" leaves it at 1, "2" gives 2, the empty text leaves it at 2, and "0" gives 0. The last
    // step shows that 0 is a value of its own and not treated as unknown.
    const struct {
        const char *parseType;
        int state;
    } steps[] = {{"1", 1}, {"x", 1}, {"2", 2}, {"", 2}, {"0", 0}};
    for (const auto &step : steps) {
        SCOPED_TRACE(step.parseType);
        player.setVideoData(record(QString(R"({"id":"1","parse_type":"%1"})").arg(step.parseType)));
        EXPECT_EQ(player.eVideoPlayFlowState(), step.state);
    }
}

TEST_F(PlayerControllerTest, TheInlineFormLivesInItsContainerTheFullScreenFormInItsOwnView)
{
    PlayerTestOwner owner;
    // Built by hand instead of with makePlayer, so that initPlayerView can run twice and the view
    // can be inspected after that.
    auto player = std::make_unique<PlayerController>(record(R"({"id":"1"})"));
    player->setVideoTitle("第一集");
    player->setPlayerType(PlayerController::Inline);
    int closes = 0;
    player->setVerticalPlayerClose([&] { ++closes; });
    player->initPlayerView();
    player->initPlayerView();
    ui::View *view = player->verticalPlayerView();
    ASSERT_NE(view, nullptr);
    root->view()->addSubview(view);
    const double width = ui::Screen::bounds().size.width;
    // The container is as wide as the screen and has the ratio 16:9. The width is a double, so
    // nothing is cut off: 375 points give a height of 210.9375.
    EXPECT_EQ(view->frame(), ui::Rect(0, 0, width, width * 9 / 16));
    EXPECT_FALSE(player->isFullScreen());
    EXPECT_EQ(player->titleLabel()->text(), "第一集");
    EXPECT_EQ(player->playerView()->superview(), view);
    EXPECT_EQ(std::count(view->subviews().begin(), view->subviews().end(), player->playerView()), 1)
        << "a second initPlayerView places the picture once";
    EXPECT_EQ(player->moviePlayer(), nullptr) << "the inline form waits for its owner";

    // The owner grows the view from nothing, as the news screen animates it;
    // the close button goes along and runs the owner's block.
    view->setFrame(ui::Rect(0, 0, width, 0));
    // Growing from height 0 matters: a layout that scaled its children by the ratio of new to old
    // height could not recover from zero, and the frame checks below would fail.
    view->setFrame(ui::Rect(0, 0, width, width * 9 / 16));
    EXPECT_DOUBLE_EQ(player->closeButton()->frame().maxX(), width);
    EXPECT_EQ(player->playerView()->frame(), view->bounds());
    ui::test::tap(player->closeButton());
    EXPECT_EQ(closes, 1);

    PlayerController hidden(record(R"({"id":"1"})"));
    hidden.setPlayerType(PlayerController::Inline);
    // Set before the view is built. The button still exists afterwards and is only hidden, so
    // closeButton() can be used in either case.
    hidden.setIsCloseBtnHidden(true);
    hidden.initPlayerView();
    EXPECT_TRUE(hidden.closeButton()->isHidden());

    // The full-screen form starts as soon as its view loads.
    PlayerController full(record(QString(R"({"id":"1","video_urls":{"sd":"%1"}})").arg(clip("hero.mp4"))));
    full.setPlayerType(PlayerController::FullScreen);
    full.initPlayerView();
    EXPECT_TRUE(full.isFullScreen());
    EXPECT_EQ(full.view()->frame(), ui::Screen::bounds());
    EXPECT_EQ(full.playerView()->superview(), full.view());
    // No start call was made and no wait came before this line, so the movie player must come from
    // loading the view itself. It has had no time to play, hence still loading.
    ASSERT_NE(full.moviePlayer(), nullptr);
    EXPECT_TRUE(full.isLoading());
}

TEST_F(PlayerControllerTest, TheFullScreenFormOfARecordForTheWebPageTellsItsOwnerAsSoonAsItLoads)
{
    PlayerTestOwner owner;
    // The record does have an address, so it is the parse type "2" and not a missing address that
    // keeps the movie from starting.
    PlayerController full(record(R"({"id":"1","parse_type":"2","video_urls":{"sd":"x"}})"));
    full.setPlayerType(PlayerController::FullScreen);
    // The delegate has to be in place before the view loads, because loading already attempts the
    // start and leads to the report.
    full.setDelegate(&owner);
    full.loadViewIfNeeded();
    EXPECT_EQ(full.moviePlayer(), nullptr);
    EXPECT_EQ(full.statusLabel()->text(), PlayerController::LoadingText);
    EXPECT_TRUE(ui::test::runUntil([&] { return owner.errors == 1; }));
}

TEST_F(PlayerControllerTest, LeavingTheFullScreenFormStoresThePositionEvenZeroAndTearsDown)
{
    // An older position is needed first. An id without one reads as 0 as well, so without these 40
    // seconds the check below could not tell a stored 0 from nothing stored.
    storePosition("41", 40);
    PlayerController full(record(longRecord("41")));
    full.setPlayerType(PlayerController::FullScreen);
    full.loadViewIfNeeded();
    ASSERT_NE(full.moviePlayer(), nullptr);
    full.backButtonClick();
    EXPECT_EQ(storedPosition("41"), 0) << "nothing has played: 0 replaces the older position";
    EXPECT_EQ(full.moviePlayer(), nullptr);
}

TEST_F(PlayerControllerTest, ASavedPositionIsWhereTheNextPlaybackStartsUnlessLive)
{
    const struct {
        const char *desc;
        QString extra;
        bool restored;
    } cases[] = {{"a video", "", true}, {"a live stream", R"(,"is_live":"1")", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        // Stored again for each row, so the live stream also has a position it could start from
        // and the second row does not depend on what the first one left.
        storePosition("95", 95);
        PlayerTestOwner owner;
        auto player = playing(longRecord("95", c.extra), owner);
        ASSERT_NE(player->moviePlayer(), nullptr);
        // The live row satisfies this condition at once; only the restored row waits for a sampled
        // position above 0.
        ASSERT_TRUE(ui::test::runUntil([&] { return player->currentPlaybackTime() > 0 || !c.restored; },
                                       kPlayerTestMovieWaitMs));
        // Asks the movie itself, not the player's sampled time. At normal speed a movie begun at 0
        // could not get to 95 here, since the two waits before this line last at most 60 seconds
        // together.
        const double at = player->moviePlayer()->currentPlaybackTime();
        if (c.restored)
            EXPECT_GE(at, 95);
        else
            EXPECT_LT(at, 95);
        EXPECT_EQ(player->duration(), 120);
        // Drops the movie player before the next row starts one on the same id.
        player->removeServers();
    }
}

TEST_F(PlayerControllerTest, TheInlinePlayerGoesFullScreenFromTheCurrentRootAndBackWithoutStopping)
{
    PlayerTestOwner owner;
    auto player = playing(longRecord("50"), owner);
    ASSERT_NE(player->moviePlayer(), nullptr);
    int enlarged = 0;
    player->setVerticalPlayerEnlarge([&] { ++enlarged; });
    // Inline, the bars of the full-screen form would cover the inline bar.
    player->showOtherViewImmediately();
    EXPECT_FALSE(player->verticalPlayerControlBar()->isHidden());
    EXPECT_TRUE(player->normalTopBar()->isHidden());
    EXPECT_TRUE(player->playbackBar()->isHidden());
    // Switched off beforehand, so that finding it on later shows that the full-screen form turned
    // it on and not an earlier state.
    ui::Application::sharedApplication()->endReceivingRemoteControlEvents();
    ui::test::tap(player->enlargeButton());
    EXPECT_EQ(enlarged, 1);
    // The flag is expected directly after the tap, whereas the picture changes its superview only
    // during the presentation. The frame checks therefore come after the wait.
    EXPECT_TRUE(player->isFullScreen());
    ASSERT_TRUE(ui::test::runUntil([&] { return player->playerView()->superview() == player->view(); }));
    EXPECT_EQ(root->presentedViewController(), player.get());
    EXPECT_EQ(player->playerView()->frame(), player->view()->bounds());
    EXPECT_EQ(player->moviePlayer()->view()->frame(), player->playerView()->bounds());
    EXPECT_FALSE(player->normalTopBar()->isHidden()) << "full screen shows its own bars";
    EXPECT_FALSE(player->playbackBar()->isHidden());
    EXPECT_TRUE(ui::test::runUntil([&] {
        return player->isFirstResponder() && ui::Application::sharedApplication()->isReceivingRemoteControlEvents();
    })) << "on screen it takes the remote-control events";

    // A QPointer turns null when its object is deleted, while the unique_ptr would go on holding
    // the old address. That makes it possible to check that dismissing does not delete the player.
    const QPointer<PlayerController> alive(player.get());
    player->dismissPlayerControllerCompletion({});
    EXPECT_FALSE(player->isFullScreen());
    ASSERT_TRUE(ui::test::runUntil([&] { return root->presentedViewController() == nullptr; }));
    // Leaves time for work queued by the dismissal, a deferred deletion included, before alive is
    // looked at.
    ui::test::runFor(50);
    ASSERT_TRUE(alive) << "the owner still holds the inline player";
    EXPECT_EQ(player->playerView()->superview(), player->verticalPlayerView());
    EXPECT_EQ(player->playerView()->frame(), player->verticalPlayerView()->bounds());
    EXPECT_TRUE(player->normalTopBar()->isHidden()) << "inline again";
    EXPECT_TRUE(player->playbackBar()->isHidden());
    ASSERT_NE(player->moviePlayer(), nullptr);
    // The position is taken after the return to the inline form, so the growth demanded next can
    // only come from playing on there.
    const double at = player->moviePlayer()->currentPlaybackTime();
    EXPECT_TRUE(ui::test::runUntil([&] { return player->moviePlayer()->currentPlaybackTime() > at + 0.2; },
                                   kPlayerTestMovieWaitMs))
        << "it goes on playing inline";
    EXPECT_EQ(storedPosition("50"), 0) << "the inline form stores nothing";
}

TEST_F(PlayerControllerTest, TheApplicationsActivityPausesAndResumesOnWifiOnly)
{
    const struct {
        const char *desc;
        bool gameEventPush;
        fnd::Reachability::Status network;
        bool pausedAway;
        bool playsBack;
    } cases[] = {
        {"on wifi", false, fnd::Reachability::Status::WiFi, true, true},
        {"on a cellular network", false, fnd::Reachability::Status::Cellular, true, false},
        {"while a match pushes", true, fnd::Reachability::Status::WiFi, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        // The cellular row leaves its network behind, so each row goes back to WiFi before its
        // movie starts.
        setNetwork(fnd::Reachability::Status::WiFi);
        PlayerTestOwner owner;
        auto player = playing(longRecord("60"), owner);
        ASSERT_NE(player->moviePlayer(), nullptr);
        player->gameeventPush(c.gameEventPush);
        // Changed only once the movie plays. Going cellular already stops a streamed movie by
        // itself, so what the second row really tests is that becoming active does not start it
        // again.
        setNetwork(c.network);
        postApplication(ui::Application::WillResignActiveNotification);
        // For the rows that pause, this waits until the player has stopped. For the match row it
        // reads "is playing" and holds at once.
        ASSERT_TRUE(ui::test::runUntil([&] { return player->isPlaying() != c.pausedAway; }));
        if (c.gameEventPush)
            player->pausePlayer(); // the owner's own pause stays
        postApplication(ui::Application::DidBecomeActiveNotification);
        ui::test::runFor(50);
        // On WiFi this gives true, on cellular false. The match row has playsBack true but gives
        // false as well: the owner paused the player itself, and becoming active must not undo
        // that.
        EXPECT_EQ(player->isPlaying(), c.playsBack && !c.gameEventPush);
        player->removeServers();
    }
}

TEST_F(PlayerControllerTest, WithTheLastAddressesAFailingMovieStepsDownThenToTheWebPage)
{
    // hd does not decode; sd and shd are the real clip, and lower comes first.
    PlayerTestOwner owner;
    owner.runFlow = true;
    auto player = makePlayer(record(QString(R"({"id":"7","video_urls":{"sd":"%1","hd":"%2","shd":"%1"}})")
                                        .arg(clip("hero.mp4"), clip("notmedia.mp4"))),
                             owner);
    player->setIsLastVideoData(true); // nothing left to resolve: only the step-down rung
    // The setting is static and so governs the other two players of this test too: broken begins
    // at HD without having an hd address, and strict tries HD and nothing else.
    PlayerAddressChoice::setDefautlResolutionType(KXVideoResolution::HD);
    ASSERT_TRUE(player->isPlayerAbleToStart());
    player->changeToCurrentVideoSourceWithAutoSearch(true);
    ASSERT_EQ(player->currentResolutionType(), KXVideoResolution::HD) << "the stored default resolution first";
    EXPECT_EQ(player->titleLabel()->text(), "【高清】") << "the resolution follows the title";
    ASSERT_NE(player->moviePlayer(), nullptr);
    EXPECT_EQ(player->moviePlayer()->contentUrl(), QUrl(clip("notmedia.mp4")));

    // The owner runs the flow inside its report, so once the count is 1 the step down is expected
    // to be done and the player can be checked without another wait.
    ASSERT_TRUE(ui::test::runUntil([&] { return owner.errors == 1; }, kPlayerTestMovieWaitMs));
    EXPECT_EQ(owner.started, 0) << "stepping down plays on without new addresses";
    EXPECT_EQ(owner.goWeb, 0);
    EXPECT_EQ(player->currentResolutionType(), KXVideoResolution::SD);
    ASSERT_NE(player->moviePlayer(), nullptr);
    EXPECT_EQ(player->moviePlayer()->contentUrl(), QUrl(clip("hero.mp4")));
    EXPECT_TRUE(ui::test::runUntil([&] { return player->moviePlayer()->isPlaying(); }, kPlayerTestMovieWaitMs));

    // The position a test sets is the sampled one until the display resets.
    player->setCurrentPlaybackTime(1);
    EXPECT_EQ(player->currentPlaybackTime(), 1);
    player->stopPlayer();
    player->quicklyStopMovie();
    EXPECT_EQ(player->currentPlaybackTime(), 0);
    player->removeServers();
    EXPECT_EQ(player->moviePlayer(), nullptr);

    // With the only address failing, the web page is all that is left.
    PlayerTestOwner second;
    second.runFlow = true;
    auto broken = makePlayer(record(QString(R"({"id":"8","video_urls":{"sd":"%1"}})").arg(clip("notmedia.mp4"))),
                             second);
    broken->setIsLastVideoData(true);
    broken->changeToCurrentVideoSourceWithAutoSearch(true);
    EXPECT_EQ(broken->currentResolutionType(), KXVideoResolution::SD) << "stepped down from the default without an address";
    ASSERT_TRUE(ui::test::runUntil([&] { return second.errors == 1; }, kPlayerTestMovieWaitMs));
    // HD has no address, the search falls to sd, sd does not decode, and the flow finds no other
    // address to step to. The web page is asked for exactly once.
    EXPECT_EQ(second.goWeb, 1);
    EXPECT_EQ(second.started, 0);
    EXPECT_EQ(second.delayed, 0);

    // Without auto search only the default resolution is tried.
    PlayerTestOwner third;
    third.runFlow = true;
    auto strict = makePlayer(record(QString(R"({"id":"9","video_urls":{"sd":"%1"}})").arg(clip("hero.mp4"))), third);
    strict->setIsLastVideoData(true);
    strict->changeToCurrentVideoSourceWithAutoSearch(false);
    // The same call with true would have found sd, as it did for broken. With false the missing hd
    // address is already a failure, reported later like the others.
    EXPECT_EQ(strict->moviePlayer(), nullptr);
    ASSERT_TRUE(ui::test::runUntil([&] { return third.errors == 1; }));
    EXPECT_EQ(third.goWeb, 0) << "the flow then steps down to sd";
    EXPECT_EQ(strict->currentResolutionType(), KXVideoResolution::SD);
}

TEST_F(PlayerControllerTest, ClosingBeforeALateStartTearsDownInstead)
{
    PlayerTestOwner owner;
    auto player = makePlayer(record(longRecord("70")), owner);
    // The record is playable, so the missing movie is due to this flag alone. It has to be set
    // before the start call, which checks it.
    player->setClosePlayer(true);
    player->changeToCurrentVideoSourceWithAutoSearch(true);
    EXPECT_EQ(player->moviePlayer(), nullptr);
    // Failure reports arrive after the call that causes them, so the loop must run before 0 errors
    // means that closing does not count as a failure.
    ui::test::runFor(20);
    EXPECT_EQ(owner.errors, 0);
}
