#include "ui/ShadowImage.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <vector>

namespace ui {

namespace {

// One pass of a box blur along rows (horizontal) or columns, on premultiplied
// ARGB, all four channels.
void boxBlur(QImage &image, int radius, bool horizontal)
{
    const int w = image.width(), h = image.height();
    const int lines = horizontal ? h : w, length = horizontal ? w : h;
    const int window = 2 * radius + 1;
    std::vector<quint32> line(static_cast<size_t>(length));
    for (int l = 0; l < lines; ++l) {
        auto pixel = [&](int i) -> quint32 & {
            return horizontal ? reinterpret_cast<quint32 *>(image.scanLine(l))[i]
                              : reinterpret_cast<quint32 *>(image.scanLine(i))[l];
        };
        for (int i = 0; i < length; ++i)
            line[size_t(i)] = pixel(i);
        int sum[4] = {0, 0, 0, 0};
        auto add = [&](int i, int sign) {
            if (i < 0 || i >= length)
                return;
            const quint32 p = line[size_t(i)];
            for (int c = 0; c < 4; ++c)
                sum[c] += sign * int((p >> (8 * c)) & 0xff);
        };
        for (int i = -radius; i <= radius; ++i)
            add(i, 1);
        for (int i = 0; i < length; ++i) {
            quint32 out = 0;
            for (int c = 0; c < 4; ++c)
                out |= quint32(std::min(255, sum[c] / window)) << (8 * c);
            pixel(i) = out;
            add(i - radius, -1);
            add(i + radius + 1, 1);
        }
    }
}

} // namespace

int ShadowImage::margin(double blurRadius)
{
    return int(std::ceil(blurRadius * 1.5)) + 1;
}

QImage ShadowImage::render(const Size &size, double cornerRadius, double blurRadius, const QColor &color)
{
    const int m = margin(blurRadius);
    const int w = int(std::ceil(size.width)) + 2 * m, h = int(std::ceil(size.height)) + 2 * m;
    if (w <= 0 || h <= 0 || w > 8192 || h > 8192)
        return {};
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        QPainterPath path;
        path.addRoundedRect(QRectF(m, m, size.width, size.height), cornerRadius, cornerRadius);
        p.drawPath(path);
    }
    // Three box passes come close to a Gaussian whose spread is the radius.
    const int box = std::max(0, int(std::lround(blurRadius / 2)));
    if (box > 0) {
        for (int pass = 0; pass < 3; ++pass) {
            boxBlur(image, box, true);
            boxBlur(image, box, false);
        }
    }
    return image;
}

} // namespace ui
