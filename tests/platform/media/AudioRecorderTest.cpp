/*
 * Records from a sound file in place of the microphone, on a clock that moves only when a test
 * advances it, so a recording of several seconds needs no waiting and has an exact length. What
 * was recorded is judged by parsing the file's ADTS frames and by decoding it back to PCM whose
 * power is measured. The clock, the input factory, the environment variables and the permission
 * switch belong to the whole process, so they are set before a recorder or request uses them and
 * put back afterwards.
 */
#include "MovieTestSupport.h"

#include "support/AdtsStream.h"
#include "support/TempSandbox.h"

#include "media/AudioRecorder.h"
#include "media/AudioSession.h"
#include "media/FileSoundInput.h"
#include "media/MediaBackend.h"
#include "media/MediaModule.h"
#include "ui/testing/EventLoop.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

constexpr int kRate = 44100;
// One AAC frame of priming and one of rounding up, either way.
constexpr double kAacSlackSeconds = 2 * 1024.0 / kRate;
// The sine's mean power lies 3 dB under its peak.
constexpr double kSinePowerBelowPeak = 3.01;

QString voiceFile()
{
    return mediatest::clipFile("sound/voice.aac");
}

QByteArray readFile(const QString &path)
{
    // A file that cannot be opened reads as empty, so callers cannot tell it from an empty one.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The mean power of the tenth of a second from `at` of mono samples.
double powerDb(const QByteArray &pcm, double at)
{
    const auto *samples = reinterpret_cast<const qint16 *>(pcm.constData());
    const qsizetype first = qsizetype(at * kRate);
    const qsizetype n = kRate / 10;
    // Offsets count samples of two bytes. A window at 5.45 s begins near sample 240345 and needs
    // about 489510 bytes. When the sound is too short the result is 0 dB, far above the levels
    // expected here, so the comparison fails instead of reading past the end.
    if ((first + n) * 2 > pcm.size())
        return 0;
    double sum = 0;
    for (qsizetype i = first; i < first + n; ++i)
        sum += double(samples[i]) * samples[i] / (32768.0 * 32768.0);
    // Full scale is 0 dB, so a sine peaking at -5 dB comes out near -8.01 dB. Pure digital silence
    // gives minus infinity.
    return 10 * std::log10(sum / double(n));
}

// A recorder hearing the test voice on a clock the test moves.
class AudioRecorderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock reads this fixture's member through `this`, so TearDown must take it out
        // before the fixture is destroyed.
        media::AudioRecorder::setClock([this] { return nowMs; });
        media::AudioRecorder::setInputFactory([] { return std::make_unique<media::FileSoundInput>(voiceFile()); });
    }
    void TearDown() override
    {
        media::AudioRecorder::setClock({});
        media::AudioRecorder::setInputFactory({});
    }
    QString path(const QString &name) const { return QDir(sandbox.root()).filePath(name); }
    // Rounded, because a product such as 0.95 * 1000 may fall just under the whole millisecond and
    // would lose it if cut off.
    void advance(double seconds) { nowMs += qint64(std::llround(seconds * 1000)); }

    testsupport::TempSandbox sandbox;
    qint64 nowMs = 1000000;
};

TEST_F(AudioRecorderTest, ARecordingIsAnAacFileOfTheTimeRecordedThatDecodesToWhatWasHeard)
{
    // The last length exceeds the voice's six seconds, so it also covers the input starting over.
    for (const double seconds : {0.4, 1.4, 7.5}) {
        SCOPED_TRACE(seconds);
        media::AudioRecorder recorder(path(QString::number(seconds) + ".aac"), {});
        ASSERT_TRUE(recorder.prepareToRecord());
        EXPECT_TRUE(QFile::exists(recorder.path())) << "made at preparing";
        ASSERT_TRUE(recorder.record());
        EXPECT_TRUE(recorder.isRecording());
        advance(seconds);
        // The time comes from the moved clock, so it can be compared exactly. It has to be read
        // before stop(), which sets it back to 0.
        EXPECT_DOUBLE_EQ(recorder.currentTime(), seconds);
        recorder.stop();
        EXPECT_FALSE(recorder.isRecording());
        EXPECT_DOUBLE_EQ(recorder.currentTime(), 0);

        const QByteArray bytes = readFile(recorder.path());
        const auto adts = testsupport::AdtsStream::parse(bytes);
        EXPECT_TRUE(adts.whole);
        EXPECT_EQ(adts.objectType, 2) << "AAC-LC";
        EXPECT_EQ(adts.sampleRate, kRate);
        EXPECT_EQ(adts.channels, 1);
        // Only whole frames of 1024 samples fit in the file. 0.4 s is 17640 samples, or 17.2
        // frames; rounded up and with one priming frame that makes 19, about 0.441 s, still within
        // the slack of 0.046 s.
        EXPECT_NEAR(adts.seconds(), seconds, kAacSlackSeconds);

        QByteArray pcm;
        fnd::Error error;
        ASSERT_TRUE(media::MediaModule::backend()->decodeSound(bytes, kRate, 1, &pcm, &error));
        EXPECT_NEAR(double(pcm.size()) / (2 * kRate), seconds, kAacSlackSeconds);
        // Only the longest recording reaches both windows. Each starts 0.45 s into a burst and
        // lasts 0.1 s, so a shift by the codec's priming still leaves it inside the tone.
        if (seconds > 7) {
            // The sixth burst, and the first again once the voice starts over.
            EXPECT_NEAR(powerDb(pcm, 5.45), -5 - kSinePowerBelowPeak, 1.0);
            EXPECT_NEAR(powerDb(pcm, 6.45), -60 - kSinePowerBelowPeak, 1.0);
        }
    }
}

