#include "ui/RoundedImageCache.h"

#include "ui/PixelGeometry.h"

#include <QHashFunctions>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Where an area starts inside a device pixel is kept to this fraction of a
// pixel, so that one copy serves every placement that differs by less.
constexpr double kFractionSteps = 64;
// A copy larger than this part of the limit is not worth keeping: it would
// push out many small ones and be drawn rarely.
constexpr qint64 kLargestShare = 8;
constexpr int kBytesPerPixel = 4;
// The placement slots that say where and how large the area is.
constexpr size_t kScaleSlot = 0, kRadiusSlot = 1, kWidthSlot = 2, kHeightSlot = 3, kFractionXSlot = 4,
                 kFractionYSlot = 5, kContentSlot = 6;

double quantisedFraction(double value)
{
    return std::round(value * kFractionSteps) / kFractionSteps;
}

// The painter's transform to device pixels, when it only moves and scales
// alike on both axes.
bool uniformScale(const QTransform &device)
{
    return device.type() <= QTransform::TxScale && device.m11() > 0 && qFuzzyCompare(device.m11(), device.m22());
}

} // namespace

RoundedImageCache &RoundedImageCache::shared()
{
    static RoundedImageCache cache;
    return cache;
}

RoundedImageCache::RoundedImageCache()
{
    m_copies.setMaxCost(DefaultByteLimit);
}

void RoundedImageCache::setByteLimit(qint64 bytes)
{
    m_copies.setMaxCost(std::max<qint64>(0, bytes));
}

bool RoundedImageCache::draw(QPainter &painter, const Image &picture, const Rect &target, const Rect &clip,
                             double radius)
{
    if (picture.isNull())
        return false;
    const EdgeInsets caps = picture.capInsets();
    Key key{picture.qimage().cacheKey(), {}};
    const double content[] = {target.x() - clip.x(), target.y() - clip.y(), target.width(), target.height(),
                              picture.scale(), caps.top, caps.left, caps.bottom, caps.right};
    std::copy(std::begin(content), std::end(content), key.placement.begin() + kContentSlot);
    key.placement[kRadiusSlot] = radius;
    return drawCopy(painter, clip, key, [&](QPainter &p) {
        p.setClipPath(pixel::roundedPath(clip, radius));
        picture.draw(p, target);
    });
}

bool RoundedImageCache::drawRing(QPainter &painter, const Rect &bounds, double radius, double width,
                                 const QColor &color)
{
    Key key;
    key.placement[kRadiusSlot] = radius;
    key.placement[kContentSlot] = width;
    key.placement[kContentSlot + 1] = double(color.rgba());
    return drawCopy(painter, bounds, key, [&](QPainter &p) {
        QPen pen(color, width);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPath(pixel::roundedPath(bounds.insetBy(width / 2, width / 2), std::max(0.0, radius - width / 2)));
    });
}

bool RoundedImageCache::drawCopy(QPainter &painter, const Rect &area, Key key,
                                 const std::function<void(QPainter &)> &render)
{
    const QTransform device = painter.deviceTransform();
    if (!uniformScale(device))
        return false;
    const double scale = device.m11();
    const QRectF pixels = device.mapRect(area.toQRectF());
    const double left = std::floor(pixels.x() + pixel::kSlack), top = std::floor(pixels.y() + pixel::kSlack);
    const QPointF fraction(quantisedFraction(pixels.x() - left), quantisedFraction(pixels.y() - top));
    const QSize size(int(std::ceil(fraction.x() + pixels.width() - pixel::kSlack)),
                     int(std::ceil(fraction.y() + pixels.height() - pixel::kSlack)));
    if (size.isEmpty())
        return true;
    const qint64 bytes = qint64(size.width()) * size.height() * kBytesPerPixel;
    if (bytes > byteLimit() / kLargestShare)
        return false;

    key.placement[kScaleSlot] = scale;
    key.placement[kWidthSlot] = area.width();
    key.placement[kHeightSlot] = area.height();
    key.placement[kFractionXSlot] = fraction.x();
    key.placement[kFractionYSlot] = fraction.y();
    QImage copy;
    if (const QImage *kept = m_copies.object(key)) {
        copy = *kept;
    } else {
        copy = QImage(size, QImage::Format_ARGB32_Premultiplied);
        copy.fill(Qt::transparent);
        {
            // The area's corner lands where it falls in its first device pixel.
            QPainter p(&copy);
            p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
            p.translate(fraction);
            p.scale(scale, scale);
            p.translate(-area.x(), -area.y());
            render(p);
        }
        m_copies.insert(key, new QImage(copy), bytes);
    }
    // Drawn in device pixels, so the copy lands on whole pixels unscaled.
    painter.save();
    painter.setWorldTransform(device.inverted() * painter.worldTransform());
    painter.drawImage(QPointF(left, top), copy);
    painter.restore();
    return true;
}

size_t qHash(const RoundedImageCache::Key &key, size_t seed)
{
    return qHashMulti(seed, key.picture, qHashRange(key.placement.begin(), key.placement.end()));
}

} // namespace ui
