/*
 * Decodes a whole sound on a worker, then feeds it to the sound output from a timer until the
 * output has played it out. play() starts the decoding, decoded() sets up the queue and the timer,
 * and tick() feeds the output or, without a working device, watches the wall clock. Each play()
 * and stop() changes m_generation, so the answer of an earlier decode is recognised and dropped.
 */
#include "media/AudioPlayer.h"

#include "foundation/Dispatch.h"
#include "media/AudioOutputBackend.h"
#include "media/MediaBackend.h"
#include "media/MediaError.h"
#include "media/MediaModule.h"
#include "media/MovieFrameSink.h"

#include <QDateTime>
#include <QTimerEvent>

#include <algorithm>

namespace media {

namespace {

// Small enough that the device's buffer is topped up steadily.
constexpr int kSoundChunkBytes = 8192;
// A full chunk outlasts a tick: at 44100 Hz, two channels and two bytes a sample, a second is
// 176400 bytes, so 8192 bytes last about 46 ms.
constexpr int kSoundTickMs = 20;
constexpr int kSoundFallbackRate = 44100;
constexpr int kSoundFallbackChannels = 2;
constexpr int kSoundBytesPerSample = 2;

qint64 soundNowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

// The decoded sound as the sound output drains it: chunk by chunk from the
// head; the movie queue's other duties have nothing to do here.
class SoundQueue : public MovieFrameSink {
public:
    SoundQueue(QByteArray pcm, int bytesPerSecond) : m_pcm(std::move(pcm)), m_bytesPerSecond(bytesPerSecond) {}

    bool empty() const { return m_position >= m_pcm.size(); }

    void setTracks(bool, bool) override {}
    bool pushVideo(VideoFrame, quint64) override { return false; }
    bool pushAudio(AudioChunk, quint64) override { return false; }
    void markEnd(quint64) override {}
    std::optional<std::pair<double, quint64>> waitForSeek() override { return std::nullopt; }
    std::optional<std::pair<double, quint64>> takeSeek() override { return std::nullopt; }
    quint64 generation() const override { return 0; }
    void abort() override {}
    std::optional<AudioChunk> popAudio() override
    {
        if (empty())
            return std::nullopt;
        // The last chunk may be shorter, and the position never passes the end: 20000 bytes go out
        // as 8192, 8192 and 3616, the third starting at 16384 bytes, about 0.093 s at 176400 bytes
        // a second.
        const qsizetype n = std::min<qsizetype>(kSoundChunkBytes, m_pcm.size() - m_position);
        AudioChunk chunk;
        chunk.pcm = m_pcm.mid(m_position, n);
        chunk.time = double(m_position) / m_bytesPerSecond;
        chunk.duration = double(n) / m_bytesPerSecond;
        m_position += n;
        return chunk;
    }

private:
    QByteArray m_pcm;
    int m_bytesPerSecond;
    qsizetype m_position = 0;
};

AudioPlayer::AudioPlayer(QObject *parent) : QObject(parent) {}

AudioPlayer::~AudioPlayer()
{
    stop();
}

// Asked anew at each tick, so a device lost while playing moves tick() to the wall clock.
bool AudioPlayer::isAudible() const
{
    return m_output && m_output->available() && !m_output->failed();
}

void AudioPlayer::play(const QByteArray &bytes)
{
    stop();
    m_playing = true;
    const quint64 generation = ++m_generation;
    MediaBackend *backend = MediaModule::backend();
    if (!backend) {
        const fnd::Error error(ErrorDomain, ErrorEngineUnavailable,
                               QStringLiteral("the media engine is unavailable: ") + MediaModule::loadError());
        // Takes the same path as a failed decode, so a stop() before it runs silences it too. The
        // zero rate and channels go unused, since decoded() returns on failure before it divides.
        fnd::Dispatch::main([this, generation, error] { decoded(generation, false, {}, error, 0, 0); }, this);
        return;
    }
    m_output = backend->createAudioOutput();
    // The fallbacks keep both values above zero; decoded() divides by their product.
    const int rate = m_output->rate() > 0 ? m_output->rate() : kSoundFallbackRate;
    const int channels = m_output->channels() > 0 ? m_output->channels() : kSoundFallbackChannels;
    struct Result {
        bool ok = false;
        QByteArray pcm;
        fnd::Error error;
    };
    fnd::Dispatch::background(
        [backend, bytes, rate, channels] {
            // Runs on the worker and touches no member: `bytes` is captured by value and the
            // outcome travels in Result.
            Result r;
            r.ok = backend->decodeSound(bytes, rate, channels, &r.pcm, &r.error);
            return r;
        },
        [this, generation, rate, channels](Result r) {
            decoded(generation, r.ok, std::move(r.pcm), r.error, rate, channels);
        },
        this);
}

void AudioPlayer::decoded(quint64 generation, bool ok, QByteArray pcm, fnd::Error error, int rate, int channels)
{
    // A later play() or a stop() took over while this one decoded.
    if (generation != m_generation || !m_playing)
        return;
    if (!ok) {
        // State is cleared before the signal, so a slot may call play() again.
        m_playing = false;
        m_output.reset();
        emit failed(error);
        return;
    }
    const int bytesPerSecond = rate * channels * kSoundBytesPerSample;
    m_duration = double(pcm.size()) / bytesPerSecond;
    m_queue = std::make_unique<SoundQueue>(std::move(pcm), bytesPerSecond);
    // The silent case counts from here, not from play(). If a 3 s sound loses its device after 1
    // s, it still ends about 2 s later.
    m_startedMs = soundNowMs();
    m_timer = startTimer(kSoundTickMs);
    tick();
}

void AudioPlayer::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_timer)
        tick();
}

void AudioPlayer::tick()
{
    if (!m_playing || !m_queue)
        return;
    if (isAudible()) {
        m_output->feed(*m_queue);
        // An empty queue is not enough: the output may still be playing what it took.
        if (m_queue->empty() && m_output->drained())
            end();
        return;
    }
    // No device (or it went away): the sound lasts as long as it would sound.
    if (soundNowMs() - m_startedMs >= qint64(m_duration * 1000))
        end();
}

void AudioPlayer::end()
{
    // Comes before the signal: a slot of finished() may start the next sound, which a later stop()
    // would end.
    stop();
    emit finished();
}

void AudioPlayer::stop()
{
    // A decode still under way is not cancelled; the new number makes decoded() ignore its answer.
    ++m_generation;
    m_playing = false;
    if (m_timer) {
        killTimer(m_timer);
        m_timer = 0;
    }
    m_queue.reset();
    m_output.reset();
    m_duration = 0;
}

} // namespace media
