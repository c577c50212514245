// The play-error ladder as a user meets it: records from "video.get", a real
// player that fails on the server's dead addresses, its owner answering with
// the flow as the news screen does, and the bundle's own parser script
// reading the development server's source page.
#include "VideoScreenFixture.h"

#include "video/KXPlayerVCDelegate.h"
#include "video/KXRequestManager+Video.h"
#include "video/KXVideoParserManager.h"
#include "video/PlayerAddressChoice.h"
#include "video/PlayerController.h"
#include "video/VideoCommonApi.h"

#include "script/luaMain.h"

#include "../network/RequestOutcome.h"
#include "media/MoviePlayer.h"
#include "ui/overlays/Toast.h"

#include <QJsonArray>
#include <QJsonObject>

#include <functional>
#include <memory>

namespace {

constexpr int kLadderTestWaitMs = 30000;

// The news screen's answer to a failure: the flow with a go-web block that
// stops the player, a delay block that fails again, and no start block.
class LadderOwner : public KXPlayerVCDelegate {
public:
    void playerVCPlayError() override
    {
        ++errors;
        VideoCommonApi::doVideoPlayErrorFlowWithPlayer(
            std::shared_ptr<KXPlayerErrorFlow>(std::shared_ptr<void>(), player), player->videoData(),
            [this] {
                ++goWeb;
                player->stopPlayer();
            },
            [this] { playerVCPlayError(); }, {});
    }

    PlayerController *player = nullptr;
    int errors = 0;
    int goWeb = 0;
};

} // namespace

class PlayerErrorLadderTest : public videotest::VideoScreenFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(VideoScreenFixture::SetUp());
        luaMain::resetSharedInstanceForTests();
        // Launch loads the bundle's parser script into the script facade.
        parser.applicationDidFinishLaunchingWithOptions(nullptr, {});
    }
    void TearDown() override
    {
        VideoScreenFixture::TearDown();
        luaMain::resetSharedInstanceForTests(); // it read this test's sandbox
    }

    // The record the server answers for the id.
    static std::shared_ptr<KXVideoDatas> fetched(const QString &id)
    {
        const testsupport::RequestOutcome outcome =
            testsupport::runStartedRequest([&](KXSuccess success, KXFailure failure) {
                return KXRequestManagerTemp::getVideoSourceItemID(id, std::move(success), std::move(failure));
            });
        EXPECT_EQ(outcome.successes, 1) << id.toStdString();
        return KXVideoDatas::createWithDictionary(outcome.reply.value("data"));
    }
    static int reportsTo(const QString &serverPath)
    {
        int count = 0;
        for (const QJsonObject &r : server().requestsFor("video.report"))
            count += r.value("path").toString().startsWith(serverPath) ? 1 : 0;
        return count;
    }
    static QString dead() { return server().baseUrl() + "/files/video/gone.mp4"; }

    // An inline player of the record on the root, started as a list row
    // starts it when it may start, its failures told to the owner.
    std::unique_ptr<PlayerController> startInline(const std::shared_ptr<KXVideoDatas> &video,
                                                  KXVideoResolution::Resolution resolution, LadderOwner &owner)
    {
        PlayerAddressChoice::setDefautlResolutionType(resolution);
        auto player = std::make_unique<PlayerController>(video);
        owner.player = player.get();
        player->setPlayerType(PlayerController::Inline);
        player->setDelegate(&owner);
        player->initPlayerView();
        root->view()->addSubview(player->verticalPlayerView());
        if (player->isPlayerAbleToStart())
            player->changeToCurrentVideoSourceWithAutoSearch(true);
        return player;
    }

    KXVideoParserManager parser;
};

