/*
 * Drives the hold-to-talk button with simulated touches and checks what its delegate, the sound
 * manager, the toast and the documents folder show afterwards. Recorded time does not pass by
 * itself: the recorder reads a clock that moves only through advance(), so a test presses, waits
 * until recording is under way, moves the clock, then fires a timer by hand or lifts the finger.
 * Starting, and ending by a lift, are waited for with the event loop, while a timer tick or a move
 * off the key is checked at once. The clock, permission and microphone settings are global to the
 * process, so the fixture sets and resets them around each test.
 */
#include "../core/LogCapture.h"
#include "support/AdtsStream.h"
#include "support/TempSandbox.h"

#include "im/AudioRecord.h"
#include "im/CustomRecordBtn.h"
#include "im/CustomRecordBtnDelegate.h"
#include "im/KXAudioManager.h"

#include "foundation/Sandbox.h"
#include "foundation/Timer.h"
#include "media/AudioRecorder.h"
#include "media/AudioSession.h"
#include "ui/HostWindow.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/Window.h"
#include "ui/overlays/Toast.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/TouchInput.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Upper limit for real waiting in the event loop; it has nothing to do with the length of a
// recording.
constexpr int kRecordWaitMs = 30000;
// Two AAC frames of 1024 samples at 44100 Hz, about 0.046 s. Encoded sound comes in whole frames,
// so its length cannot match the held time exactly.
constexpr double kRecordSlackSeconds = 2 * 1024.0 / 44100;
const QString kIdle = QStringLiteral("按住说话");
const QString kPressed = QStringLiteral("松开结束");
const QString kTooShort = QStringLiteral("录音时间太短");
const QString kTooLong = QStringLiteral("说话时间太长");
const QString kRefused = QStringLiteral("请在“设置-隐私-麦克风”中允许访问麦克风。");

// Writes down what the button tells it; `answers` false makes it a delegate
// that takes none of the calls.
class RecordBtnWatcher : public CustomRecordBtnDelegate {
public:
    void customRecordBtnOnRecordDeviceReady() override { ++ready; }
    void customRecordBtnStartRecord() override { ++started; }
    void customRecordBtnReordWithRecordTime(qint64 seconds) override { times.push_back(seconds); }
    void customRecordBtnPeakPowerMeter(double level) override { levels.push_back(level); }
    void customRecordBtnFishishedRecord(const AudioRecord &record) override { finished.push_back(record); }
    // The calls above record whatever reaches them without looking at `answers`, so a button that
    // ignores a "no" from here would be caught by the counts.
    bool respondsToOnRecordDeviceReady() const override { return answers; }
    bool respondsToStartRecord() const override { return answers; }
    bool respondsToReordWithRecordTime() const override { return answers; }
    bool respondsToPeakPowerMeter() const override { return answers; }
    bool respondsToFishishedRecord() const override { return answers; }

    bool answers = true;
    int ready = 0;
    int started = 0;
    std::vector<qint64> times;
    std::vector<double> levels;
    std::vector<AudioRecord> finished;
};

