/*
 * Plays short clips from the development server and from disk and checks the player by its
 * position, state, picture and posted notifications. Most tests follow one path: create the
 * player, attach MovieNotes before starting it so that no notification is missed, start or prepare
 * it, then run the event loop until a condition holds or a time limit passes. How playing ended is
 * read from the finish notification's user info. The development server is shared between the
 * tests and is reset after each one.
 */
#include "MovieTestSupport.h"

#include "media/MediaError.h"
#include "media/MovieView.h"
#include "support/DevServer.h"
#include "support/TempSandbox.h"
#include "ui/controllers/Application.h"
#include "ui/testing/EventLoop.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace {

using media::FinishReason;
using media::MoviePlayer;
using media::PlaybackState;
using mediatest::MovieNotes;

const QByteArray kHoldForm = "application/x-www-form-urlencoded";

// A missing key gives -1 instead of the 0 that an empty value would convert to, so it is not
// mistaken for a reason numbered 0.
int finishReasonOf(const mediatest::MovieNote &note, const QString &key)
{
    return note.userInfo.value(key, -1).toInt();
}

// Runs the event loop until the finish is noted and returns false when the time limit passes
// first. Callers assert on it before they read the optional note.
bool waitForFinish(const MovieNotes &notes)
{
    return ui::test::runUntil([&] { return notes.finish().has_value(); }, mediatest::kMovieWaitMs);
}

// The name the movie reader gives its thread.
constexpr const char *kReaderThreadName = "movie-reader";

// The player's reading threads in the process's thread list, by their name.
int readerThreadCount()
{
    // On Linux each thread of the process has a directory under /proc/self/task, and its comm file
    // holds the thread's name and a line break, hence the trimming. The kernel keeps at most 15
    // bytes of a name, and "movie-reader" with its 12 fits whole. A thread that ends between the
    // listing and the opening is simply not counted.
    int count = 0;
    const QDir tasks("/proc/self/task");
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + "/comm"));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == kReaderThreadName)
            ++count;
    }
    return count;
}

