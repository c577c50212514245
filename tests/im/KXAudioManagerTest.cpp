// The application's sound player on the development server's ringtones: a
// sound runs its block once when it ends by itself, a stopped or replaced one
// never does, and bytes without sound log why and run nothing.
#include "../core/LogCapture.h"

#include "im/KXAudioManager.h"

#include "ui/testing/EventLoop.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

constexpr int kAudioWaitMs = 30000;

// The ringtones lie beside the test program. A file that will not open is recorded as a failure,
// but the function still returns, with empty bytes.
QByteArray ringtone(const QString &name)
{
    QFile file(QDir(QCoreApplication::applicationDirPath()).filePath("devserver-data/files/ring/" + name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

class KXAudioManagerTest : public ::testing::Test {
protected:
    // The player is one object for the whole program, and the blocks refer to local counters of
    // the test. A sound left running by a failed assertion would otherwise outlive them.
    void TearDown() override { KXAudioManager::sharedInstance().stopPlay(); }
};

TEST_F(KXAudioManagerTest, ASoundRunsItsBlockOnceWhenItEndsByItself)
{
    KXAudioManager &audio = KXAudioManager::sharedInstance();
    int finished = 0;
    audio.playWithData(ringtone("tone1.mp3"), [&] { ++finished; });
    EXPECT_TRUE(audio.isPlay());
    ASSERT_TRUE(ui::test::runUntil([&] { return finished > 0; }, kAudioWaitMs));
    // Keeps the event loop turning after the first call, so that a second one would be counted.
    ui::test::runFor(200);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(audio.isPlay());
}

TEST_F(KXAudioManagerTest, AStoppedOrReplacedSoundNeverRunsItsBlock)
{
    KXAudioManager &audio = KXAudioManager::sharedInstance();
    int stopped = 0;
    int replaced = 0;
    int last = 0;
    // Three plays, of which only the last may finish: the first is stopped by hand, the second is
    // cut off by the third. All use the same file, so by the time the last one ends, the other two
    // would have ended as well.
    audio.playWithData(ringtone("tone1.mp3"), [&] { ++stopped; });
    audio.stopPlay();
    EXPECT_FALSE(audio.isPlay());
    audio.playWithData(ringtone("tone1.mp3"), [&] { ++replaced; });
    audio.playWithData(ringtone("tone1.mp3"), [&] { ++last; });
    ASSERT_TRUE(ui::test::runUntil([&] { return last > 0; }, kAudioWaitMs));
    ui::test::runFor(300);
    EXPECT_EQ(stopped, 0);
    EXPECT_EQ(replaced, 0);
    EXPECT_EQ(last, 1);
}

TEST_F(KXAudioManagerTest, BytesWithoutSoundLogWhyAndRunNothing)
{
    const struct {
        const char *desc;
        QByteArray bytes;
    } cases[] = {
        {"text under a ringtone's name", ringtone("notaudio.mp3")},
        {"no bytes", QByteArray()},
    };
    for (const auto &c : cases) {
        // Made anew for each case, so the message logged for the first cannot satisfy the wait of
        // the second.
        LogCapture log;
        KXAudioManager &audio = KXAudioManager::sharedInstance();
        int finished = 0;
        audio.playWithData(c.bytes, [&] { ++finished; });
        ASSERT_TRUE(ui::test::runUntil(
            [&] { return log.all().contains("Error creating player: "); }, kAudioWaitMs))
            << c.desc;
        EXPECT_FALSE(audio.isPlay()) << c.desc;
        ui::test::runFor(1200);
        EXPECT_EQ(finished, 0) << c.desc;
    }
}

} // namespace
