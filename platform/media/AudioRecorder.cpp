/*
 * Turns a span of clock time into an AAC file. Recording itself stores only a start time; the
 * samples for the span are pulled from the sound input in one go at the stop. prepareToRecord()
 * opens the input and empties the file, record() notes the start, and stop() fetches, pads,
 * encodes and writes. Metering reads the same input over a short window that ends now. The two
 * overrides are process-wide: the clock is copied when a recorder is constructed, the input
 * factory is consulted when it prepares.
 */
#include "media/AudioRecorder.h"

#include "media/FileSoundInput.h"
#include "media/MediaBackend.h"
#include "media/MediaModule.h"

#include "foundation/Log.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace media {

namespace {

const char *const kInputFileVariable = "KX_MIC_FILE";
constexpr double kMeterWindowSeconds = 0.1;
constexpr float kSilenceDb = -160;
constexpr double kFullScale = 32768.0;
constexpr int kSampleBytes = 2;
// A voice at the highest quality: AAC-LC's usual rate for one channel.
constexpr int kMonoBitRate = 64000;
constexpr int kMaxQuality = 127;
constexpr int kAacRates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000, 7350};

AudioRecorder::Clock &clockOverride()
{
    static AudioRecorder::Clock clock;
    return clock;
}

AudioRecorder::InputFactory &inputOverride()
{
    static AudioRecorder::InputFactory factory;
    return factory;
}

qint64 steadyMs()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

// The first source that applies wins: the override factory, then the file named in the
// environment, then the engine's input. The result may be null, which prepareToRecord() takes as a
// failure.
std::unique_ptr<SoundInputBackend> defaultInput()
{
    if (inputOverride())
        return inputOverride()();
    const QString file = qEnvironmentVariable(kInputFileVariable);
    if (!file.isEmpty())
        return std::make_unique<FileSoundInput>(file);
    MediaBackend *backend = MediaModule::backend();
    return backend ? backend->createSoundInput() : nullptr;
}

// Multiplying before dividing keeps the fraction in integer arithmetic: quality 96 gives 32000 +
// 32000 * 96 / 127 = 56188 for each channel.
int bitRateFor(const AudioRecorder::Settings &settings)
{
    const int quality = std::clamp(settings.quality, 0, kMaxQuality);
    // From half the rate at the lowest quality to the full rate at the highest.
    return settings.channels * (kMonoBitRate / 2 + kMonoBitRate / 2 * quality / kMaxQuality);
}

} // namespace

AudioRecorder::AudioRecorder(QString path, Settings settings)
    : m_path(std::move(path)), m_settings(settings), m_clock(clockOverride() ? clockOverride() : Clock(steadyMs))
{
}

AudioRecorder::~AudioRecorder()
{
    // Destruction in mid-recording encodes nothing, so the file stays as empty as
    // prepareToRecord() left it.
    if (m_input)
        m_input->stop();
}

bool AudioRecorder::prepareToRecord()
{
    if (m_prepared)
        return true;
    if (m_settings.format != Format::Aac || m_settings.channels < 1 || m_settings.channels > 2 ||
        std::find(std::begin(kAacRates), std::end(kAacRates), m_settings.sampleRate) == std::end(kAacRates))
        return false;
    // Needed even when the sound comes from a file or a factory, because stop() encodes with the
    // engine.
    if (!MediaModule::backend())
        return false;
    m_input = defaultInput();
    if (!m_input || !m_input->start(m_settings.sampleRate, m_settings.channels)) {
        m_input.reset();
        return false;
    }
    // Truncating now shows an unwritable path before any sound is recorded. On failure the input
    // is released, so a later call starts over.
    QFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_input->stop();
        m_input.reset();
        return false;
    }
    m_prepared = true;
    return true;
}

bool AudioRecorder::record()
{
    if (m_recording)
        return true;
    if (!prepareToRecord())
        return false;
    // Read after preparing, so the time spent opening the input is not counted as recorded.
    m_startedMs = m_clock();
    m_recording = true;
    return true;
}

double AudioRecorder::currentTime() const
{
    return m_recording ? double(m_clock() - m_startedMs) / 1000.0 : 0.0;
}

QByteArray AudioRecorder::recorded(double from, double to)
{
    QByteArray pcm = m_input ? m_input->samples(from, to) : QByteArray();
    // A device that is behind still gives a file of the time recorded.
    const int frameBytes = kSampleBytes * m_settings.channels;
    // At 44100 Hz mono, 1.5 seconds make 66150 frames or 132300 bytes. A shorter answer is filled
    // up with zeros, a longer one is kept whole.
    const qint64 frames = std::llround(std::max(0.0, to - from) * m_settings.sampleRate);
    if (pcm.size() < frames * frameBytes)
        pcm.append(QByteArray(frames * frameBytes - pcm.size(), '\0'));
    return pcm;
}

void AudioRecorder::stop()
{
    if (!m_recording)
        return;
    // Must come before m_recording is cleared, since currentTime() answers 0 from then on.
    const double seconds = currentTime();
    m_recording = false;
    const QByteArray pcm = recorded(0, seconds);
    m_input->stop();
    m_input.reset();
    m_prepared = false;
    if (!writeFile(pcm))
        fnd::log::error(QStringLiteral("the recording could not be written to %1").arg(m_path));
}

bool AudioRecorder::writeFile(const QByteArray &pcm)
{
    MediaBackend *backend = MediaModule::backend();
    QByteArray adts;
    fnd::Error error;
    if (!backend || !backend->encodeAac(pcm, m_settings.sampleRate, m_settings.channels, bitRateFor(m_settings),
                                        &adts, &error))
        return false;
    // QSaveFile replaces the target only at commit(), so a failed write leaves no half-written
    // stream at the path.
    QSaveFile file(m_path);
    return file.open(QIODevice::WriteOnly) && file.write(adts) == adts.size() && file.commit();
}

void AudioRecorder::updateMeters()
{
    m_averagePower = kSilenceDb;
    if (!m_metering || !m_recording)
        return;
    const double now = currentTime();
    const QByteArray pcm = m_input->samples(std::max(0.0, now - kMeterWindowSeconds), now);
    const auto *samples = reinterpret_cast<const qint16 *>(pcm.constData());
    const qint64 frames = pcm.size() / (kSampleBytes * m_settings.channels);
    if (frames == 0)
        return;
    double sum = 0;
    for (qint64 i = 0; i < frames; ++i) {
        // Only the first channel is measured; averagePowerForChannel() gives that figure for every
        // valid channel.
        const double v = samples[i * m_settings.channels] / kFullScale;
        sum += v * v;
    }
    const double rms = std::sqrt(sum / double(frames));
    // The logarithm of zero is minus infinity, so pure silence keeps the floor set above. A steady
    // sample of 16384 has an rms of 0.5, about -6 dB.
    if (rms > 0)
        m_averagePower = std::max(kSilenceDb, float(20 * std::log10(rms)));
}

float AudioRecorder::averagePowerForChannel(int channel) const
{
    return channel >= 0 && channel < m_settings.channels ? m_averagePower : kSilenceDb;
}

void AudioRecorder::setClock(Clock clock)
{
    clockOverride() = std::move(clock);
}

void AudioRecorder::setInputFactory(InputFactory factory)
{
    inputOverride() = std::move(factory);
}

} // namespace media