TEST_F(AudioRecorderTest, TheMeterGivesThePowerOfTheLastTenthHeard)
{
    // The voice's bursts peak at -60, -49, ... -5 dBFS, one a second, each
    // 0.8 s of tone and 0.2 s of silence; past six seconds it starts again.
    const struct {
        // The metered tenth ends at this time: 0.95 covers 0.85 to 0.95, wholly within the silence
        // that begins at 0.8.
        double at;
        std::optional<double> peakDb; // none: the silence between bursts
    } cases[] = {{0.5, -60}, {1.5, -49}, {3.5, -27}, {5.5, -5}, {0.95, std::nullopt}, {6.5, -60}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.at);
        media::AudioRecorder recorder(path("meter.aac"), {});
        recorder.setMeteringEnabled(true);
        // There is no prepareToRecord() before this, so record() has to prepare by itself.
        ASSERT_TRUE(recorder.record());
        advance(c.at);
        // The reading is refreshed here, so this comes after the clock has moved and before the
        // power is asked for.
        recorder.updateMeters();
        const float db = recorder.averagePowerForChannel(0);
        if (c.peakDb)
            EXPECT_NEAR(db, *c.peakDb - kSinePowerBelowPeak, 1.0);
        else
            EXPECT_LT(db, -90);
        recorder.stop();
    }
    media::AudioRecorder unmetered(path("plain.aac"), {});
    ASSERT_TRUE(unmetered.record());
    // This is the loudest burst, where a working meter would show about -8 dB, so the -160 below
    // cannot come from a quiet voice.
    advance(5.5);
    unmetered.updateMeters();
    EXPECT_FLOAT_EQ(unmetered.averagePowerForChannel(0), -160) << "metering is off by default";
}

TEST_F(AudioRecorderTest, NothingToHearOrAFormatOtherThanAacIsNotPrepared)
{
    media::AudioRecorder::setInputFactory(
        [this] { return std::make_unique<media::FileSoundInput>(path("missing.aac")); });
    media::AudioRecorder deaf(path("deaf.aac"), {});
    EXPECT_FALSE(deaf.prepareToRecord());
    EXPECT_FALSE(deaf.record());
    EXPECT_FALSE(deaf.isRecording());

    media::AudioRecorder::setInputFactory(
        [] { return std::make_unique<media::FileSoundInput>(mediatest::clipFile("ring/notaudio.mp3")); });
    EXPECT_FALSE(media::AudioRecorder(path("text.aac"), {}).prepareToRecord()) << "a file without sound";

    // Without a factory the recorder takes its input from KX_MIC_FILE. The voice is playable, as
    // the last recorder here shows, so the two refusals that follow are due to the settings alone.
    media::AudioRecorder::setInputFactory({});
    qputenv("KX_MIC_FILE", voiceFile().toUtf8());
    media::AudioRecorder::Settings pcm;
    pcm.format = media::AudioRecorder::Format::LinearPcm;
    EXPECT_FALSE(media::AudioRecorder(path("pcm.caf"), pcm).prepareToRecord());
    media::AudioRecorder::Settings odd;
    odd.sampleRate = 12345;
    EXPECT_FALSE(media::AudioRecorder(path("odd.aac"), odd).prepareToRecord()) << "a rate AAC has not";
    media::AudioRecorder fromEnvironment(path("env.aac"), {});
    ASSERT_TRUE(fromEnvironment.record()) << "the environment's file stands in for the microphone";
    advance(1);
    fromEnvironment.stop();
    EXPECT_NEAR(testsupport::AdtsStream::parse(readFile(fromEnvironment.path())).seconds(), 1, kAacSlackSeconds);
    qunsetenv("KX_MIC_FILE");
}

TEST(AudioSessionTest, ThePermissionIsAnsweredLaterByTheEnvironmentOrTheTestSwitch)
{
    const struct {
        const char *desc;
        const char *mic;
        std::optional<bool> forced;
        bool granted;
    } cases[] = {
        {"nothing said", nullptr, std::nullopt, true},
        {"KX_MIC=denied", "denied", std::nullopt, false},
        {"KX_MIC of another value", "on", std::nullopt, true},
        {"refused by the switch", nullptr, false, false},
        {"granted by the switch over the environment", "denied", true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        if (c.mic)
            qputenv("KX_MIC", c.mic);
        else
            qunsetenv("KX_MIC");
        // Set for every row, also when empty, so that no row inherits the switch of the one
        // before.
        media::AudioSession::setRecordPermissionForTesting(c.forced);
        std::optional<bool> answer;
        media::AudioSession::sharedInstance().requestRecordPermission([&](bool granted) { answer = granted; });
        // The event loop has not run yet, so an answer here would mean the callback was called
        // from inside the request.
        EXPECT_FALSE(answer) << "never within the call";
        ASSERT_TRUE(ui::test::runUntil([&] { return answer.has_value(); }, mediatest::kMovieWaitMs));
        EXPECT_EQ(*answer, c.granted);
    }
    qunsetenv("KX_MIC");
    media::AudioSession::setRecordPermissionForTesting(std::nullopt);
}

} // namespace
