/*
 * Holds a picture with its pixel scale and optional caps or frames, and draws or derives new
 * pictures from it. Sizes, caps and radii are in points, while source rectangles cut from the
 * picture are in pixels, so the scale is applied where the two meet. Derived pictures are painted
 * on a new canvas, or on a detached copy, and the original is not changed. Those that keep the
 * point size carry the caps over; none carries the animation.
 */
#include "ui/controls/Image.h"

#include <QImageReader>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <utility>

namespace ui {

namespace {

// Setting the ratio on pixels that are shared copies them all, so callers
// hand over their only reference where they can (a freshly decoded picture).
QImage withRatio(QImage pixels, double scale)
{
    // An equal ratio is left alone, which spares shared pixels a needless copy.
    if (!pixels.isNull() && pixels.devicePixelRatio() != scale)
        pixels.setDevicePixelRatio(scale);
    return pixels;
}

// A transparent ARGB canvas of `size` points at `scale`.
QImage canvas(const Size &size, double scale)
{
    // Rounds to whole pixels but never below one: 10.3 points at scale 2 give 21 pixels, and 0.1
    // at scale 1 gives 1, so a painter has something to open on.
    const int w = std::max(1, int(std::lround(size.width * scale)));
    const int h = std::max(1, int(std::lround(size.height * scale)));
    QImage pixels(w, h, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined memory; without the fill, parts that are not painted over would
    // show garbage.
    pixels.fill(Qt::transparent);
    // With the ratio set, a painter on the canvas takes coordinates in points.
    pixels.setDevicePixelRatio(scale);
    return pixels;
}

} // namespace

// A scale of zero or below becomes 1, since size() divides by it. The pixels are initialised
// before m_scale, so the fallback is worked out twice and not read from the member.
Image::Image(QImage pixels, double scale)
    : m_pixels(withRatio(std::move(pixels), scale > 0 ? scale : 1)), m_scale(scale > 0 ? scale : 1)
{
}

Image Image::fromFile(const QString &path, double scale)
{
    QImageReader reader(path);
    return Image(reader.read(), scale);
}

Image Image::fromData(const QByteArray &data, double scale)
{
    return Image(QImage::fromData(data), scale);
}

Size Image::size() const
{
    if (isNull())
        return {};
    // 100 pixels at scale 2 are 50 points; an odd width such as 41 gives 20.5, with no rounding.
    return {m_pixels.width() / m_scale, m_pixels.height() / m_scale};
}

Image Image::withScale(double scale) const
{
    Image copy = *this;
    copy.m_scale = scale > 0 ? scale : 1;
    // The pixels are still shared with this image here, so a different ratio makes a full copy of
    // them, and this image keeps its own ratio.
    copy.m_pixels = withRatio(m_pixels, copy.m_scale);
    return copy;
}

// --- Stretching -------------------------------------------------------------------

Image Image::stretchable(const EdgeInsets &capInsets) const
{
    Image copy = *this;
    const Size s = size();
    // Each cap is limited on its own to the picture's size on that axis, so no cut made in draw()
    // falls outside the picture.
    copy.m_caps = {std::clamp(capInsets.top, 0.0, s.height), std::clamp(capInsets.left, 0.0, s.width),
                   std::clamp(capInsets.bottom, 0.0, s.height), std::clamp(capInsets.right, 0.0, s.width)};
    return copy;
}

Image Image::stretchable(double leftCapWidth, double topCapHeight) const
{
    const Size s = size();
    // One pixel expressed in points: 0.5 at scale 2. A picture 20 points wide with a left cap of 9
    // gets a right cap of 10.5, leaving that half point to stretch.
    const double unit = 1 / m_scale; // the one-pixel stretching middle
    EdgeInsets caps;
    if (leftCapWidth > 0) {
        caps.left = leftCapWidth;
        caps.right = std::max(0.0, s.width - leftCapWidth - unit);
    }
    // An axis without a cap keeps zero on both ends, so it stretches over its full length.
    if (topCapHeight > 0) {
        caps.top = topCapHeight;
        caps.bottom = std::max(0.0, s.height - topCapHeight - unit);
    }
    return stretchable(caps);
}

// --- Animation ---------------------------------------------------------------------

Image Image::animated(std::vector<Image> frames, double duration)
{
    // The first frame must be copied before the list is moved away below.
    Image image = frames.empty() ? Image() : frames.front();
    // Caps of the first frame are dropped, so the animated image itself draws stretched as a
    // whole.
    image.m_caps = {};
    auto animation = std::make_shared<Animation>();
    animation->frames = std::move(frames);
    animation->duration = std::max(0.0, duration);
    image.m_animation = std::move(animation);
    return image;
}

const std::vector<Image> &Image::frames() const
{
    // A lasting empty list lets the method return a reference when there is no animation.
    static const std::vector<Image> none;
    return m_animation ? m_animation->frames : none;
}

double Image::duration() const
{
    return m_animation ? m_animation->duration : 0;
}

// --- Drawing ------------------------------------------------------------------------

void Image::draw(QPainter &painter, const Rect &target) const
{
    if (isNull() || target.isEmpty())
        return;
    const QRectF whole(0, 0, m_pixels.width(), m_pixels.height());
    if (!isStretchable()) {
        painter.drawImage(target.toQRectF(), m_pixels, whole);
        return;
    }
    // A target with negative width or height is turned the right way round, as the cuts below need
    // edges in ascending order.
    const Rect t = target.standardized();
    // Corners keep their point size unless the target cannot hold them.
    const double fx = m_caps.left + m_caps.right > t.width() ? t.width() / (m_caps.left + m_caps.right) : 1;
    // Caps of 10 and 10 in a target 15 high get a factor of 0.75: each takes 7.5 and the middle
    // vanishes.
    const double fy = m_caps.top + m_caps.bottom > t.height() ? t.height() / (m_caps.top + m_caps.bottom) : 1;
    // Four cuts bound three bands on each axis. Source cuts are in pixels: 40 pixels at scale 2
    // with caps 9 and 10.5 give 0, 18, 19, 40. Target cuts are in points: 100 wide from 0 gives 0,
    // 9, 89.5, 100, so only the middle band grows.
    const double sx[4] = {0, m_caps.left * m_scale, m_pixels.width() - m_caps.right * m_scale, double(m_pixels.width())};
    const double sy[4] = {0, m_caps.top * m_scale, m_pixels.height() - m_caps.bottom * m_scale, double(m_pixels.height())};
    const double dx[4] = {t.minX(), t.minX() + m_caps.left * fx, t.maxX() - m_caps.right * fx, t.maxX()};
    const double dy[4] = {t.minY(), t.minY() + m_caps.top * fy, t.maxY() - m_caps.bottom * fy, t.maxY()};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const QRectF src(sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]);
            const QRectF dst(dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]);
            // A zero cap, or caps that fill the target, leave cells without area; these are
            // skipped, because Qt reads an empty source rectangle as a request for more than
            // nothing.
            if (src.width() > 0 && src.height() > 0 && dst.width() > 0 && dst.height() > 0)
                painter.drawImage(dst, m_pixels, src);
        }
    }
}