TEST_F(PlayerErrorLadderTest, EachPlayFlowClimbsItsOwnLadderToAMovieThatPlaysOrToTheWebPage)
{
    const QString clip = server().baseUrl() + "/files/video/hero.mp4";
    const struct {
        const char *desc;
        QString id;
        std::function<void(KXVideoDatas &)> change; // what the test makes of the server's record
        KXVideoResolution::Resolution resolution; // the stored default
        bool plays; // else the web page is offered
        bool fresh; // the server's re-parse record replaced the fetched one
        int workReports;
        int scriptReports; // the parser's success reported
    } cases[] = {
        {"0: the dead address reported, the parser reads the source page", "3006", {}, KXVideoResolution::SD, true, false, 1, 1},
        {"1: the server's fresh record, no parser", "3002",
         [&](KXVideoDatas &v) { v.video_urls->hd = dead(); }, KXVideoResolution::HD, true, true, 1, 0},
        {"2: never from the server's addresses, the parser first", "3003", {}, KXVideoResolution::SD, true, false, 0, 1},
        {"2 live: the web page at once", "3004",
         [](KXVideoDatas &v) { v.parse_type = "2"; }, KXVideoResolution::SD, false, false, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        server().reset();
        const std::shared_ptr<KXVideoDatas> video = fetched(c.id);
        ASSERT_TRUE(video);
        if (c.change)
            c.change(*video);
        LadderOwner owner;
        const std::unique_ptr<PlayerController> player = startInline(video, c.resolution, owner);

        ASSERT_TRUE(ui::test::runUntil(
            [&] { return owner.goWeb > 0 || (player->isPlaying() && player->videoURL() == QUrl(clip)); },
            kLadderTestWaitMs));
        ASSERT_TRUE(ui::test::runUntil(
            [&] { return reportsTo("/videowork") >= c.workReports && reportsTo("/videolua") >= c.scriptReports; }));
        EXPECT_EQ(owner.goWeb, c.plays ? 0 : 1);
        EXPECT_EQ(owner.errors, 1) << "one failure, one climb";
        EXPECT_EQ(player->videoData() != video, c.fresh);
        EXPECT_EQ(reportsTo("/videowork"), c.workReports);
        EXPECT_EQ(reportsTo("/videolua"), c.scriptReports);
        if (c.plays) {
            EXPECT_EQ(player->currentResolutionType(), c.resolution) << "the default resolution again";
        } else {
            EXPECT_EQ(player->moviePlayer(), nullptr) << "nothing tried the server's addresses";
        }
        player->removeServers();
    }
}

TEST_F(PlayerErrorLadderTest, WhenEveryAddressIsDeadTheLaddersEndInTheWebPageAfterTheirRungs)
{
    // A source page that the parser reads well, listing addresses that are gone.
    const QString gone = dead();
    const QByteArray page = QStringLiteral(R"(<html><body><a class="video-source" data-vd="1" href="%1">sd</a>
<a class="video-source" data-vd="2" href="%1?hd">hd</a></body></html>)")
                                .arg(gone)
                                .toUtf8();
    const struct {
        const char *desc;
        QString id;
        KXVideoResolution::Resolution resolution;
        int failures; // the owner is told
        int layerReports; // "video.errorReport", one for each movie that failed
        int workReports;
        int scriptReports;
        bool toast; // a step down to a lower resolution
        std::function<void(KXVideoDatas &)> change;
    } cases[] = {
        {"0: script, server, then sd cannot step down", "3006", KXVideoResolution::SD, 3, 3, 3, 1, false, {}},
        // The server's fresh record has no hd and a dead sd.
        {"1: server, down to sd, then the web", "3006", KXVideoResolution::HD, 3, 2, 1, 0, true,
         [&](KXVideoDatas &v) {
             v.parse_type = "1";
             v.video_urls->hd = gone;
         }},
        {"2: script at hd, down to sd, then the web", "3003", KXVideoResolution::HD, 3, 2, 0, 1, true, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        server().reset();
        server().setReply("deadsource", 200, page, "text/html; charset=utf-8");
        const std::shared_ptr<KXVideoDatas> video = fetched(c.id);
        ASSERT_TRUE(video);
        video->source_url = server().baseUrl() + "/api/deadsource";
        if (c.change)
            c.change(*video);
        LadderOwner owner;
        const std::unique_ptr<PlayerController> player = startInline(video, c.resolution, owner);

        bool toastSeen = false;
        ASSERT_TRUE(ui::test::runUntil(
            [&] {
                toastSeen = toastSeen || ui::Toast::status().contains(VideoCommonApi::LowerResolutionTitle);
                return owner.goWeb > 0;
            },
            kLadderTestWaitMs));
        ASSERT_TRUE(ui::test::runUntil([&] {
            return int(server().requestsFor("video.errorReport").size()) >= c.layerReports
                && reportsTo("/videowork") >= c.workReports;
        }));
        ui::test::runFor(100);
        EXPECT_EQ(owner.errors, c.failures);
        EXPECT_EQ(owner.goWeb, 1);
        EXPECT_EQ(int(server().requestsFor("video.errorReport").size()), c.layerReports);
        EXPECT_EQ(reportsTo("/videowork"), c.workReports);
        EXPECT_EQ(reportsTo("/videolua"), c.scriptReports) << "the parser's good answers";
        EXPECT_EQ(toastSeen, c.toast);
        EXPECT_TRUE(player->isLastVideoData());
        EXPECT_EQ(player->currentResolutionType(), KXVideoResolution::SD);
        EXPECT_EQ(player->videoURL(), QUrl(gone)) << "the last movie tried, at sd";
        player->removeServers();
    }
}

TEST_F(PlayerErrorLadderTest, AFreshRecordArrivingAfterTheInlineViewWentWithItsPagePlaysNothing)
{
    server().reset();
    const std::shared_ptr<KXVideoDatas> video = fetched("3002");
    ASSERT_TRUE(video);
    video->video_urls->hd = dead();
    // The server's fresh record comes late, after the page showing the player has gone.
    constexpr int kLateReplyMs = 800;
    server().setDelay("video.report", kLateReplyMs);
    LadderOwner owner;
    const std::unique_ptr<PlayerController> player = startInline(video, KXVideoResolution::HD, owner);
    ASSERT_TRUE(ui::test::runUntil([&] { return reportsTo("/videowork") == 1; }, kLadderTestWaitMs));
    ASSERT_EQ(owner.errors, 1);

    delete player->verticalPlayerView();
    ASSERT_EQ(player->playerView(), nullptr) << "the player's views went with the page";
    ASSERT_TRUE(ui::test::runUntil([&] { return player->videoData() != video; }, kLadderTestWaitMs))
        << "the server's fresh record arrives";
    ui::test::runFor(100);
    EXPECT_EQ(player->moviePlayer(), nullptr) << "nothing is made to play where nothing shows";
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(owner.goWeb, 0);
    EXPECT_EQ(owner.errors, 1);
}
