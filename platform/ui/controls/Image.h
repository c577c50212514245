#pragma once

#include "ui/Geometry.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <memory>
#include <vector>

namespace ui {

// A picture as the view layer uses it: pixels plus the number of pixels per
// point (bundle pictures are drawn at 2, downloaded ones are shown at 1), so
// that size() is in points. The QImage carries the same scale as its device
// pixel ratio, so it also draws at its point size when painted directly.
// An image may be stretchable (cap insets: the corners keep their size, the
// edges and the middle stretch) or animated (a sequence of frames over a
// duration, itself showing the first frame). A cheap value: copies share
// the pixels.
class Image {
public:
    Image() = default;
    // Taken by value: a picture handed over (moved, or the only holder) gets
    // its scale without copying its pixels.
    explicit Image(QImage pixels, double scale = 1);

    // A picture file or encoded data; a null image when it cannot be read.
    static Image fromFile(const QString &path, double scale = 1);
    static Image fromData(const QByteArray &data, double scale = 1);

    bool isNull() const { return m_pixels.isNull(); }
    // In points: the pixel size divided by the scale.
    Size size() const;
    double scale() const { return m_scale; }
    const QImage &qimage() const { return m_pixels; }
    // The same pixels at another scale (so another point size).
    Image withScale(double scale) const;

    // --- Stretching -------------------------------------------------------
    // Cap insets in points; zero for a plain image.
    EdgeInsets capInsets() const { return m_caps; }
    bool isStretchable() const { return !m_caps.isZero(); }
    Image stretchable(const EdgeInsets &capInsets) const;
    // The older form: left and top caps, and on each axis with a cap above 0
    // a one-point middle that stretches (the rest is the right/bottom cap).
    Image stretchable(double leftCapWidth, double topCapHeight) const;

    // --- Animation --------------------------------------------------------
    // Frames shown one after the other, evenly, over `duration` seconds; the
    // image itself shows the first frame (null for no frames).
    static Image animated(std::vector<Image> frames, double duration);
    bool isAnimated() const { return m_animation != nullptr; }
    const std::vector<Image> &frames() const;
    double duration() const;

    // Draws into `target` (points): stretched, or nine-patch when stretchable
    // (the corners unscaled, shrunk proportionally only when the target is
    // smaller than the caps).
    void draw(QPainter &painter, const Rect &target) const;

    // --- Derived images -----------------------------------------------------
    // `size` points filled with `color` at `scale`; null for an invalid
    // colour or an empty size.
    static Image filled(const QColor &color, const Size &size, double scale = 2);
    // The colour filled over the whole image, the image drawn over it with
    // `mode`, and (for other modes than destination-in) drawn once more
    // destination-in, so the result has the image's shape in the colour.
    Image tinted(const QColor &color, QPainter::CompositionMode mode = QPainter::CompositionMode_DestinationIn) const;
    // Drawn into `size` points (stretched), same scale.
    Image resized(const Size &size) const;
    // Clipped to a rounded rectangle of the image's bounds.
    Image rounded(double cornerRadius) const;
    // Every opaque pixel darkened (highlighted buttons) or lightened (disabled).
    Image darkened(double amount = 0.3) const;
    Image lightened(double amount = 0.5) const;

    // Same pixels (by identity or content), scale, caps and frames.
    bool operator==(const Image &other) const;

private:
    struct Animation {
        std::vector<Image> frames;
        double duration = 0;
    };
    Image overlaid(const QColor &color) const;

    QImage m_pixels;
    double m_scale = 1;
    EdgeInsets m_caps;
    std::shared_ptr<const Animation> m_animation;
};

} // namespace ui