// --- Derived images -----------------------------------------------------------------

Image Image::filled(const QColor &color, const Size &size, double scale)
{
    if (!color.isValid() || size.width <= 0 || size.height <= 0)
        return {};
    QImage pixels = canvas(size, scale);
    pixels.fill(color);
    return Image(pixels, scale);
}

Image Image::tinted(const QColor &color, QPainter::CompositionMode mode) const
{
    if (isNull())
        return {};
    QImage pixels = canvas(size(), m_scale);
    {
        QPainter p(&pixels);
        const QRectF rect(QPointF(0, 0), size().toQSizeF());
        p.fillRect(rect, color);
        p.setCompositionMode(mode);
        p.drawImage(rect, m_pixels);
        // Other modes leave colour where the image is transparent, so a second pass trims it.
        // Repeating destination-in would apply the alpha twice, turning a half-covered edge of 0.5
        // into 0.25.
        if (mode != QPainter::CompositionMode_DestinationIn) {
            p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            p.drawImage(rect, m_pixels);
        }
    }
    Image result(pixels, m_scale);
    result.m_caps = m_caps;
    return result;
}

Image Image::resized(const Size &newSize) const
{
    if (isNull() || newSize.width <= 0 || newSize.height <= 0)
        return {};
    QImage pixels = canvas(newSize, m_scale);
    {
        QPainter p(&pixels);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(QPointF(0, 0), newSize.toQSizeF()), m_pixels);
    }
    // Caps are left out, as they were measured against the old size.
    return Image(pixels, m_scale);
}

Image Image::rounded(double cornerRadius) const
{
    if (isNull())
        return {};
    QImage pixels = canvas(size(), m_scale);
    {
        QPainter p(&pixels);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        const QRectF rect(QPointF(0, 0), size().toQSizeF());
        // The radius is in points: 8 at scale 2 rounds over 16 pixels.
        path.addRoundedRect(rect, cornerRadius, cornerRadius);
        p.setClipPath(path);
        p.drawImage(rect, m_pixels);
    }
    Image result(pixels, m_scale);
    result.m_caps = m_caps;
    return result;
}

Image Image::overlaid(const QColor &color) const
{
    if (isNull())
        return {};
    // If the format already matches, the pixels are still shared, and opening the painter detaches
    // them, so this image stays as it was.
    QImage pixels = m_pixels.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&pixels);
        // Source-atop keeps the alpha underneath, so transparent areas stay transparent and soft
        // edges keep their shape.
        p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        p.fillRect(QRectF(QPointF(0, 0), size().toQSizeF()), color);
    }
    Image result(pixels, m_scale);
    result.m_caps = m_caps;
    return result;
}

Image Image::darkened(double amount) const
{
    // An amount of 0.3 leaves 70 percent of each colour, so white 255 ends near 178. Clamping
    // keeps the alpha in the range QColor accepts.
    return overlaid(QColor::fromRgbF(0, 0, 0, float(std::clamp(amount, 0.0, 1.0))));
}

Image Image::lightened(double amount) const
{
    // An amount of 0.5 lifts black to about 128.
    return overlaid(QColor::fromRgbF(1, 1, 1, float(std::clamp(amount, 0.0, 1.0))));
}

bool Image::operator==(const Image &other) const
{
    // Cheap checks come first. Once isAnimated() agrees, a set m_animation means the other is set
    // too, so it can be dereferenced below.
    if (m_scale != other.m_scale || !(m_caps == other.m_caps) || isAnimated() != other.isAnimated())
        return false;
    // Copies share one animation, so equal pointers skip comparing the frames, which would call
    // this operator again for each.
    if (m_animation && m_animation != other.m_animation
        && (m_animation->duration != other.m_animation->duration || m_animation->frames != other.m_animation->frames))
        return false;
    return m_pixels == other.m_pixels;
}

} // namespace ui
