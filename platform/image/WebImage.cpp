#include "image/WebImage.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>

namespace img {

namespace {

// What a decoded frame of this size holds, at four bytes a pixel.
qint64 frameBytes(const QSize &size)
{
    return size.isValid() ? qint64(size.width()) * size.height() * 4 : 0;
}

// Every frame of a GIF is decoded onto its whole canvas (the header's
// logical screen), whatever the size of the first frame the reader reports.
QSize gifCanvas(const QByteArray &data)
{
    if (data.size() < 10 || !data.startsWith("GIF"))
        return {};
    const auto u16 = [&](int at) { return int(quint8(data[at])) | int(quint8(data[at + 1])) << 8; };
    return {u16(6), u16(8)};
}

} // namespace

WebImage WebImage::decode(const QByteArray &data, double scale)
{
    if (data.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!reader.canRead())
        return {};
    const bool gif = reader.format().toLower() == "gif";
    const qint64 each = std::max(frameBytes(reader.size()), gif ? frameBytes(gifCanvas(data)) : 0);
    if (each > MaxDecodedBytes)
        return {};
    const int frames = reader.supportsAnimation() ? reader.imageCount() : 1;
    if (gif || frames > 1) {
        if (each * std::max(frames, 1) > MaxDecodedBytes)
            return {};
        return fromAnimation(ui::AnimatedImage::decode(data, scale));
    }
    const QImage pixels = reader.read();
    return pixels.isNull() ? WebImage() : WebImage(ui::Image(pixels, scale));
}

WebImage WebImage::fromAnimation(const ui::AnimatedImage &animated)
{
    if (animated.isNull())
        return {};
    // One frame shows as a still picture; it keeps its data all the same.
    WebImage image(animated.frameCount() > 1 ? animated.toImage() : animated.frames().front());
    image.m_animated = animated;
    return image;
}

WebImage::AnimatedType WebImage::animatedType() const
{
    if (m_animated.isNull())
        return AnimatedType::None;
    return m_animated.isGif() ? AnimatedType::Gif : AnimatedType::Other;
}

WebImage WebImage::rescaled(double newScale) const
{
    if (isNull() || newScale == scale())
        return *this;
    if (!m_animated.isNull())
        return fromAnimation(ui::AnimatedImage::decode(m_animated.data(), newScale));
    return WebImage(withScale(newScale));
}

WebImage WebImage::preparedForDisplay() const
{
    constexpr QImage::Format kDisplayFormat = QImage::Format_ARGB32_Premultiplied;
    if (isNull() || !m_animated.isNull() || qimage().format() == kDisplayFormat)
        return *this;
    return WebImage(ui::Image(qimage().convertToFormat(kDisplayFormat), scale()));
}

qint64 WebImage::cost() const
{
    if (m_animated.isNull())
        return qimage().sizeInBytes();
    qint64 total = 0;
    for (const ui::Image &frame : m_animated.frames())
        total += frame.qimage().sizeInBytes();
    return total;
}

} // namespace img
