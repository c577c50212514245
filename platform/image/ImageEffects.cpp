#include "image/ImageEffects.h"

#include <QLoggingCategory>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

Q_LOGGING_CATEGORY(lcImageEffects, "img.effects")

namespace {

constexpr double kImageEffectsDetail = 8;

// The box width whose three passes match a Gaussian of the given sigma in
// pixels; odd, so the box is centred on its pixel.
int imageEffectsBoxWidth(double sigma)
{
    int width = int(std::floor(sigma * 3 * std::sqrt(2 * std::numbers::pi) / 4 + 0.5));
    if (width % 2 == 0)
        ++width;
    return width;
}

// One box pass along a run of `count` pixels `stride` apart, edges extended.
void imageEffectsBoxRun(const uint32_t *in, uint32_t *out, int count, int stride, int width)
{
    const int half = width / 2;
    std::array<int64_t, 4> sum{};
    const auto pixel = [&](int i) { return in[std::clamp(i, 0, count - 1) * stride]; };
    const auto add = [&](uint32_t p, int sign) {
        for (int c = 0; c < 4; ++c)
            sum[c] += sign * int64_t((p >> (8 * c)) & 0xff);
    };
    for (int i = -half; i <= half; ++i)
        add(pixel(i), 1);
    for (int i = 0; i < count; ++i) {
        uint32_t value = 0;
        for (int c = 0; c < 4; ++c)
            value |= uint32_t((sum[c] + width / 2) / width) << (8 * c);
        out[i * stride] = value;
        add(pixel(i + half + 1), 1);
        add(pixel(i - half), -1);
    }
}

void imageEffectsBoxPass(QImage &from, QImage &to, int width)
{
    const int w = from.width(), h = from.height();
    const int stride = int(from.bytesPerLine() / 4);
    auto *src = reinterpret_cast<const uint32_t *>(from.constBits());
    auto *dst = reinterpret_cast<uint32_t *>(to.bits());
    for (int y = 0; y < h; ++y)
        imageEffectsBoxRun(src + y * stride, dst + y * stride, w, 1, width);
    std::swap(from, to);
    src = reinterpret_cast<const uint32_t *>(from.constBits());
    dst = reinterpret_cast<uint32_t *>(to.bits());
    for (int x = 0; x < w; ++x)
        imageEffectsBoxRun(src + x, dst + x, h, stride, width);
    std::swap(from, to);
}

// The luminance-preserving saturation matrix on premultiplied pixels.
void imageEffectsSaturate(QImage &image, double s)
{
    const double m[3][3] = {
        {0.2126 + 0.7874 * s, 0.7152 - 0.7152 * s, 0.0722 - 0.0722 * s},
        {0.2126 - 0.2126 * s, 0.7152 + 0.2848 * s, 0.0722 - 0.0722 * s},
        {0.2126 - 0.2126 * s, 0.7152 - 0.7152 * s, 0.0722 + 0.9278 * s},
    };
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            const int a = qAlpha(p);
            const double rgb[3] = {double(qRed(p)), double(qGreen(p)), double(qBlue(p))};
            int out[3];
            for (int c = 0; c < 3; ++c)
                out[c] = std::clamp(int(std::lround(m[c][0] * rgb[0] + m[c][1] * rgb[1] + m[c][2] * rgb[2])), 0, a);
            line[x] = qRgba(out[0], out[1], out[2], a);
        }
    }
}

} // namespace

namespace img {

ui::Image applyBlur(const ui::Image &image, double radius, const QColor &tint, double saturationDeltaFactor,
                    double screenScale)
{
    const ui::Size size = image.size();
    if (image.isNull() || size.width < 1 || size.height < 1) {
        qCWarning(lcImageEffects) << "blur: invalid picture size" << size.width << "x" << size.height;
        return {};
    }
    QImage from = image.qimage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QSize full = from.size();
    double sigma = radius * screenScale;
    // A wide blur keeps no detail finer than an eighth of its spread, so it
    // runs on a copy scaled down by that much and the result is scaled back.
    const int reduce = std::max(1, int(sigma / kImageEffectsDetail));
    if (reduce > 1) {
        from = from.scaled((full.width() + reduce - 1) / reduce, (full.height() + reduce - 1) / reduce,
                           Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        sigma /= reduce;
    }
    if (sigma > std::numeric_limits<float>::epsilon()) {
        QImage to(from.size(), from.format());
        const int width = imageEffectsBoxWidth(sigma);
        for (int pass = 0; pass < 3; ++pass)
            imageEffectsBoxPass(from, to, width);
    }
    if (std::abs(saturationDeltaFactor - 1.0) > std::numeric_limits<float>::epsilon())
        imageEffectsSaturate(from, saturationDeltaFactor);
    if (reduce > 1)
        from = from.scaled(full, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (tint.isValid() && tint.alpha() > 0) {
        QPainter painter(&from);
        painter.fillRect(from.rect(), tint);
    }
    return ui::Image(std::move(from), image.scale());
}

} // namespace img
