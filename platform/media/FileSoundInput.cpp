/*
 * Serves spans of a decoded sound file as a sound input, turning seconds into byte offsets and
 * wrapping at the file's end.
 */
#include "media/FileSoundInput.h"

#include "media/MediaBackend.h"
#include "media/MediaModule.h"

#include <QFile>

#include <algorithm>
#include <cmath>

namespace media {

namespace {

constexpr int kFileInputSampleBytes = 2;

} // namespace

FileSoundInput::FileSoundInput(QString path) : m_path(std::move(path)) {}

bool FileSoundInput::start(int rate, int channels)
{
    MediaBackend *backend = MediaModule::backend();
    QFile file(m_path);
    if (!backend || !file.open(QIODevice::ReadOnly))
        return false;
    fnd::Error error;
    QByteArray pcm;
    if (!backend->decodeSound(file.readAll(), rate, channels, &pcm, &error) || pcm.isEmpty())
        return false;
    // Replaced only once decoding has succeeded, and never by an empty result, which samples()
    // could not wrap around.
    m_pcm = std::move(pcm);
    m_frameBytes = kFileInputSampleBytes * channels;
    m_bytesPerSecond = rate * m_frameBytes;
    return true;
}

qint64 FileSoundInput::offsetOf(double seconds) const
{
    const qint64 at = qint64(std::llround(std::max(0.0, seconds) * m_bytesPerSecond));
    // Rounds down to a whole frame, or the channels would swap: with 4-byte stereo frames, offset
    // 10 becomes 8.
    return at - at % m_frameBytes;
}

QByteArray FileSoundInput::samples(double from, double to)
{
    QByteArray out;
    if (m_pcm.isEmpty())
        return out;
    const qint64 end = offsetOf(to);
    out.reserve(std::max<qint64>(0, end - offsetOf(from)));
    // Each pass copies up to the file's end at most. With 1000 bytes of sound, the span 900 to
    // 2100 is copied as 100, 1000 and 100 bytes.
    for (qint64 at = offsetOf(from); at < end;) {
        const qint64 inFile = at % m_pcm.size();
        const qint64 n = std::min(end - at, m_pcm.size() - inFile);
        out.append(m_pcm.constData() + inFile, n);
        at += n;
    }
    return out;
}

} // namespace media
