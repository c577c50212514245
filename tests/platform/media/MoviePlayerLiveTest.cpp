// The player on the development server's live stream: a sliding HLS window
// without end, whose band steps once a second. Live means no seeking, a
// stalled window shows as a stalled load, a stream that goes away finishes
// with an error, and a shutdown never waits on the network.
#include "MovieTestSupport.h"

#include "media/MovieView.h"
#include "support/DevServer.h"
#include "ui/testing/EventLoop.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

using media::FinishReason;
using media::MoviePlayer;
using mediatest::MovieNotes;

const QByteArray kForm = "application/x-www-form-urlencoded";
// Twelve greys, one a second, 16 apart from 40.
constexpr int kLiveGreyStep = 16;

QUrl liveAddress(const QString &room)
{
    return QUrl(testsupport::DevServer::shared().baseUrl() + "/live/" + room + "/index.m3u8");
}

void setRoom(const QString &room, const QString &state)
{
    int status = 0;
    testsupport::DevServer::shared().post("/__admin/live", ("room=" + room + "&state=" + state).toUtf8(), kForm,
                                          &status);
    ASSERT_EQ(status, 200) << state.toStdString();
}

// The band's step (0 to 11) of a shown picture, -1 for none.
int bandStep(const QImage &frame)
{
    if (frame.isNull())
        return -1;
    const int grey = qRed(frame.pixel(frame.width() / 2, frame.height() / 6));
    return qRound((grey - 40) / double(kLiveGreyStep));
}

int threadCount()
{
    return int(QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

class MoviePlayerLiveTest : public ::testing::Test {
protected:
    void SetUp() override { testsupport::DevServer::shared().reset(); }
    void TearDown() override { testsupport::DevServer::shared().reset(); }

    static bool playing(MoviePlayer &player)
    {
        return ui::test::runUntil([&] { return player.isPlaying() && bandStep(player.view()->image()) >= 0; },
                                  mediatest::kMovieWaitMs);
    }
};

} // namespace

TEST_F(MoviePlayerLiveTest, FramesArriveAndTheBandAdvancesWithoutSeeking)
{
    MoviePlayer player(liveAddress("8101"));
    MovieNotes notes(&player);
    player.play();
    ASSERT_TRUE(playing(player));
    EXPECT_EQ(player.duration(), 0) << "a live stream has no length";
    const int first = bandStep(player.view()->image());
    EXPECT_TRUE(ui::test::runUntil([&] { return bandStep(player.view()->image()) != first; },
                                   mediatest::kMovieWaitMs))
        << "the picture moves on from step " << first;
    const double before = player.currentPlaybackTime();
    player.setCurrentPlaybackTime(before + 60);
    EXPECT_LT(player.currentPlaybackTime(), before + 30) << "no seek in a live stream";
    EXPECT_FALSE(notes.finish().has_value());
    player.shutdown();
}

TEST_F(MoviePlayerLiveTest, AStalledWindowStallsTheLoadAndPlaysOnWhenItMovesAgain)
{
    MoviePlayer player(liveAddress("8102"));
    MovieNotes notes(&player);
    player.play();
    ASSERT_TRUE(playing(player));
    ASSERT_NO_FATAL_FAILURE(setRoom("8102", "stall"));
    ASSERT_TRUE(ui::test::runUntil([&] { return player.loadState() == media::LoadStateStalled; },
                                   mediatest::kMovieWaitMs));
    EXPECT_FALSE(notes.finish().has_value()) << "a stall is no end";
    ASSERT_NO_FATAL_FAILURE(setRoom("8102", "on"));
    EXPECT_TRUE(ui::test::runUntil([&] { return player.loadState() & media::LoadStatePlaythroughOK; },
                                   mediatest::kMovieWaitMs));
    EXPECT_FALSE(notes.finish().has_value());
    player.shutdown();
}

TEST_F(MoviePlayerLiveTest, AStreamThatGoesAwayFinishesWithAnError)
{
    {
        MoviePlayer player(liveAddress("8103"));
        MovieNotes notes(&player);
        player.play();
        ASSERT_TRUE(playing(player));
        ASSERT_NO_FATAL_FAILURE(setRoom("8103", "off"));
        ASSERT_TRUE(ui::test::runUntil([&] { return notes.finish().has_value(); }, mediatest::kMovieWaitMs));
        EXPECT_EQ(notes.finish()->userInfo.value(media::FinishReasonKey).toInt(), int(FinishReason::Error));
        EXPECT_TRUE(notes.finish()->userInfo.contains(media::FinishErrorKey));
    }
    // A room that is off from the start: its playlist answers 404.
    MoviePlayer player(liveAddress("9004"));
    MovieNotes notes(&player);
    player.play();
    ASSERT_TRUE(ui::test::runUntil([&] { return notes.finish().has_value(); }, mediatest::kMovieWaitMs));
    EXPECT_EQ(notes.finish()->userInfo.value(media::FinishReasonKey).toInt(), int(FinishReason::Error));
}

TEST_F(MoviePlayerLiveTest, ShutdownWhileTheWindowStandsStillEndsTheReaderAtOnce)
{
    MoviePlayer player(liveAddress("8104"));
    MovieNotes notes(&player);
    player.play();
    ASSERT_TRUE(playing(player));
    const int reading = threadCount();
    ASSERT_NO_FATAL_FAILURE(setRoom("8104", "stall"));
    ASSERT_TRUE(ui::test::runUntil([&] { return player.loadState() == media::LoadStateStalled; },
                                   mediatest::kMovieWaitMs));
    // The reader now waits on the playlist's reloads; the shutdown returns
    // only once the reader's thread is joined.
    player.shutdown();
    EXPECT_TRUE(ui::test::runUntil([&] { return threadCount() < reading; }, 5000));
    ASSERT_TRUE(notes.finish().has_value());
    EXPECT_EQ(notes.finish()->userInfo.value(media::FinishReasonKey).toInt(), int(FinishReason::UserExited));
}