// Empty when the file cannot be opened, so a missing file shows up as a mismatch with the recorded
// bytes.
QByteArray recordedBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A hold-to-talk key in a window, its recorder hearing the test voice (as
// the run does without a microphone) on a clock the test moves.
class RecordBtnTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Built from the program's own folder, so the voice is found whatever the working
        // directory is.
        qputenv("KX_MIC_FILE",
                QDir(QCoreApplication::applicationDirPath()).filePath("devserver-data/files/sound/voice.aac").toUtf8());
        // The clock captures the fixture itself. TearDown() has to replace it, or the recorder
        // would be left reading a destroyed object.
        media::AudioRecorder::setClock([this] { return nowMs; });
        // An empty value lifts any answer forced earlier; a test that wants a refusal sets false.
        media::AudioSession::setRecordPermissionForTesting(std::nullopt);
        window.makeKeyAndVisible();
        window.setFrame(ui::Rect(0, 0, 375, 667));
        button = new CustomRecordBtn(ui::Rect(50, 600, 275, 36));
        button->setDelegate(&delegate);
        window.addSubview(button);
    }
    void TearDown() override
    {
        // Deleted by hand before the members go: `delegate` is destroyed ahead of `window`, so a
        // button left in the window would outlive the delegate it points to.
        delete button;
        ui::Toast::dismiss();
        media::AudioRecorder::setClock({});
        media::AudioSession::setRecordPermissionForTesting(std::nullopt);
        qunsetenv("KX_MIC_FILE");
    }
    ui::Point inside() const { return button->bounds().center(); }
    // Rounded and not cut off, because a difference such as 5.5 - 0.95 may come out a hair under
    // 4.55 and would lose a millisecond.
    void advance(double seconds) { nowMs += qint64(std::llround(seconds * 1000)); }
    // Holds the key until the recording is under way.
    void holdUntilRecording()
    {
        const int before = delegate.started;
        ui::test::press(button, inside());
        // Either sign will do: the count rises only for a delegate that accepts the start call, so
        // for one that refuses it the manager's own state has to end the wait. Comparing with the
        // earlier count lets a test hold the key more than once.
        ASSERT_TRUE(ui::test::runUntil(
            [&] { return delegate.started > before || KXAudioManager::sharedInstance().isRecordind(); },
            kRecordWaitMs));
    }
    // Static, so lambdas that capture nothing can call it while polling.
    static bool toastSays(const QString &text)
    {
        return ui::Toast::kind() == ui::Toast::Kind::Error && ui::Toast::status() == text;
    }

    testsupport::TempSandbox sandbox;
    ui::HostWindow host;
    ui::Window window{&host};
    RecordBtnWatcher delegate;
    CustomRecordBtn *button = nullptr;
    // Moved only by advance(). Recordings depend on differences between readings, not on this
    // starting value.
    qint64 nowMs = 5000000;
};

TEST_F(RecordBtnTest, HeldAndLiftedTheRecordingGoesToTheDelegateWithItsSecondsRounded)
{
    // Seconds are rounded to the nearest whole: 1.4 gives 1, 1.5 gives 2 and 0.4 gives 0. The last
    // is still handed over and brings no "too short" toast, which is kept for a lift with nothing
    // recorded.
    const std::pair<double, quint64> cases[] = {{1.4, 1}, {1.5, 2}, {0.4, 0}};
    QStringList paths;
    for (const auto &[held, seconds] : cases) {
        SCOPED_TRACE(held);
        // Assigns into the same object, so the counts start afresh while the button's pointer to
        // its delegate stays valid.
        delegate = RecordBtnWatcher();
        EXPECT_EQ(button->title(ui::ControlStateNormal), kIdle);
        holdUntilRecording();
        EXPECT_EQ(delegate.ready, 1);
        EXPECT_EQ(delegate.started, 1);
        ASSERT_FALSE(delegate.times.empty());
        EXPECT_EQ(delegate.times.front(), 0) << "the first at once";
        EXPECT_EQ(button->title(ui::ControlStateNormal), kPressed);
        EXPECT_EQ(button->title(ui::ControlStateHighlighted), kPressed);
        advance(held);
        ui::test::release(button, inside());
        ASSERT_TRUE(ui::test::runUntil([&] { return !delegate.finished.empty(); }, kRecordWaitMs));
        ASSERT_EQ(delegate.finished.size(), 1u);
        const AudioRecord &record = delegate.finished.front();
        EXPECT_EQ(record.duration, seconds);
        EXPECT_EQ(QFileInfo(record.filePath).dir().absolutePath(), QDir(fnd::Sandbox::documents()).absolutePath());
        EXPECT_TRUE(record.filePath.endsWith(".aac"));
        EXPECT_EQ(record.audioData, recordedBytes(record.filePath));
        const auto adts = testsupport::AdtsStream::parse(record.audioData);
        EXPECT_TRUE(adts.whole);
        EXPECT_EQ(adts.sampleRate, 44100);
        EXPECT_EQ(adts.channels, 1);
        // The sound itself keeps its true length; only the reported duration is rounded.
        EXPECT_NEAR(adts.seconds(), held, kRecordSlackSeconds);
        EXPECT_FALSE(KXAudioManager::sharedInstance().isRecordind());
        EXPECT_FALSE(button->refreshTimer);
        EXPECT_FALSE(button->peakPowerMeterTimer);
        EXPECT_FALSE(button->hasAudioRecord()) << "dropped once handed over";
        EXPECT_EQ(button->title(ui::ControlStateNormal), kIdle);
        EXPECT_EQ(button->title(ui::ControlStateHighlighted), kPressed);
        EXPECT_FALSE(toastSays(kTooShort));
        paths << record.filePath;
    }
    // Every recording is a file of its own, and none is deleted.
    paths.removeDuplicates();
    EXPECT_EQ(paths.size(), 3);
    const QStringList files = QDir(fnd::Sandbox::documents()).entryList({"*.aac"}, QDir::Files);
    EXPECT_EQ(files.size(), 3);
}

