// How the player takes the end of a movie: the finish reasons table, a normal
// end closing the player and forgetting the position, a failure reported to
// the development server and the analytics, the resolution revert.
#include "VideoScreenFixture.h"

#include "video/KXPlayerVCDelegate.h"
#include "video/PlayerAddressChoice.h"
#include "video/PlayerController.h"

#include "core/KXDBManager.h"

#include "analytics/AnalyticsClient.h"
#include "media/MoviePlayback.h"
#include "media/MoviePlayer.h"
#include "ui/controllers/Application.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include <memory>

namespace {

// Brings real players on the development server's clips to the end of a movie and checks what
// stays behind. In the first two tests play() starts an inline player on a long clip and finish()
// posts the finish notification by hand, so that the reason codes can be chosen; the third lets a
// short clip run out, and the last changes the resolution in mid-play. The results are read back
// from outside the player: labels from the analytics event file, reports from the server,
// positions from the database, and calls counted in owner and closes.
constexpr int kEndsTestMovieWaitMs = 30000;

class EndsTestOwner : public KXPlayerVCDelegate {
public:
    void playerVCPlayError() override { ++errors; }
    int errors = 0;
};

} // namespace

class PlayerEndsTest : public videotest::VideoScreenFixture {
protected:
    void SetUp() override
    {
        // A fatal assertion in the base SetUp returns only from that function. The wrapper makes
        // this one return too, so nothing is started on a half-built fixture.
        ASSERT_NO_FATAL_FAILURE(VideoScreenFixture::SetUp());
        analytics::AnalyticsClient::shared().startWithAppKey("player-test", 0, "test");
    }

    // Returns once the movie plays and has stopped loading, or after the time limit with a
    // recorded failure. The player is never null, but after a timeout it may not be playing.
    std::unique_ptr<PlayerController> play(const QString &id, const QString &name = "long.mp4")
    {
        // The first test's error report has to repeat these values: parse type 1, the sd clip as
        // source, and the page with {{base}} turned into the server's base URL.
        auto player = std::make_unique<PlayerController>(record(
            QString(R"({"id":"%1","parse_type":"1","source_url":"{{base}}/page","video_urls":{"sd":"%2"}})")
                .arg(id, clip(name))));
        player->setPlayerType(PlayerController::Inline);
        player->setDelegate(&owner);
        player->setVerticalPlayerClose([this] { ++closes; });
        player->initPlayerView();
        root->view()->addSubview(player->verticalPlayerView());
        player->changeToCurrentVideoSourceWithAutoSearch(true);
        // Fatal assertions need a function returning void, so a timeout here is only recorded and
        // the player is still handed back.
        EXPECT_TRUE(ui::test::runUntil([&] { return player->isPlaying() && !player->isLoading(); },
                                       kEndsTestMovieWaitMs));
        return player;
    }
    static void finish(PlayerController &player, const QVariantMap &userInfo)
    {
        // The cast makes the variant hold a plain QObject pointer. Without it fromValue would
        // deduce MoviePlayer * and store a different type.
        fnd::NotificationCenter::defaultCenter().post(media::PlaybackDidFinishNotification,
                                                      QVariant::fromValue(static_cast<QObject *>(player.moviePlayer())),
                                                      userInfo);
        // Lets the event loop turn, so that work queued by the handlers can run before the checks.
        // Slower effects are polled for by the tests.
        ui::test::runFor(30);
    }
    // "play_statistics" labels recorded so far.
    static QStringList statistics()
    {
        // The labels are read from the file, so pending events have to be written out first.
        analytics::AnalyticsClient::shared().flush();
        QFile file(analytics::AnalyticsClient::eventFilePath());
        QStringList labels;
        if (!file.open(QIODevice::ReadOnly))
            return labels;
        // The piece after the last line break is empty. It parses to an empty object, matches no
        // type and is skipped.
        for (const QByteArray &line : file.readAll().split('\n')) {
            const QJsonObject entry = QJsonDocument::fromJson(line).object();
            if (entry.value("type") == "event" && entry.value("event") == "play_statistics")
                labels << entry.value("label").toString();
        }
        return labels;
    }
    static QJsonArray errorReports()
    {
        int status = 0;
        // A key that is absent gives an empty value at each step, so a reply without reports ends
        // as an empty array.
        return QJsonDocument::fromJson(server().get("/api/devserver.videoreports", &status))
            .object()
            .value("data")
            .toObject()
            .value("errorReports")
            .toArray();
    }
    static qint64 stored(const QString &id)
    {
        // The record carries only the id, so nothing else can steer the lookup. A forgotten
        // position reads as 0.
        return KXDBManager().getPlayBackTimeWith(*record(QString(R"({"id":"%1"})").arg(id)));
    }

    // The owner and the close counter belong to the fixture and so outlive the inline players,
    // which are locals of the test bodies and keep using both.
    EndsTestOwner owner;
    int closes = 0;
};

