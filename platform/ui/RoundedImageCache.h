#pragma once

#include "ui/Geometry.h"
#include "ui/controls/Image.h"

#include <QCache>
#include <QColor>
#include <QImage>
#include <QPainter>

#include <array>
#include <functional>

namespace ui {

// Pictures already cut to a rounded rectangle, and rounded rings, in the
// device pixels they are drawn to. Qt's raster engine spreads each drawing
// under a rounded, antialiased clip over its thread pool and waits for it,
// and strokes a rounded outline anew each time; a finished copy draws 1:1
// under a plain clip instead. A copy is made for one picture (by its
// pixels' cache key, so changed pixels get a new copy) or ring colour and
// width, placement, radius and pixel density; the least recently drawn
// copies go first once the copies together pass the byte limit. Used on the
// GUI thread.
class RoundedImageCache {
public:
    static RoundedImageCache &shared();

    // Draws `picture` placed in `target`, cut to `clip` rounded by `radius`
    // (the painter's own coordinates). False, drawing nothing, when the
    // painter turns or shears or the copy would be too large to keep: the
    // caller then draws through a rounded clip itself.
    bool draw(QPainter &painter, const Image &picture, const Rect &target, const Rect &clip, double radius);
    // A ring of `width` inside `bounds` rounded by `radius`, as a pen of the
    // width along the outline inset by half of it draws it; false as above.
    bool drawRing(QPainter &painter, const Rect &bounds, double radius, double width, const QColor &color);

    qint64 byteLimit() const { return m_copies.maxCost(); }
    void setByteLimit(qint64 bytes);
    // The bytes and number of the copies kept now.
    qint64 bytes() const { return m_copies.totalCost(); }
    qsizetype count() const { return m_copies.count(); }
    void clear() { m_copies.clear(); }

    // The default limit: some hundred avatars at twice the density.
    static constexpr qint64 DefaultByteLimit = 12 * 1024 * 1024;

    // What a copy was made for; every field takes part in the comparison.
    struct Key {
        // The picture's cache key; 0 for a ring.
        qint64 picture = 0;
        // Pixel density, radius, the area's size and the fraction of a pixel
        // it starts into, then what the copy holds (the target against the
        // area, the picture's scale and cap insets; a ring's width and colour).
        std::array<double, 15> placement{};
        bool operator==(const Key &other) const = default;
    };

private:
    RoundedImageCache();
    // Draws the copy of `area` that `render` paints (in the area's own
    // coordinates, onto transparent pixels), made once for `key`.
    bool drawCopy(QPainter &painter, const Rect &area, Key key, const std::function<void(QPainter &)> &render);

    QCache<Key, QImage> m_copies;
};

size_t qHash(const RoundedImageCache::Key &key, size_t seed = 0);

} // namespace ui