// A level is (80 + dB) / 80, so -80 dB gives 0 and 0 dB gives 1. The first burst has a mean of -63
// dB, which makes 17 / 80 = 0.2125; the loud one has -8 dB, which makes 72 / 80 = 0.9. The silence
// at 0.95 s gives 0.
TEST_F(RecordBtnTest, TheLevelsFollowTheVoiceOnTheScaleFromMinus80To0Decibels)
{
    LogCapture log;
    holdUntilRecording();
    // The voice's bursts peak at -60 and -5 dBFS in its first and sixth
    // seconds (their mean power 3 dB lower), with silence between bursts.
    const struct {
        double at;
        double level;
    } cases[] = {{0.5, (80 - 63.0) / 80}, {0.95, 0}, {5.5, (80 - 8.0) / 80}};
    double now = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.at);
        // The table holds times from the start of the recording, while advance() takes a step, so
        // the time already passed is taken off.
        advance(c.at - now);
        now = c.at;
        const std::size_t before = delegate.levels.size();
        button->peakPowerMeterTimer->fire();
        ASSERT_GT(delegate.levels.size(), before);
        EXPECT_NEAR(delegate.levels.back(), c.level, 0.02);
    }
    // Still -80 after the loud burst was read, so this is the bottom of the scale and not the
    // latest reading.
    EXPECT_FLOAT_EQ(KXAudioManager::sharedInstance().mDb, -80);
    EXPECT_TRUE(log.all().contains("currentDb -"));
    ui::test::release(button, inside());
    ASSERT_TRUE(ui::test::runUntil([&] { return !delegate.finished.empty(); }, kRecordWaitMs));
    EXPECT_EQ(delegate.finished.front().duration, 6u);
}

// The limit is tested on the rounded seconds, so it is reached at 59.5 s and not at 60. At 59.4 s
// the tick still reports 59; at 59.5 s the value rounds to 60 and the recording is ended in place
// of a report.
TEST_F(RecordBtnTest, AMinuteEndsTheRecordingAtTheSixtiethTickWithoutReportingSixty)
{
    holdUntilRecording();
    advance(59.4);
    button->refreshTimer->fire();
    EXPECT_EQ(delegate.times.back(), 59);
    EXPECT_TRUE(delegate.finished.empty());
    advance(0.1);
    button->refreshTimer->fire();
    ASSERT_EQ(delegate.finished.size(), 1u) << "cut while the finger is still down";
    // The duration says 60 although the sound lasts 59.5 s, as the next check shows.
    EXPECT_EQ(delegate.finished.front().duration, 60u);
    EXPECT_NEAR(testsupport::AdtsStream::parse(delegate.finished.front().audioData).seconds(), 59.5,
                kRecordSlackSeconds);
    EXPECT_TRUE(toastSays(kTooLong));
    for (qint64 t : delegate.times)
        EXPECT_LT(t, 60);
    EXPECT_TRUE(button->longPressRecognizer()->isEnabled());
    EXPECT_EQ(button->title(ui::ControlStateNormal), kIdle);
    // The finger comes up only now, after the recording has already been handed over, so this lift
    // must not send it a second time.
    ui::test::release(button, inside());
    EXPECT_EQ(delegate.finished.size(), 1u) << "lifting afterwards sends nothing more";
}

