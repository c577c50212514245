// The process's volumes per category: what a change posts and where, what a
// refusing device answers, and that movies follow the audio-video volume.
#include "MovieTestSupport.h"

#include "media/AudioVolume.h"

#include "foundation/NotificationCenter.h"
#include "ui/testing/EventLoop.h"

#include <QThread>

#include <gtest/gtest.h>

namespace {

namespace AV = media::AudioVolume;

// The volumes are shared by the whole process, so they are reset before each test as well as after
// it, whatever ran earlier.
class AudioVolumeTest : public ::testing::Test {
protected:
    void SetUp() override { AV::resetForTests(); }
    void TearDown() override { AV::resetForTests(); }
};

} // namespace

TEST_F(AudioVolumeTest, EachCategoryKeepsItsOwnVolumeAndAChangeIsPostedOnTheMainThread)
{
    QList<fnd::Notification> posted;
    QList<bool> onMain;
    // The observer writes to local lists by reference, so it is removed before they go out of
    // scope.
    const auto token = fnd::NotificationCenter::defaultCenter().addObserver(
        AV::kAudioVolumeDidChangeNotification, QVariant(), nullptr, [&](const fnd::Notification &n) {
            posted.append(n);
            onMain.append(QThread::currentThread() == qApp->thread());
        });
    ASSERT_TRUE(AV::setVolume(AV::Category::Ringtone, 0.25f, "ButtonPress"));
    // This change names no reason and lies above the range: the post must carry the explicit
    // reason, and the stored volume must be 1.0.
    ASSERT_TRUE(AV::setVolume(AV::Category::AudioVideo, 1.5f));
    fnd::NotificationCenter::defaultCenter().removeObserver(token);

    // -1 lies outside the range of volumes, so a read that reports success without writing shows
    // up.
    float ringtone = -1, audioVideo = -1;
    ASSERT_TRUE(AV::volume(AV::Category::Ringtone, &ringtone));
    ASSERT_TRUE(AV::volume(AV::Category::AudioVideo, &audioVideo));
    EXPECT_FLOAT_EQ(ringtone, 0.25f);
    EXPECT_FLOAT_EQ(audioVideo, 1.0f) << "clamped";
    // An assertion that ends the test, since both entries are indexed below. No event loop runs
    // before it, so the posts must arrive within the setVolume() calls.
    ASSERT_EQ(posted.size(), 2);
    EXPECT_EQ(onMain, (QList<bool>{true, true}));
    // 0.25 is exact in binary, so it passes from float to double unchanged.
    EXPECT_DOUBLE_EQ(posted[0].userInfo.value(AV::kAudioVolumeKey).toDouble(), 0.25);
    EXPECT_EQ(posted[0].userInfo.value(AV::kAudioVolumeReasonKey).toString(), "ButtonPress");
    EXPECT_EQ(posted[0].userInfo.value(AV::kAudioVolumeCategoryKey).toString(), "Ringtone");
    EXPECT_EQ(posted[1].userInfo.value(AV::kAudioVolumeReasonKey).toString(), AV::kAudioVolumeExplicitReason);
    EXPECT_EQ(posted[1].userInfo.value(AV::kAudioVolumeCategoryKey).toString(), "Audio/Video");
}

TEST_F(AudioVolumeTest, ARefusingDeviceAnswersNothingAndKeepsTheVolume)
{
    ASSERT_TRUE(AV::setVolume(AV::Category::AudioVideo, 0.5f));
    AV::setRefusedForTests(true);
    float value = -1;
    EXPECT_FALSE(AV::volume(AV::Category::AudioVideo, &value));
    // A refused read must leave the caller's variable as it was.
    EXPECT_EQ(value, -1);
    EXPECT_FALSE(AV::setVolume(AV::Category::AudioVideo, 0.1f));
    AV::setRefusedForTests(false);
    // The device answers again, and 0.5 shows that the refused 0.1 was dropped, not kept for
    // later.
    ASSERT_TRUE(AV::volume(AV::Category::AudioVideo, &value));
    EXPECT_FLOAT_EQ(value, 0.5f);
}

TEST_F(AudioVolumeTest, MoviesPlayAtTheAudioVideoVolumeAndFollowItsChanges)
{
    ASSERT_TRUE(AV::setVolume(AV::Category::AudioVideo, 0.4f));
    media::MoviePlayer player(mediatest::clipAddress("video/hero.mp4"));
    mediatest::MovieNotes notes(&player);
    player.prepareToPlay();
    ASSERT_TRUE(ui::test::runUntil([&] { return player.isPreparedToPlay(); }, mediatest::kMovieWaitMs));
    // The volume was set before the player existed, so it is picked up on the way to being
    // prepared. The float is widened for the comparison because 0.4f is about 0.400000006 and
    // differs from the double 0.4.
    EXPECT_DOUBLE_EQ(player.outputVolume(), double(0.4f));
    ASSERT_TRUE(AV::setVolume(AV::Category::AudioVideo, 0.7f));
    // Nothing waits here: the change must reach the player before setVolume() returns.
    EXPECT_DOUBLE_EQ(player.outputVolume(), double(0.7f));
    ASSERT_TRUE(AV::setVolume(AV::Category::Ringtone, 0.1f));
    EXPECT_DOUBLE_EQ(player.outputVolume(), double(0.7f)) << "the ringtone volume is not the movies'";
    player.shutdown();
}
