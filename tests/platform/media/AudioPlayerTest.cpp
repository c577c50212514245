/*
 * Plays real ringtone files and some useless bytes through the audio player, and watches its
 * finished and failed signals. Playing returns before the bytes are decoded, so the tests turn the
 * event loop until the length is known or a signal comes. A sound ends in one of three ways: it
 * finishes, it fails, or it is stopped or replaced and then says nothing more.
 */
#include "MovieTestSupport.h"

#include "media/AudioPlayer.h"
#include "media/MediaError.h"
#include "ui/testing/EventLoop.h"

#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Reads the whole file, as the player takes bytes and not a path.
QByteArray ringtoneBytes(const QString &name)
{
    QFile file(mediatest::clipFile("ring/" + name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

TEST(AudioPlayerTest, ASoundPlaysForItsLengthAndThenFinishes)
{
    const struct {
        const char *desc;
        const char *file;
        double seconds;
    } cases[] = {
        {"the one-second tone", "tone1.mp3", 1},
        {"the three-second tone", "tone3.mp3", 3},
    };
    for (const auto &c : cases) {
        media::AudioPlayer player;
        QSignalSpy finished(&player, &media::AudioPlayer::finished);
        QSignalSpy failed(&player, &media::AudioPlayer::failed);
        player.play(ringtoneBytes(c.file));
        // Playing counts from the call itself, before the length is known.
        EXPECT_TRUE(player.isPlaying()) << c.desc;
        ASSERT_TRUE(ui::test::runUntil([&] { return player.duration() > 0; }, mediatest::kMovieWaitMs)) << c.desc;
        // MP3 frames round the length up a little; never down.
        EXPECT_GE(player.duration(), c.seconds - 0.01) << c.desc;
        EXPECT_LT(player.duration(), c.seconds + 0.2) << c.desc;
        EXPECT_TRUE(player.isPlaying()) << c.desc;
        ASSERT_TRUE(ui::test::runUntil([&] { return finished.size() > 0; }, mediatest::kMovieWaitMs)) << c.desc;
        // By now the sound has ended by itself: one signal, no failure, and the player is idle
        // again without a stop.
        EXPECT_EQ(finished.size(), 1) << c.desc;
        EXPECT_EQ(failed.size(), 0) << c.desc;
        EXPECT_FALSE(player.isPlaying()) << c.desc;
    }
}

TEST(AudioPlayerTest, BytesWithoutSoundFailAndNeverFinish)
{
    // Each row fails at a different point: text under a sound's name, no bytes at all, and a tone
    // cut off after 100 bytes. The playlist names a file that does exist and would play, so only
    // refusing the format makes it fail.
    const struct {
        const char *desc;
        QByteArray bytes;
    } cases[] = {
        {"text under a ringtone's name", ringtoneBytes("notaudio.mp3")},
        {"nothing", QByteArray()},
        {"the first hundred bytes of a tone", ringtoneBytes("tone1.mp3").left(100)},
        // A playlist would make the demuxer open the address inside it.
        {"a playlist naming a ringtone",
         "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\n" + mediatest::clipFile("ring/tone1.mp3").toUtf8()
             + "\n#EXT-X-ENDLIST\n"},
    };
    for (const auto &c : cases) {
        media::AudioPlayer player;
        QSignalSpy finished(&player, &media::AudioPlayer::finished);
        QSignalSpy failed(&player, &media::AudioPlayer::failed);
        player.play(c.bytes);
        ASSERT_TRUE(ui::test::runUntil([&] { return failed.size() > 0; }, mediatest::kMovieWaitMs)) << c.desc;
        // The signal's first argument is the error, which has to carry the media domain and a text
        // fit to show.
        const auto error = failed.first().first().value<fnd::Error>();
        EXPECT_EQ(error.domain(), media::ErrorDomain) << c.desc;
        EXPECT_FALSE(error.localizedDescription().isEmpty()) << c.desc;
        EXPECT_FALSE(player.isPlaying()) << c.desc;
        // Long enough for the shortest tone to have ended had it played.
        ui::test::runFor(1500);
        EXPECT_EQ(finished.size(), 0) << c.desc;
    }
}

TEST(AudioPlayerTest, AStoppedOrReplacedSoundNeverReportsAgain)
{
    media::AudioPlayer player;
    QSignalSpy finished(&player, &media::AudioPlayer::finished);
    QSignalSpy failed(&player, &media::AudioPlayer::failed);
    // Stopped while its bytes are still being decoded, and once playing.
    player.play(ringtoneBytes("tone1.mp3"));
    // Comes before the event loop has run, so the decoding cannot have reported back yet. Whatever
    // it still delivers must be ignored.
    player.stop();
    EXPECT_FALSE(player.isPlaying());
    player.play(ringtoneBytes("tone1.mp3"));
    ASSERT_TRUE(ui::test::runUntil([&] { return player.duration() > 0; }, mediatest::kMovieWaitMs));
    player.stop();
    EXPECT_FALSE(player.isPlaying());
    // A stop also forgets the length, so the next wait for one cannot be satisfied by the old
    // sound.
    EXPECT_EQ(player.duration(), 0);
    // Replaced: only the second sound ends.
    player.play(ringtoneBytes("notaudio.mp3"));
    // The sound replaced here is the one that would fail, so a late report from it would show up
    // in the failure count.
    player.play(ringtoneBytes("tone1.mp3"));
    ASSERT_TRUE(ui::test::runUntil([&] { return finished.size() > 0; }, mediatest::kMovieWaitMs));
    // Some more time after the end, in which a late second signal would still be counted.
    ui::test::runFor(300);
    EXPECT_EQ(finished.size(), 1);
    EXPECT_EQ(failed.size(), 0);
}

} // namespace