TEST_F(RecordBtnTest, AFingerMovedOffTheKeySendsTheRecordingAtOnce)
{
    holdUntilRecording();
    advance(2.2);
    // A point above the key's top edge, in the key's own coordinates. The move alone ends the
    // recording, so the result is checked without running the event loop.
    ui::test::moveTo(button, ui::Point(inside().x, -30));
    ASSERT_EQ(delegate.finished.size(), 1u) << "handed on at the move";
    EXPECT_EQ(delegate.finished.front().duration, 2u);
    EXPECT_FALSE(KXAudioManager::sharedInstance().isRecordind());
    EXPECT_EQ(button->title(ui::ControlStateNormal), kIdle);
    EXPECT_TRUE(button->longPressRecognizer()->isEnabled()) << "ready for the next press";
    // The later lift finds nothing being recorded, yet must bring neither a second recording nor
    // the "too short" toast that a bare tap gets.
    ui::test::release(button, ui::Point(inside().x, -30));
    EXPECT_EQ(delegate.finished.size(), 1u);
    EXPECT_FALSE(toastSays(kTooShort));
}

TEST_F(RecordBtnTest, ARecordedVoicePlaysForItsLengthThroughTheSoundPlayer)
{
    holdUntilRecording();
    advance(1.5);
    ui::test::release(button, inside());
    ASSERT_TRUE(ui::test::runUntil([&] { return !delegate.finished.empty(); }, kRecordWaitMs));
    bool done = false;
    KXAudioManager &manager = KXAudioManager::sharedInstance();
    manager.playWithData(delegate.finished.front().audioData, [&] { done = true; });
    ASSERT_TRUE(manager.player());
    // The length is not known as soon as the player exists, so it is waited for; the player is
    // looked up again on each pass because it may be gone by then.
    ASSERT_TRUE(ui::test::runUntil([&] { return manager.player() && manager.player()->duration() > 0; },
                                   kRecordWaitMs));
    EXPECT_NEAR(manager.player()->duration(), 1.5, kRecordSlackSeconds);
    // `done` is a local that the callback writes to, so the test stays here until playback has
    // ended.
    ASSERT_TRUE(ui::test::runUntil([&] { return done; }, kRecordWaitMs)) << "played to its end";
    EXPECT_FALSE(manager.isPlay());
}

// Both ways of recording nothing end without a single delegate call and without a file. A tap is
// too brief for the long press to begin; a refused microphone stops the press before the device is
// reported ready.
TEST_F(RecordBtnTest, ATapOrARefusedMicrophoneRecordsNothing)
{
    ui::test::tap(button, inside());
    ASSERT_TRUE(ui::test::runUntil([] { return toastSays(kTooShort); }, kRecordWaitMs));
    EXPECT_EQ(delegate.ready, 0);

    // The refusal text replaces the toast the tap left behind, so the wait below cannot be
    // satisfied by the old one.
    media::AudioSession::setRecordPermissionForTesting(false);
    ui::test::press(button, inside());
    ASSERT_TRUE(ui::test::runUntil([] { return toastSays(kRefused); }, kRecordWaitMs));
    EXPECT_FALSE(KXAudioManager::sharedInstance().isRecordind());
    ui::test::release(button, inside());
    EXPECT_TRUE(toastSays(kTooShort)) << "lifted with nothing recorded";
    EXPECT_EQ(delegate.ready, 0);
    EXPECT_EQ(delegate.started, 0);
    EXPECT_TRUE(delegate.finished.empty());
    EXPECT_TRUE(QDir(fnd::Sandbox::documents()).entryList({"*.aac"}, QDir::Files).isEmpty());
}

// Refusing the calls silences the reports only. The recording itself runs and ends as usual, and
// the file in the documents folder is the proof.
TEST_F(RecordBtnTest, ADelegateThatAnswersNoCallGetsNone)
{
    delegate.answers = false;
    holdUntilRecording();
    advance(1);
    // Both timers are fired by hand, so the empty lists below mean that reports were held back and
    // not that no tick came.
    button->refreshTimer->fire();
    button->peakPowerMeterTimer->fire();
    ui::test::release(button, inside());
    // `finished` stays empty for this delegate, so the end of the recording is read from the
    // manager.
    ASSERT_TRUE(ui::test::runUntil([] { return !KXAudioManager::sharedInstance().isRecordind(); }, kRecordWaitMs));
    EXPECT_EQ(delegate.ready + delegate.started, 0);
    EXPECT_TRUE(delegate.times.empty());
    EXPECT_TRUE(delegate.levels.empty());
    EXPECT_TRUE(delegate.finished.empty());
    EXPECT_EQ(QDir(fnd::Sandbox::documents()).entryList({"*.aac"}, QDir::Files).size(), 1) << "it still recorded";
}

} // namespace
