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
    // The rounded mean by a multiplication: a division per channel and pixel
    // was most of the blur. A sum is below 2^24 and a quotient's fraction at
    // least 1/width from the next whole number, so the small bias only keeps
    // exact multiples from rounding down.
    const double perPixel = 1.0 / width;
    const auto mean = [&](int64_t total) { return uint32_t(double(total + half) * perPixel + 1e-7); };
    for (int i = -half; i <= half; ++i)
        add(pixel(i), 1);
    for (int i = 0; i < count; ++i) {
        uint32_t value = 0;
        for (int c = 0; c < 4; ++c)
            value |= mean(sum[c]) << (8 * c);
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

// The mean of each `reduce` × `reduce` block (the last row and column of
// blocks cut at the edge): a wide blur keeps nothing finer.
QImage imageEffectsReduce(const QImage &image, int reduce)
{
    const int w = image.width(), h = image.height();
    QImage out((w + reduce - 1) / reduce, (h + reduce - 1) / reduce, QImage::Format_ARGB32_Premultiplied);
    std::vector<std::array<uint32_t, 4>> sums(size_t(out.width()));
    for (int by = 0; by < out.height(); ++by) {
        std::fill(sums.begin(), sums.end(), std::array<uint32_t, 4>{});
        const int y0 = by * reduce, y1 = std::min(h, y0 + reduce);
        for (int y = y0; y < y1; ++y) {
            const auto *line = reinterpret_cast<const uint32_t *>(image.constScanLine(y));
            for (int bx = 0, x = 0; bx < out.width(); ++bx) {
                // Red and blue, alpha and green summed two at a time: a
                // block of up to 256 pixels cannot carry into the next lane.
                uint64_t rb = 0, ag = 0;
                for (const int end = std::min(w, x + reduce); x < end; ++x) {
                    const uint64_t p = line[x];
                    rb += p & 0x00ff00ff;
                    ag += (p >> 8) & 0x00ff00ff;
                }
                std::array<uint32_t, 4> &sum = sums[size_t(bx)];
                sum[0] += uint32_t(rb & 0xffff);
                sum[1] += uint32_t(ag & 0xffff);
                sum[2] += uint32_t((rb >> 16) & 0xffff);
                sum[3] += uint32_t((ag >> 16) & 0xffff);
            }
        }
        auto *outLine = reinterpret_cast<uint32_t *>(out.scanLine(by));
        for (int bx = 0; bx < out.width(); ++bx) {
            const uint32_t count = uint32_t((std::min(w, (bx + 1) * reduce) - bx * reduce) * (y1 - y0));
            uint32_t value = 0;
            for (int c = 0; c < 4; ++c)
                value |= ((sums[size_t(bx)][size_t(c)] + count / 2) / count) << (8 * c);
            outLine[bx] = value;
        }
    }
    return out;
}

// Where an output pixel's centre falls between two source pixels, with the
// second one's weight out of 256.
struct ImageEffectsTap {
    int first;
    int second;
    uint32_t weight;
};

std::vector<ImageEffectsTap> imageEffectsTaps(int from, int to)
{
    std::vector<ImageEffectsTap> taps(static_cast<size_t>(to));
    for (int i = 0; i < to; ++i) {
        const double at = std::clamp((i + 0.5) * from / to - 0.5, 0.0, double(from - 1));
        const int first = int(at);
        taps[size_t(i)] = {first, std::min(first + 1, from - 1), uint32_t(std::lround((at - first) * 256))};
    }
    return taps;
}

uint32_t imageEffectsMix(uint32_t a, uint32_t b, uint32_t weight)
{
    // Two channels at a time: red and blue, then alpha and green.
    const uint32_t keep = 256 - weight;
    const uint32_t rb = (((a & 0x00ff00ff) * keep + (b & 0x00ff00ff) * weight + 0x00800080) >> 8) & 0x00ff00ff;
    const uint32_t ag = ((((a >> 8) & 0x00ff00ff) * keep + ((b >> 8) & 0x00ff00ff) * weight + 0x00800080)) & 0xff00ff00;
    return rb | ag;
}

// Bilinear enlargement of the blurred copy back to the picture's size.
QImage imageEffectsEnlarge(const QImage &small, const QSize &size)
{
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    const std::vector<ImageEffectsTap> across = imageEffectsTaps(small.width(), size.width());
    const std::vector<ImageEffectsTap> down = imageEffectsTaps(small.height(), size.height());
    std::vector<uint32_t> upper(size_t(size.width())), lower(size_t(size.width()));
    const auto widen = [&](int row, std::vector<uint32_t> &into) {
        const auto *line = reinterpret_cast<const uint32_t *>(small.constScanLine(row));
        for (size_t x = 0; x < into.size(); ++x)
            into[x] = imageEffectsMix(line[across[x].first], line[across[x].second], across[x].weight);
    };
    int upperRow = -1, lowerRow = -1;
    for (int y = 0; y < size.height(); ++y) {
        const ImageEffectsTap &tap = down[size_t(y)];
        if (tap.first != upperRow) {
            if (tap.first == lowerRow)
                std::swap(upper, lower), std::swap(upperRow, lowerRow);
            else
                widen(tap.first, upper), upperRow = tap.first;
        }
        if (tap.second != lowerRow)
            widen(tap.second, lower), lowerRow = tap.second;
        auto *line = reinterpret_cast<uint32_t *>(out.scanLine(y));
        for (size_t x = 0; x < upper.size(); ++x)
            line[x] = imageEffectsMix(upper[x], lower[x], tap.weight);
    }
    return out;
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
        from = imageEffectsReduce(from, reduce);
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
        from = imageEffectsEnlarge(from, full);
    if (tint.isValid() && tint.alpha() > 0) {
        QPainter painter(&from);
        painter.fillRect(from.rect(), tint);
    }
    return ui::Image(std::move(from), image.scale());
}

} // namespace img