// A loopback port that nothing listens on any more.
quint16 closedLoopbackPort()
{
    // Port 0 lets the system pick a free port. Its number has to be read before close(), and once
    // closed the port refuses connections, which fails quickly and without leaving the machine.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

class MoviePlayerTest : public ::testing::Test {
protected:
    // Lifts whatever a test set on the shared server, such as held bytes, even when the test ended
    // early on a failed assertion.
    void TearDown() override { testsupport::DevServer::shared().reset(); }
};

TEST_F(MoviePlayerTest, PlaysToTheEndOverHttpAndFromAFile)
{
    const struct {
        const char *desc;
        QUrl url;
    } cases[] = {
        {"http", mediatest::clipAddress("video/hero.mp4")},
        {"file", QUrl::fromLocalFile(mediatest::clipFile("video/hero.mp4"))},
    };
    for (const auto &c : cases) {
        MoviePlayer player(c.url);
        MovieNotes notes(&player);
        player.play();
        ASSERT_TRUE(waitForFinish(notes)) << c.desc;
        const auto finish = *notes.finish();
        EXPECT_EQ(finishReasonOf(finish, media::PlatformFinishReasonKey), int(FinishReason::Ended)) << c.desc;
        EXPECT_EQ(finishReasonOf(finish, media::FinishReasonKey), int(FinishReason::Ended)) << c.desc;
        EXPECT_EQ(notes.count(media::IsPreparedToPlayDidChangeNotification), 1) << c.desc;
        EXPECT_NEAR(player.duration(), mediatest::kClipSeconds, 0.1) << c.desc;
        // A natural end leaves the position at the end, whereas stop() takes it back to 0.
        EXPECT_NEAR(player.currentPlaybackTime(), player.duration(), 0.1) << c.desc;
        EXPECT_EQ(player.playbackState(), PlaybackState::Stopped) << c.desc;
        EXPECT_FALSE(player.isPlaying()) << c.desc;
        // The last picture shown is the clip's last frame.
        EXPECT_EQ(mediatest::clipFrameNumber(player.view()->image()), 49) << c.desc;
    }
}

TEST_F(MoviePlayerTest, PauseKeepsThePositionAndPlayGoesOnFromIt)
{
    MoviePlayer player(mediatest::clipAddress("video/hero.mp4"));
    MovieNotes notes(&player);
    player.view();
    player.setShouldAutoplay(true);
    player.prepareToPlay();
    // Far enough in that a position lost by pausing could not pass for the start.
    ASSERT_TRUE(ui::test::runUntil([&] { return player.currentPlaybackTime() >= 0.6; }, mediatest::kMovieWaitMs));
    player.pause();
    const double pausedAt = player.currentPlaybackTime();
    const int pausedFrame = mediatest::clipFrameNumber(player.view()->image());
    // Long enough for a player that had not really paused to move on by about 0.3 s.
    ui::test::runFor(300);
    EXPECT_EQ(player.playbackState(), PlaybackState::Paused);
    EXPECT_DOUBLE_EQ(player.currentPlaybackTime(), pausedAt);
    EXPECT_EQ(mediatest::clipFrameNumber(player.view()->image()), pausedFrame);
    // The picture and the clock are not updated at the same instant, so they may lie up to two
    // frames apart.
    EXPECT_NEAR(pausedFrame * mediatest::kClipFrameSeconds, pausedAt, 2 * mediatest::kClipFrameSeconds);

    player.play();
    EXPECT_GE(player.currentPlaybackTime(), pausedAt);
    ASSERT_TRUE(waitForFinish(notes));
    EXPECT_EQ(finishReasonOf(*notes.finish(), media::FinishReasonKey), int(FinishReason::Ended));
    EXPECT_EQ(notes.count(media::PlaybackStateDidChangeNotification), 4); // playing, paused, playing, stopped
}

TEST_F(MoviePlayerTest, SeekShowsTheFrameAtTheTarget)
{
    MoviePlayer player(mediatest::clipAddress("video/hero.mp4"));
    player.view();
    player.prepareToPlay();
    ASSERT_TRUE(ui::test::runUntil([&] { return player.isPreparedToPlay(); }, mediatest::kMovieWaitMs));
    // Between key frames (every 12 frames) as well as on them, and backwards.
    const double targets[] = {1.0, 0.30, 1.55, 0.02, 1.98};
    for (const double target : targets) {
        player.setCurrentPlaybackTime(target);
        // The frame on show is the last one begun at the target, so the quotient is cut, not
        // rounded. The small addend helps when a target lies on a frame's start and the division
        // lands just under the whole number.
        const int expected = int(target / mediatest::kClipFrameSeconds + 1e-9);
        // The new picture arrives some time after the position is set, so it is waited for.
        EXPECT_TRUE(ui::test::runUntil(
            [&] { return mediatest::clipFrameNumber(player.view()->image()) == expected; }, mediatest::kMovieWaitMs))
            << "target " << target << " shows frame " << mediatest::clipFrameNumber(player.view()->image());
        EXPECT_NEAR(player.currentPlaybackTime(), target, mediatest::kClipFrameSeconds) << "target " << target;
    }
    // The player was prepared but never started, and seeking must not start it.
    EXPECT_EQ(player.playbackState(), PlaybackState::Stopped);
}

TEST_F(MoviePlayerTest, InputThatCannotBePlayedFinishesWithAnError)
{
    testsupport::TempSandbox sandbox;
    QFile clip(mediatest::clipFile("video/hero.mp4"));
    ASSERT_TRUE(clip.open(QIODevice::ReadOnly));
    const QByteArray bytes = clip.readAll();
    // Multiplied before dividing, since 6 / 10 alone is 0 in whole numbers. This cut keeps 60
    // percent of the file, the next one only its first 200 bytes, so the two fail at different
    // depths.
    const QString cutData = sandbox.writeFile("cut-data.mp4", bytes.left(bytes.size() * 6 / 10));
    const QString cutIndex = sandbox.writeFile("cut-index.mp4", bytes.left(200));
    // The rows fail at different stages: finding the address or file, connecting, recognising the
    // content, and reading on through it. All of them must end in the same kind of finish.
    const struct {
        const char *desc;
        QUrl url;
    } cases[] = {
        {"missing address", mediatest::clipAddress("video/missing.mp4")},
        {"not a movie", mediatest::clipAddress("video/notmedia.mp4")},
        {"unreachable server", QUrl(QString("http://127.0.0.1:%1/files/video/hero.mp4").arg(closedLoopbackPort()))},
        {"file cut in its data", QUrl::fromLocalFile(cutData)},
        {"file cut in its index", QUrl::fromLocalFile(cutIndex)},
        {"missing file", QUrl::fromLocalFile(sandbox.root() + "/nothing.mp4")},
    };
    for (const auto &c : cases) {
        MoviePlayer player(c.url);
        MovieNotes notes(&player);
        player.play();
        ASSERT_TRUE(waitForFinish(notes)) << c.desc;
        const auto finish = *notes.finish();
        EXPECT_EQ(finishReasonOf(finish, media::FinishReasonKey), int(FinishReason::Error)) << c.desc;
        EXPECT_EQ(finishReasonOf(finish, media::PlatformFinishReasonKey), int(FinishReason::Error)) << c.desc;
        const auto error = finish.userInfo.value(media::FinishErrorKey).value<fnd::Error>();
        EXPECT_EQ(error.domain(), media::ErrorDomain) << c.desc;
        EXPECT_FALSE(error.localizedDescription().isEmpty()) << c.desc;
        EXPECT_FALSE(player.isPlaying()) << c.desc;
        // One failure must be reported once, even where several stages could each notice it.
        EXPECT_EQ(notes.count(media::PlaybackDidFinishNotification), 1) << c.desc;
    }
}

TEST_F(MoviePlayerTest, HeldInputStallsAndPlaysOnWhenReleased)
{
    QFile clip(mediatest::clipFile("video/hero.mp4"));
    // The size is known without opening the file. The server sends the first half and keeps back
    // the rest, so the reader runs dry partway through.
    const qint64 half = clip.size() / 2;
    auto &server = testsupport::DevServer::shared();
    int status = 0;
    server.post("/__admin/hold", "path=video/hero.mp4&bytes=" + QByteArray::number(half), kHoldForm, &status);
    ASSERT_EQ(status, 200);

    MoviePlayer player(mediatest::clipAddress("video/hero.mp4"));
    MovieNotes notes(&player);
    player.play();
    // Compared for equality, not tested as a flag: while stalled, the playable flags must be gone.
    ASSERT_TRUE(ui::test::runUntil([&] { return player.loadState() == media::LoadStateStalled; },
                                   mediatest::kMovieWaitMs));
    EXPECT_FALSE(notes.finish().has_value());
    // Stalled where the held bytes run out, not at the start or the end.
    EXPECT_GT(player.currentPlaybackTime(), 0.2);
    EXPECT_LT(player.currentPlaybackTime(), mediatest::kClipSeconds - 0.3);
    // Looks again a little later, so a stall that clears itself or turns into a finish is caught.
    ui::test::runFor(200);
    EXPECT_EQ(player.loadState(), media::LoadStateStalled);
    EXPECT_FALSE(notes.finish().has_value());

    server.post("/__admin/release", "path=video/hero.mp4", kHoldForm, &status);
    ASSERT_EQ(status, 200);
    ASSERT_TRUE(waitForFinish(notes));
    EXPECT_EQ(finishReasonOf(*notes.finish(), media::FinishReasonKey), int(FinishReason::Ended));
    const media::LoadState playable = media::LoadStatePlayable | media::LoadStatePlaythroughOK;
    // The whole history in order: playable, stalled once, playable again. A repeated or flickering
    // state would add entries and fail.
    const std::vector<media::LoadState> expected = {playable, media::LoadStateStalled, playable};
    EXPECT_EQ(notes.loadStates(), expected);
}

TEST_F(MoviePlayerTest, ShutdownWhilePlayingEndsTheThreadsOnce)
{
    // Counted by name: other pools' workers come and go on their own.
    ASSERT_TRUE(ui::test::runUntil([] { return readerThreadCount() == 0; }, 5000)) << "no reader left by earlier cases";
    MoviePlayer player(mediatest::clipAddress("video/hero.mp4"));
    MovieNotes notes(&player);
    player.play();
    ASSERT_TRUE(ui::test::runUntil([&] { return player.currentPlaybackTime() > 0.2; }, mediatest::kMovieWaitMs));
    // One player reads with exactly one thread of this name, which also proves that the count
    // finds it; otherwise the zero after the shutdown would mean nothing.
    EXPECT_EQ(readerThreadCount(), 1);
    player.shutdown();
    // Joined threads leave the process's list a moment after the join.
    EXPECT_TRUE(ui::test::runUntil([] { return readerThreadCount() == 0; }, 5000))
        << readerThreadCount() << " reading threads after the shutdown";
    ASSERT_TRUE(notes.finish().has_value());
    EXPECT_EQ(finishReasonOf(*notes.finish(), media::FinishReasonKey), int(FinishReason::UserExited));

    // After a shutdown, another one and a play() must do nothing: no second finish, no new reader,
    // and the state stays stopped. The short wait gives late events time to appear.
    player.shutdown();
    player.play();
    ui::test::runFor(100);
    EXPECT_EQ(notes.count(media::PlaybackDidFinishNotification), 1);
    EXPECT_EQ(player.playbackState(), PlaybackState::Stopped);
    EXPECT_EQ(readerThreadCount(), 0);
}

TEST_F(MoviePlayerTest, StopBeforeTheEndFinishesAsUserExitedAndRewinds)
{
    MoviePlayer player(mediatest::clipAddress("video/hero.mp4"));
    MovieNotes notes(&player);
    player.play();
    ASSERT_TRUE(ui::test::runUntil([&] { return player.currentPlaybackTime() > 0.3; }, mediatest::kMovieWaitMs));
    player.stop();
    // The event loop does not run after stop(), so the finish must be posted before that call
    // returns.
    ASSERT_TRUE(notes.finish().has_value());
    EXPECT_EQ(finishReasonOf(*notes.finish(), media::FinishReasonKey), int(FinishReason::UserExited));
    EXPECT_EQ(player.playbackState(), PlaybackState::Stopped);
    EXPECT_DOUBLE_EQ(player.currentPlaybackTime(), 0.0);
}

TEST_F(MoviePlayerTest, OnlyAPlayerAskedToPausesWhenTheApplicationGoesToTheBackground)
{
    MoviePlayer pausing(mediatest::clipAddress("video/hero.mp4"));
    MoviePlayer carryingOn(mediatest::clipAddress("video/hero.mp4"));
    pausing.setPauseInBackground(true);
    // Both players are started the same way, so the background setting is the only difference
    // between them.
    for (MoviePlayer *player : {&pausing, &carryingOn}) {
        player->setShouldAutoplay(true);
        player->prepareToPlay();
    }
    ASSERT_TRUE(ui::test::runUntil([&] { return pausing.isPlaying() && carryingOn.isPlaying(); },
                                   mediatest::kMovieWaitMs));
    // Posted by hand, without the application really leaving the foreground. Both states are read
    // straight afterwards, so the pause has to happen while the notification is being delivered.
    fnd::NotificationCenter::defaultCenter().post(ui::Application::DidEnterBackgroundNotification);
    EXPECT_EQ(pausing.playbackState(), PlaybackState::Paused);
    EXPECT_EQ(carryingOn.playbackState(), PlaybackState::Playing);
}

} // namespace

TEST_F(MoviePlayerTest, ALocalConcatPlaylistPlaysItsServerSegmentsOneAfterTheOther)
{
    testsupport::TempSandbox sandbox;
    const QString clip = mediatest::clipAddress("video/hero.mp4").toString();
    // The file has no extension, so it can be recognised only by its first line. One arg() call
    // fills both places of %1, which makes the same clip play twice. The duration lines let the
    // total length be known before the second segment is opened.
    const QString playlist = sandbox.writeFile(
        "videoFile_hd",
        QStringLiteral("ffconcat version 1.0\nfile '%1'\nduration 2\nfile '%1'\nduration 2").arg(clip).toUtf8());
    MoviePlayer player(QUrl::fromLocalFile(playlist));
    MovieNotes notes(&player);
    player.play();
    ASSERT_TRUE(waitForFinish(notes));
    EXPECT_EQ(finishReasonOf(*notes.finish(), media::FinishReasonKey), int(FinishReason::Ended));
    // Twice the tolerance used for a single clip, as each segment may add its own deviation.
    EXPECT_NEAR(player.duration(), 2 * mediatest::kClipSeconds, 0.2);
    EXPECT_NEAR(player.currentPlaybackTime(), player.duration(), 0.2) << "through both segments";
}