TEST_F(PlayerEndsTest, TheFinishReasonsDecideBetweenANormalEndAFailureAndNothing)
{
    // A is looked at first: 2 and 5 do nothing whatever B says, and 1 is a failure. With A at 0, B
    // decides: 1 is a failure, 0 and 2 are a normal end. An empty map counts as a normal end. The
    // number in the report is A's, hence "ffplayer error:0" in the last row, where B is 1.
    const QString A = media::PlatformFinishReasonKey;
    const QString B = media::FinishReasonKey;
    const struct {
        const char *desc;
        QVariantMap info;
        bool ended;
        QString failure; // the report's content, empty for none
    } cases[] = {
        {"the user left", {{A, 2}, {B, 1}}, false, ""},
        {"an error", {{A, 1}, {B, 0}}, false, "ffplayer error:1"},
        {"an unknown reason", {{A, 5}, {B, 0}}, false, ""},
        {"ended", {{A, 0}, {B, 0}}, true, ""},
        {"ended by the user", {{A, 0}, {B, 2}}, true, ""},
        {"nothing said", {}, true, ""},
        {"ended, yet the layer says error", {{A, 0}, {B, 1}}, false, "ffplayer error:0"},
    };
    setNetwork(fnd::Reachability::Status::WiFi);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        // Clears the reports of the row before, so that a size of 1 below can only mean this
        // row's.
        server().reset();
        owner.errors = 0;
        closes = 0;
        // The event file keeps growing over the rows, so only labels added after this snapshot are
        // compared. It is taken before play(), which means that starting a movie must add no such
        // label either.
        const QStringList before = statistics();
        auto player = play("21");
        ASSERT_NE(player->moviePlayer(), nullptr);
        // Written after the start and before the end, so a position kept (1) can be told from one
        // forgotten (0).
        KXDBManager().insertVideoPlayinfoWith(*record(R"({"id":"21","playbackTime":"1"})"));
        finish(*player, c.info);
        const QStringList recorded = statistics().mid(before.size());
        if (c.ended) {
            EXPECT_EQ(recorded, QStringList{"play_sucess"});
            EXPECT_FALSE(player->playBackButton()->isHidden());
            EXPECT_EQ(closes, 1) << "the inline owner closes the player";
            EXPECT_EQ(stored("21"), 0) << "the position is forgotten";
        } else {
            EXPECT_EQ(closes, 0);
            EXPECT_EQ(stored("21"), 1);
        }
        if (!c.failure.isEmpty()) {
            EXPECT_EQ(recorded, QStringList{"play_error"});
            EXPECT_TRUE(ui::test::runUntil([&] { return owner.errors == 1; }));
            ASSERT_TRUE(ui::test::runUntil([&] { return errorReports().size() == 1; }));
            const QJsonObject report = errorReports().at(0).toObject();
            EXPECT_EQ(report.value("error_content").toString(), c.failure);
            EXPECT_EQ(report.value("network").toString(), "ReachableViaWiFi");
            EXPECT_EQ(report.value("parse_type").toString(), "1");
            EXPECT_EQ(report.value("quality").toString(), "0");
            EXPECT_EQ(report.value("source").toString(), clip("long.mp4"));
            EXPECT_EQ(report.value("url").toString(), server().baseUrl() + "/page");
        } else {
            // Nothing can be waited for when nothing should happen, so a wrongly sent report or
            // call gets 50 ms to show up.
            ui::test::runFor(50);
            EXPECT_EQ(owner.errors, 0);
            EXPECT_TRUE(errorReports().isEmpty());
        }
    }
}

TEST_F(PlayerEndsTest, AnEndOnAnUnknownNetworkReportsItEmptyAndTheRevertStoresTheEarlierResolution)
{
    // Stored before the player starts, which then has to fall back to sd because the record has no
    // hd address.
    PlayerAddressChoice::setDefautlResolutionType(KXVideoResolution::HD);
    auto player = play("22");
    ASSERT_EQ(player->currentResolutionType(), KXVideoResolution::SD) << "hd has no address";
    setNetwork(fnd::Reachability::Status::Unknown);
    // The table's last row again: A at 0 with B at 1 is a failure.
    finish(*player, {{media::PlatformFinishReasonKey, 0}, {media::FinishReasonKey, 1}});
    EXPECT_EQ(PlayerAddressChoice::defautlResolutionType(), KXVideoResolution::SD)
        << "no choice made: the revert stores sd";
    ASSERT_TRUE(ui::test::runUntil([&] { return errorReports().size() == 1; }));
    EXPECT_EQ(errorReports().at(0).toObject().value("network").toString(), "");
    setNetwork(fnd::Reachability::Status::WiFi);
}

