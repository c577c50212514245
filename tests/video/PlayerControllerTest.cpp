// The player and the play-error flow with it, on real movies from the development
// server: what may start, the failure path to the owner, and stepping to
// another resolution until only the web page is left.
#include "VideoScreenFixture.h"

#include "video/KXPlayerVCDelegate.h"
#include "video/PlayerAddressChoice.h"
#include "video/PlayerController.h"
#include "video/VideoCommonApi.h"

#include "media/MoviePlayer.h"
#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Label.h"

#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kPlayerTestMovieWaitMs = 30000;

// An owner that counts the player's failure reports and, when told to,
// answers each with the play-error flow as the news screen does.
class PlayerTestOwner : public KXPlayerVCDelegate {
public:
    void playerVCPlayError() override
    {
        ++errors;
        if (!runFlow)
            return;
        // The test owns the player: the flow gets a handle that does not.
        VideoCommonApi::doVideoPlayErrorFlowWithPlayer(
            std::shared_ptr<KXPlayerErrorFlow>(std::shared_ptr<void>(), player), player->videoData(), [this] { ++goWeb; }, [this] { ++delayed; }, [this] { ++started; });
    }

    PlayerController *player = nullptr;
    bool runFlow = false;
    int errors = 0;
    int goWeb = 0;
    int delayed = 0;
    int started = 0;
};

} // namespace

class PlayerControllerTest : public videotest::VideoScreenFixture {
protected:
    // A player for the record, owned by the test, its view on the root screen.
    std::unique_ptr<PlayerController> makePlayer(const std::shared_ptr<KXVideoDatas> &video, PlayerTestOwner &owner)
    {
        auto player = std::make_unique<PlayerController>(video);
        player->setPlayerType(PlayerController::Inline);
        player->setDelegate(&owner);
        owner.player = player.get();
        player->initPlayerView();
        root->view()->addSubview(player->verticalPlayerView());
        return player;
    }
};

