#include "ui/controls/AnimatedImage.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <numeric>

namespace ui {

AnimatedImage AnimatedImage::decode(const QByteArray &data, double scale)
{
    AnimatedImage result;
    result.m_data = data;
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    result.m_format = reader.format().toLower();
    // Qt reports -1 for "forever" and the extra repetitions otherwise.
    const int loops = reader.loopCount();
    result.m_loopCount = loops < 0 ? 0 : loops + 1;
    for (;;) {
        QImage frame = reader.read();
        if (frame.isNull())
            break;
        double delay = reader.nextImageDelay() / 1000.0;
        if (delay < MinimumFrameDelay)
            delay = DefaultFrameDelay;
        result.m_frames.emplace_back(frame, scale);
        result.m_durations.push_back(delay);
        if (!reader.supportsAnimation())
            break;
    }
    if (!reader.supportsAnimation())
        result.m_loopCount = 1;
    return result;
}

AnimatedImage AnimatedImage::fromFile(const QString &path, double scale)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return decode(file.readAll(), scale);
}

double AnimatedImage::totalDuration() const
{
    return std::accumulate(m_durations.begin(), m_durations.end(), 0.0);
}

Image AnimatedImage::toImage() const
{
    return Image::animated(m_frames, totalDuration());
}

} // namespace ui
