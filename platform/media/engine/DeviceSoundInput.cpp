/*
 * Records 16-bit sound from the default input into one buffer and cuts pieces out of it by time,
 * counted from the start of the recording. Bytes reach the buffer through collect(), which
 * samples() and stop() call first. The recording stays readable after stop() and is cleared once a
 * later start() succeeds.
 */
#include "media/engine/DeviceSoundInput.h"

#include <QAudioDevice>
#include <QAudioSource>
#include <QMediaDevices>

#include <algorithm>
#include <cmath>

namespace media {

namespace {

constexpr int kInputSampleBytes = 2;

} // namespace

DeviceSoundInput::DeviceSoundInput() = default;

DeviceSoundInput::~DeviceSoundInput()
{
    stop();
}

bool DeviceSoundInput::start(int rate, int channels)
{
    stop();
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull())
        return false;
    QAudioFormat format;
    format.setSampleFormat(QAudioFormat::Int16);
    format.setSampleRate(rate);
    format.setChannelCount(channels);
    if (!device.isFormatSupported(format))
        return false;
    m_source = std::make_unique<QAudioSource>(device, format);
    m_device = m_source->start();
    if (!m_device) {
        m_source.reset();
        return false;
    }
    m_captured.clear();
    m_channels = channels;
    m_bytesPerSecond = rate * channels * kInputSampleBytes;
    return true;
}

void DeviceSoundInput::collect()
{
    if (m_device)
        m_captured.append(m_device->readAll());
}

qint64 DeviceSoundInput::offsetOf(double seconds) const
{
    const qint64 frameBytes = qint64(kInputSampleBytes) * m_channels;
    const qint64 at = qint64(std::llround(std::max(0.0, seconds) * m_bytesPerSecond));
    // Rounds down to a whole frame, so a piece never begins in the middle of one with its channels
    // swapped, and stops at the end of the recording. In 16-bit stereo a frame is 4 bytes, so
    // offset 1002 becomes 1000.
    return std::min<qint64>(at - at % frameBytes, m_captured.size());
}

QByteArray DeviceSoundInput::samples(double from, double to)
{
    collect();
    const qint64 begin = offsetOf(from);
    // A range that ends before it begins gives an empty result.
    return m_captured.mid(begin, std::max<qint64>(0, offsetOf(to) - begin));
}

void DeviceSoundInput::stop()
{
    // Fetches what the source still holds, before its device goes away with it.
    collect();
    if (m_source)
        m_source->stop();
    m_device = nullptr;
    m_source.reset();
}

} // namespace media