TEST_F(PlayerControllerTest, OnlyARecordWithAnAddressMayStartOtherwiseTheOwnerHearsOfItLater)
{
    const struct {
        const char *desc;
        QString json; // empty: no record at all
        bool able;
    } cases[] = {
        {"no record", "", false},
        {"only the source page", R"({"id":"1","source_url":"{{base}}/files/web/page.html"})", false},
        {"blank addresses", R"({"id":"1","video_urls":{"sd":" ","hd":"","shd":""}})", false},
        {"segments without an address", R"({"id":"1","video_urls":{"multi_mp4_hd":[{"url":""}]}})", false},
        {"one address", R"({"id":"1","video_urls":{"sd":"{{base}}/files/video/hero.mp4"}})", true},
        {"segments", R"({"id":"1","video_urls":{"multi_mp4_shd":[{"url":"{{base}}/files/video/hero.mp4"}]}})", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        PlayerTestOwner owner;
        auto player = makePlayer(c.json.isEmpty() ? nullptr : record(c.json), owner);
        EXPECT_EQ(player->isPlayerAbleToStart(), c.able);
        EXPECT_EQ(owner.errors, 0) << "never from inside the call";
        if (c.able) {
            ui::test::runFor(50);
            EXPECT_EQ(owner.errors, 0);
            EXPECT_TRUE(player->statusLabel()->isHidden());
        } else {
            EXPECT_TRUE(ui::test::runUntil([&] { return owner.errors > 0; }));
            ui::test::runFor(20);
            EXPECT_EQ(owner.errors, 1);
            EXPECT_FALSE(player->statusLabel()->isHidden());
            EXPECT_EQ(player->statusLabel()->text(), PlayerController::LoadingText);
        }
    }
}

TEST_F(PlayerControllerTest, TheInlineViewShowsTitleAndCloseAndFullScreenCoversTheScreen)
{
    PlayerTestOwner owner;
    auto player = std::make_unique<PlayerController>(record(R"({"id":"1","image_url":"{{base}}/files/images/green.jpg"})"));
    player->setVideoTitle("第一集");
    player->setPlayerType(PlayerController::Inline);
    int closes = 0;
    player->setVerticalPlayerClose([&] { ++closes; });
    player->initPlayerView();
    ui::View *view = player->verticalPlayerView();
    ASSERT_NE(view, nullptr);
    root->view()->addSubview(view);
    const double width = ui::Screen::bounds().size.width;
    EXPECT_EQ(view->frame(), ui::Rect(0, 0, width, width * 9 / 16));
    EXPECT_FALSE(player->isFullScreen());
    EXPECT_EQ(player->titleLabel()->text(), "第一集");
    player->setVideoTitle("第二集");
    EXPECT_EQ(player->titleLabel()->text(), "第二集") << "a later title shows too";
    EXPECT_FALSE(player->coverView()->isHidden()) << "the cover until a movie plays";

    // The owner grows the view from nothing, as the news screen animates it;
    // the close button goes along and runs the owner's block.
    view->setFrame(ui::Rect(0, 0, width, 0));
    view->setFrame(ui::Rect(0, 0, width, width * 9 / 16));
    EXPECT_DOUBLE_EQ(player->closeButton()->frame().maxX(), width);
    ui::test::tap(player->closeButton());
    EXPECT_EQ(closes, 1);

    PlayerController full(record(R"({"id":"1"})"));
    full.setPlayerType(PlayerController::FullScreen);
    full.initPlayerView();
    EXPECT_TRUE(full.isFullScreen());
    EXPECT_EQ(full.verticalPlayerView()->frame(), ui::Screen::bounds());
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
    PlayerAddressChoice::setDefautlResolutionType(KXVideoResolution::HD);
    ASSERT_TRUE(player->isPlayerAbleToStart());
    player->changeToCurrentVideoSourceWithAutoSearch(true);
    ASSERT_EQ(player->currentResolution(), KXVideoResolution::HD) << "the stored default resolution first";
    EXPECT_EQ(player->titleLabel()->text(), "【高清】") << "the resolution follows the title";
    ASSERT_NE(player->moviePlayer(), nullptr);
    EXPECT_EQ(player->moviePlayer()->contentUrl(), QUrl(clip("notmedia.mp4")));
    EXPECT_TRUE(player->coverView()->isHidden());

    ASSERT_TRUE(ui::test::runUntil([&] { return owner.errors == 1; }, kPlayerTestMovieWaitMs));
    EXPECT_EQ(owner.started, 0) << "stepping down plays on without new addresses";
    EXPECT_EQ(owner.goWeb, 0);
    EXPECT_EQ(player->currentResolution(), KXVideoResolution::SD);
    ASSERT_NE(player->moviePlayer(), nullptr);
    EXPECT_EQ(player->moviePlayer()->contentUrl(), QUrl(clip("hero.mp4")));
    EXPECT_TRUE(ui::test::runUntil([&] { return player->moviePlayer()->isPlaying(); }, kPlayerTestMovieWaitMs));

    // Stopping keeps where it was; the position set by a test is reported as set.
    player->setCurrentPlaybackTime(37);
    EXPECT_EQ(player->currentPlaybackTime(), 37);
    player->stopPlayer();
    player->quicklyStopMovie();
    player->removeServers();
    EXPECT_EQ(player->moviePlayer(), nullptr);
    EXPECT_EQ(player->currentPlaybackTime(), 37);
    EXPECT_FALSE(player->coverView()->isHidden());

    // With the only address failing, the web page is all that is left.
    PlayerTestOwner second;
    second.runFlow = true;
    auto broken = makePlayer(record(QString(R"({"id":"8","video_urls":{"sd":"%1"}})").arg(clip("notmedia.mp4"))),
                             second);
    broken->setIsLastVideoData(true);
    broken->changeToCurrentVideoSourceWithAutoSearch(true);
    EXPECT_EQ(broken->currentResolution(), KXVideoResolution::SD) << "stepped down from the default without an address";
    ASSERT_TRUE(ui::test::runUntil([&] { return second.errors == 1; }, kPlayerTestMovieWaitMs));
    EXPECT_EQ(second.goWeb, 1);
    EXPECT_EQ(second.started, 0);
    EXPECT_EQ(second.delayed, 0);

    // Without auto search only the default resolution is tried.
    PlayerTestOwner third;
    third.runFlow = true;
    auto strict = makePlayer(record(QString(R"({"id":"9","video_urls":{"sd":"%1"}})").arg(clip("hero.mp4"))), third);
    strict->setIsLastVideoData(true);
    strict->changeToCurrentVideoSourceWithAutoSearch(false);
    EXPECT_EQ(strict->moviePlayer(), nullptr);
    ASSERT_TRUE(ui::test::runUntil([&] { return third.errors == 1; }));
    EXPECT_EQ(third.goWeb, 0) << "the flow then steps down to sd";
    EXPECT_EQ(strict->currentResolution(), KXVideoResolution::SD);
}
