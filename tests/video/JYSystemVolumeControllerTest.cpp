// The volume controller over the device's audio controller, and the string
// cipher that keeps the names it looks up.
#include "video/JYStringEncrypter.h"
#include "video/JYSystemVolumeController.h"
#include "video/JYSystemVolumeControllerObserving.h"

#include "foundation/Dispatch.h"
#include "media/AudioVolume.h"
#include "media/SystemAudioController.h"
#include "ui/testing/EventLoop.h"

#include <QObject>

#include <gtest/gtest.h>

#include <memory>

namespace {

namespace AV = media::AudioVolume;

// One notification as the listener received it. The volume starts at -2, outside the real range
// and different from the -1 that a refused read returns.
struct VolumeChangeHeard {
    float volume = -2;
    bool isExplicit = false;
    QString category;
    bool onMain = false;
};

// It has to be both a QObject and an observer: the controller ignores a plain QObject, and it
// notices when the listener is destroyed.
class VolumeListener : public QObject, public JYSystemVolumeControllerObserving {
public:
    void systemVolumeControllerDidChangeVolume(JYSystemVolumeController &, float volume, bool isExplictChange,
                                               const QString &audioCategory) override
    {
        // The thread is noted during the call itself, since a later check could not tell where the
        // delivery ran.
        heard.append({volume, isExplictChange, audioCategory, fnd::Dispatch::isMainThread()});
    }
    QList<VolumeChangeHeard> heard;
};

class JYSystemVolumeControllerTest : public ::testing::Test {
protected:
    // The volumes belong to the whole process, not to a fixture object, so they are reset before
    // and after a test. This also undoes the refusal that one of the tests switches on.
    void SetUp() override
    {
        media::SystemAudioController::registerClass();
        AV::resetForTests();
    }
    void TearDown() override { AV::resetForTests(); }
};

} // namespace

TEST(JYStringEncrypterTest, RoundTripsOnceAndRefusesEmptyInput)
{
    const QString key = QStringLiteral("k3yOfThirtyOneLettersAndDigits1");
    const QString cipher = JYStringEncrypter::encryptedBase64StringForString("音量 volume", key);
    ASSERT_FALSE(cipher.isEmpty());
    EXPECT_NE(cipher, "音量 volume");

    // Taken after the encryption, so only decryptions count. Two equal calls add one run because
    // the second is answered from memory.
    const int runs = JYStringEncrypter::cipherRunsForTests();
    EXPECT_EQ(JYStringEncrypter::decryptedStringForBase64String(cipher, key), "音量 volume");
    EXPECT_EQ(JYStringEncrypter::decryptedStringForBase64String(cipher, key), "音量 volume");
    EXPECT_EQ(JYStringEncrypter::cipherRunsForTests(), runs + 1) << "the second answer is the remembered one";

    // The remembered answer must not be given out for another key, even though the cipher text is
    // the same.
    EXPECT_NE(JYStringEncrypter::decryptedStringForBase64String(cipher, "anotherKey"), "音量 volume");
    EXPECT_TRUE(JYStringEncrypter::decryptedStringForBase64String("not base64 !", key).isNull());

    // A new starting count, because the wrong key and the malformed text above may have run the
    // cipher. The four calls below must return null without adding to it.
    const int before = JYStringEncrypter::cipherRunsForTests();
    EXPECT_TRUE(JYStringEncrypter::decryptedStringForBase64String(cipher, "").isNull());
    EXPECT_TRUE(JYStringEncrypter::decryptedStringForBase64String("", key).isNull());
    EXPECT_TRUE(JYStringEncrypter::encryptedBase64StringForString("", key).isNull());
    EXPECT_TRUE(JYStringEncrypter::encryptedBase64StringForString("x", "").isNull());
    EXPECT_EQ(JYStringEncrypter::cipherRunsForTests(), before) << "empty input never reaches the cipher";
}

TEST_F(JYSystemVolumeControllerTest, ReadsAndSetsEachCategoryThroughTheDevicesController)
{
    auto &controller = JYSystemVolumeController::sharedController();
    controller.setVolumeForAudioVideo(0.3f);
    controller.setVolumeForRingtone(0.6f);
    EXPECT_FLOAT_EQ(controller.volumeForAudioVideo(), 0.3f);
    EXPECT_FLOAT_EQ(controller.volumeForRingtone(), 0.6f);
    // Reads the device's volume directly, past the controller, to prove that the setter did more
    // than store a number of its own.
    float audioVideo = -1;
    ASSERT_TRUE(AV::volume(AV::Category::AudioVideo, &audioVideo));
    EXPECT_FLOAT_EQ(audioVideo, 0.3f) << "the device's own volume changed";

    // With the device refusing, a read gives -1, which cannot be mistaken for a volume from 0 to
    // 1.
    AV::setRefusedForTests(true);
    EXPECT_EQ(controller.volumeForAudioVideo(), -1);
    EXPECT_EQ(controller.volumeForRingtone(), -1);
}

TEST_F(JYSystemVolumeControllerTest, ObserversAreToldOnceEachOnTheirQueue)
{
    auto &controller = JYSystemVolumeController::sharedController();
    auto listener = std::make_unique<VolumeListener>();
    QObject notAListener;
    // The controller is shared and may already have observers, so the counts are compared with
    // this one instead of with zero.
    const int before = controller.observerCountForTests();
    // Of these four calls only the first counts: the second repeats the listener, the third passes
    // an object without the observer interface, and the last passes null.
    controller.addSystemVolumeControllerObserver(listener.get());
    controller.addSystemVolumeControllerObserver(listener.get());
    controller.addSystemVolumeControllerObserver(&notAListener);
    controller.addSystemVolumeControllerObserver(nullptr);
    EXPECT_EQ(controller.observerCountForTests(), before + 1);

    ASSERT_TRUE(AV::setVolume(AV::Category::AudioVideo, 0.5f));
    // The reason "ButtonPress" marks this change as not explicit, whereas the call without a
    // reason is reported as explicit.
    ASSERT_TRUE(AV::setVolume(AV::Category::Ringtone, 0.2f, "ButtonPress"));
    // Notifications arrive through the event loop, so the loop must run before they are read.
    // Waiting for exactly two also fails if the double registration caused double delivery.
    ASSERT_TRUE(ui::test::runUntil([&] { return listener->heard.size() == 2; }, 2000));
    EXPECT_FLOAT_EQ(listener->heard[0].volume, 0.5f);
    EXPECT_TRUE(listener->heard[0].isExplicit);
    EXPECT_EQ(listener->heard[0].category, AV::categoryName(AV::Category::AudioVideo));
    EXPECT_TRUE(listener->heard[0].onMain);
    EXPECT_FALSE(listener->heard[1].isExplicit) << "a change the device made";
    EXPECT_EQ(listener->heard[1].category, AV::categoryName(AV::Category::Ringtone));

    // Destroying the listener is enough to unregister it; no removal call is made.
    listener.reset();
    EXPECT_EQ(controller.observerCountForTests(), before) << "a destroyed observer drops out";
    ASSERT_TRUE(AV::setVolume(AV::Category::AudioVideo, 0.9f));
    ui::test::runFor(0); // delivery to the destroyed observer is dropped, not a crash
}
