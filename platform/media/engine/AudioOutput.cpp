/*
 * Plays queued sound chunks through a QAudioSink and works out the playback time from how much the
 * sink still has buffered. The constructor settles the format once; the sink itself starts at the
 * first feed(). feed() writes only what fits and keeps the rest of a chunk in m_pending, so it has
 * to be called repeatedly to keep sound flowing. reset() stops the sink and drops the pending
 * sound, after which the next feed() starts it again.
 */
#include "media/engine/AudioOutput.h"

#include "media/MovieFrameSink.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QMediaDevices>

#include <algorithm>

namespace media {

namespace {

constexpr int kAudioOutputFallbackRate = 44100;
constexpr int kAudioOutputFallbackChannels = 2;

} // namespace

AudioOutput::AudioOutput()
{
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    m_available = !device.isNull();
    const QAudioFormat preferred = m_available ? device.preferredFormat() : QAudioFormat();
    m_format.setSampleFormat(QAudioFormat::Int16);
    m_format.setSampleRate(preferred.sampleRate() > 0 ? preferred.sampleRate() : kAudioOutputFallbackRate);
    // At most stereo: a device that prefers 6 channels gets 2, one that prefers 1 keeps 1.
    m_format.setChannelCount(preferred.channelCount() > 0 ? std::min(preferred.channelCount(), 2)
                                                          : kAudioOutputFallbackChannels);
    if (m_available && !device.isFormatSupported(m_format))
        m_available = false;
    if (m_available)
        m_sink = std::make_unique<QAudioSink>(device, m_format);
}

AudioOutput::~AudioOutput()
{
    if (m_sink)
        m_sink->stop();
}

void AudioOutput::setVolume(double volume)
{
    if (m_sink)
        m_sink->setVolume(volume);
}

void AudioOutput::startSink()
{
    if (!m_device && m_sink)
        m_device = m_sink->start();
}

void AudioOutput::feed(MovieFrameSink &queue)
{
    if (!m_sink)
        return;
    startSink();
    if (!m_device)
        return;
    // At 44100 Hz, 2 channels and 2 bytes a sample this is 176400.
    const int bytesPerSecond = m_format.bytesForDuration(1000000);
    for (;;) {
        if (m_pending.isEmpty()) {
            auto chunk = queue.popAudio();
            if (!chunk)
                return;
            m_pending = std::move(chunk->pcm);
            m_pendingTime = chunk->time;
        }
        const qint64 room = m_sink->bytesFree();
        if (room <= 0)
            return;
        const qint64 written = m_device->write(m_pending.constData(), std::min<qint64>(room, m_pending.size()));
        if (written <= 0)
            return;
        // Moves on by what the sink accepted, so the rest of a split chunk keeps its proper time:
        // 17640 bytes at 176400 a second add 0.1 s.
        m_pendingTime += double(written) / bytesPerSecond;
        m_writtenEnd = m_pendingTime;
        m_hasWritten = true;
        m_pending.remove(0, written);
    }
}

double AudioOutput::clock() const
{
    if (!m_sink)
        return 0;
    const qint64 buffered = m_sink->bufferSize() - m_sink->bytesFree();
    // If sound up to 5.0 s was written and 35280 bytes are still buffered at 176400 a second, the
    // clock reads 4.8 s.
    return m_writtenEnd - double(std::max<qint64>(buffered, 0)) / m_format.bytesForDuration(1000000);
}

bool AudioOutput::drained() const
{
    return !m_sink || (m_pending.isEmpty() && m_sink->bytesFree() >= m_sink->bufferSize());
}

bool AudioOutput::failed() const
{
    // An underrun means only that the sink ran dry for a while, so it does not count as a failure.
    return m_sink && m_sink->error() != QAudio::NoError && m_sink->error() != QAudio::UnderrunError;
}

void AudioOutput::suspend()
{
    if (m_sink && m_device)
        m_sink->suspend();
}

void AudioOutput::resume()
{
    if (m_sink && m_device)
        m_sink->resume();
}

void AudioOutput::reset()
{
    if (!m_sink)
        return;
    m_sink->stop();
    // The device belongs to the sink and is of no use after stop(); null makes startSink() fetch a
    // new one.
    m_device = nullptr;
    m_pending.clear();
    m_hasWritten = false;
}

} // namespace media