TEST_F(PlayerEndsTest, TheRealClipEndsNormallyAndTheFullScreenFormLeavesStoringZero)
{
    auto inlinePlayer = play("23", "hero.mp4");
    EXPECT_TRUE(ui::test::runUntil([&] { return closes == 1; }, kEndsTestMovieWaitMs)) << "the two seconds play out";
    EXPECT_EQ(owner.errors, 0);

    // A position other than 0 is stored first, so the 0 at the end must come from the movie's end.
    KXDBManager().insertVideoPlayinfoWith(*record(R"({"id":"24","playbackTime":"1"})"));
    auto *full = new PlayerController(record(QString(R"({"id":"24","video_urls":{"sd":"%1"}})").arg(clip("hero.mp4"))));
    full->setPlayerType(PlayerController::FullScreen);
    full->setIsFullScreen(true);
    // The presentation owns this player and may delete it at any turn of the event loop. The
    // guarded pointer turns null then, which is why the waits test it before use.
    const QPointer<PlayerController> alive(full);
    root->presentViewController(full, false);
    ASSERT_TRUE(ui::test::runUntil([&] { return alive && alive->isPlaying(); }, kEndsTestMovieWaitMs));
    EXPECT_TRUE(ui::Application::sharedApplication()->isReceivingRemoteControlEvents());
    ASSERT_TRUE(ui::test::runUntil([&] { return !alive || root->presentedViewController() == nullptr; },
                                   kEndsTestMovieWaitMs))
        << "the end dismisses it";
    EXPECT_FALSE(ui::Application::sharedApplication()->isReceivingRemoteControlEvents()) << "nor once it has left";
    EXPECT_TRUE(ui::test::runUntil([] { return ui::Toast::isVisible() && ui::Toast::status() == "播放结束"; }))
        << "a second later";
    EXPECT_EQ(stored("24"), 0);
}

TEST_F(PlayerEndsTest, ChoosingAnotherResolutionContinuesFromThePositionAndTheSameOneRestartsNothing)
{
    PlayerAddressChoice::setDefautlResolutionType(KXVideoResolution::SD);
    // Both addresses serve the same clip. The query string alone lets the test see which one is
    // playing.
    auto player = std::make_unique<PlayerController>(record(QString(R"({"id":"25","video_urls":{"sd":"%1","hd":"%2"}})")
                                                                .arg(clip("long.mp4"), clip("long.mp4") + "?hd")));
    player->setPlayerType(PlayerController::Inline);
    player->setDelegate(&owner);
    player->initPlayerView();
    root->view()->addSubview(player->verticalPlayerView());
    player->changeToCurrentVideoSourceWithAutoSearch(true);
    ASSERT_TRUE(ui::test::runUntil([&] { return player->isPlaying() && !player->isLoading(); }, kEndsTestMovieWaitMs));
    // Kept to recognise the movie player. After the switch it is only compared, not dereferenced.
    media::MoviePlayer *sd = player->moviePlayer();

    // The same resolution: nothing restarts, and it stays the default.
    player->resolutionChosen(KXVideoResolution::SD, "标清");
    // Longer than the half second a switch takes, so an unwanted restart would be seen.
    ui::test::runFor(700);
    EXPECT_EQ(player->moviePlayer(), sd);
    EXPECT_EQ(PlayerAddressChoice::defautlResolutionType(), KXVideoResolution::SD);
    EXPECT_EQ(player->settingsButton()->title(ui::ControlStateNormal), "标清");

    player->setCurrentPlaybackTime(40);
    // The movie has to arrive at 40 first, then the player's own position, before a switch can be
    // expected to carry it over.
    ASSERT_TRUE(ui::test::runUntil([&] { return sd->currentPlaybackTime() >= 40; }, kEndsTestMovieWaitMs));
    ASSERT_TRUE(ui::test::runUntil([&] { return player->currentPlaybackTime() >= 40; }, kEndsTestMovieWaitMs));
    PlayerAddressChoice::setDefautlResolutionType(KXVideoResolution::HD); // as the chooser does first
    player->resolutionChosen(KXVideoResolution::HD, "高清");
    EXPECT_EQ(player->lastResolutionType(), KXVideoResolution::SD);
    EXPECT_EQ(player->moviePlayer(), sd) << "half a second later";
    ASSERT_TRUE(ui::test::runUntil([&] { return player->moviePlayer() != sd; }, kEndsTestMovieWaitMs));
    EXPECT_GE(stored("25"), 40) << "the position is stored first";
    EXPECT_EQ(player->moviePlayer()->contentUrl(), QUrl(clip("long.mp4") + "?hd"));
    EXPECT_EQ(player->currentResolutionType(), KXVideoResolution::HD);
    ASSERT_TRUE(ui::test::runUntil([&] { return player->isPlaying() && !player->isLoading(); }, kEndsTestMovieWaitMs));
    EXPECT_GE(player->moviePlayer()->currentPlaybackTime(), 40) << "it continues from there";
}
