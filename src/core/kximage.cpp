#include "core/kximage.h"

#include "core/KXAppEngine.h"

#include "foundation/Log.h"
#include "ui/Screen.h"
#include "ui/View.h"
#include "ui/controls/ImageNamed.h"
#include "ui/scroll/ScrollView.h"
#include "ui/text/Label.h"

#include <QCache>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kCombinedImageShare = 0.65;
constexpr double kDigitGap = 2;
constexpr double kEmptyNumberScale = 2;
const QString kMinusPicture = QStringLiteral("横线");
const QString kDigitPicture = QStringLiteral("排行榜-%1");
// Rank numbers composed lately, as rows showing them are filled again and again.
constexpr int kKeptRankNumbers = 256;
constexpr int kNoTheme = -1;

double deviceScale() { return ui::Screen::scale(); }

// The theme the digit pictures are looked up in: each theme has digits of its own.
int digitTheme()
{
    const auto theme = KXAppEngine::themeManager();
    return theme ? theme->themeType() : kNoTheme;
}

// A transparent canvas of `size` points at `scale`; null for an empty size.
QImage canvas(const ui::Size &size, double scale)
{
    const int w = int(std::lround(size.width * scale));
    const int h = int(std::lround(size.height * scale));
    if (w <= 0 || h <= 0)
        return {};
    QImage pixels(w, h, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(Qt::transparent);
    pixels.setDevicePixelRatio(scale);
    return pixels;
}

QColor orClear(const QColor &color) { return color.isValid() ? color : QColor(Qt::transparent); }

// The pixels at one pixel per point of the picture.
QImage atPointSize(const QImage &pixels, double scale)
{
    QImage copy = pixels;
    copy.setDevicePixelRatio(1);
    if (scale == 1)
        return copy;
    const ui::Size points{pixels.width() / scale, pixels.height() / scale};
    return copy.scaled(std::max(1, int(std::lround(points.width))), std::max(1, int(std::lround(points.height))),
                       Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QTransform uprightTransform(kximage::Orientation orientation)
{
    using O = kximage::Orientation;
    QTransform mirror;
    if (orientation == O::UpMirrored || orientation == O::LeftMirrored || orientation == O::RightMirrored)
        mirror.scale(-1, 1);
    if (orientation == O::DownMirrored)
        mirror.scale(1, -1);
    QTransform turn;
    switch (orientation) {
    case O::Down: turn.rotate(180); break;
    case O::Left:
    case O::LeftMirrored: turn.rotate(-90); break;
    case O::Right:
    case O::RightMirrored: turn.rotate(90); break;
    default: break;
    }
    return mirror * turn;
}

} // namespace

namespace kximage {

// ---- pictures of a colour -------------------------------------------------------

ui::Image ky_imageWithColor(const QColor &color)
{
    return ky_imageWithColor(color, {1, 1});
}

ui::Image ky_imageWithColor(const QColor &color, const ui::Size &size)
{
    return ui::Image::filled(color, size, deviceScale());
}

ui::Image imageWithSize(const ui::Size &size, double cornerRadius, double borderWidth, const QColor &borderColor,
                        const QColor &fillColor)
{
    QImage pixels = canvas(size, deviceScale());
    if (pixels.isNull())
        return {};
    QPainter painter(&pixels);
    painter.setRenderHint(QPainter::Antialiasing);
    const double inset = borderWidth / 2;
    QPainterPath path;
    path.addRoundedRect(QRectF(inset, inset, size.width - borderWidth, size.height - borderWidth), cornerRadius,
                        cornerRadius);
    if (borderWidth > 0)
        painter.strokePath(path, QPen(orClear(borderColor), borderWidth));
    painter.fillPath(path, orClear(fillColor));
    painter.end();
    return ui::Image(pixels, deviceScale());
}

ui::Image imageWithCornerRadius(double cornerRadius, double borderWidth, const QColor &borderColor,
                                const QColor &fillColor)
{
    const double cap = cornerRadius + borderWidth;
    const double side = 2 * cap + 1;
    return imageWithSize({side, side}, cornerRadius, borderWidth, borderColor, fillColor)
        .stretchable(ui::EdgeInsets(cap, cap, cap, cap));
}

// ---- snapshots ----------------------------------------------------------------------

ui::Image imageWithView(ui::View *view)
{
    if (!view)
        return {};
    const double scale = deviceScale();
    QImage shot = view->snapshot(scale);
    shot.setDevicePixelRatio(scale);
    auto *scroll = dynamic_cast<ui::ScrollView *>(view);
    if (!scroll)
        return ui::Image(shot, scale);
    QImage pixels = canvas(scroll->contentSize(), scale);
    if (pixels.isNull())
        return {};
    QPainter painter(&pixels);
    painter.drawImage(QPointF(0, 0), shot);
    painter.end();
    return ui::Image(pixels, scale);
}

ui::Image imageWithView(ui::View *view, const ui::Rect &)
{
    return imageWithView(view);
}

// ---- scaling and cropping -------------------------------------------------------------

ui::Image imageByScalingToSize(const ui::Size &size, const ui::Image &image)
{
    const ui::Size own = image.size();
    if (!image.isNull() && own.width <= size.width && own.height <= size.height)
        return image;
    ui::Size target;
    if (!image.isNull() && own.width > 0 && own.height > 0 && size.width > 0 && size.height > 0) {
        if (own.width / own.height > size.width / size.height)
            target = {size.width, own.height * size.width / own.width};
        else
            target = {own.width * size.height / own.height, size.height};
    }
    QImage pixels = canvas(target, 1);
    if (pixels.isNull()) {
        fnd::log::error(QStringLiteral("could not scale image"));
        return {};
    }
    QPainter painter(&pixels);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    image.draw(painter, ui::Rect({0, 0}, target));
    painter.end();
    return ui::Image(pixels, 1);
}

ui::Image imageWithVerticalFlip(const ui::Image &image)
{
    if (image.isNull())
        return {};
    return ui::Image(atPointSize(image.qimage(), image.scale()).mirrored(false, true), 1);
}

ui::Image conBineImage(const ui::Image &image, const QString &text, const ui::Rect &rect)
{
    const ui::Size size = rect.size;
    QImage pixels = canvas(size, 1);
    if (pixels.isNull())
        return {};
    const double imageHeight = size.height * kCombinedImageShare;
    ui::Label label(ui::Rect(0, 0, size.width, size.height - imageHeight));
    label.setText(text);
    label.setTextColor(Qt::black);
    label.setBackgroundColor(Qt::transparent);
    QPainter painter(&pixels);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    image.draw(painter, ui::Rect(0, 0, size.width, imageHeight));
    painter.drawImage(QPointF(0, imageHeight), label.snapshot(1));
    painter.end();
    return ui::Image(pixels, 1);
}

ui::Image getSubImage(const ui::Image &image, const ui::Rect &pixelRect)
{
    if (image.isNull())
        return {};
    const QRect wanted = pixelRect.toQRectF().toAlignedRect();
    const QRect inside = wanted & image.qimage().rect();
    if (inside.isEmpty())
        return {};
    QImage part = image.qimage().copy(inside);
    part.setDevicePixelRatio(1);
    return ui::Image(part, 1);
}

ui::Image scaleToSize(const ui::Image &image, const ui::Size &size)
{
    QImage pixels = canvas(size, 1);
    if (image.isNull() || pixels.isNull())
        return {};
    const double w = image.qimage().width(), h = image.qimage().height();
    const double f = std::min(size.height / h, size.width / w);
    const double x = std::trunc((size.width - w * f) / 2);
    const double y = std::trunc((size.height - h * f) / 2);
    QImage source = image.qimage();
    source.setDevicePixelRatio(1);
    QPainter painter(&pixels);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(x, y, w * f, h * f), source);
    painter.end();
    return ui::Image(pixels, 1);
}

ui::Image fixOrientation(const ui::Image &image, Orientation orientation)
{
    if (orientation == Orientation::Up || image.isNull())
        return image;
    const QImage upright = atPointSize(image.qimage(), image.scale()).transformed(uprightTransform(orientation));
    return ui::Image(upright, 1);
}

// ---- colouring --------------------------------------------------------------------------

ui::Image imageWithTintColor(const ui::Image &image, const QColor &color)
{
    return imageWithTintColor(image, color, QPainter::CompositionMode_DestinationIn);
}

ui::Image imageWithGradientTintColor(const ui::Image &image, const QColor &color)
{
    return imageWithTintColor(image, color, QPainter::CompositionMode_Overlay);
}

ui::Image imageWithTintColor(const ui::Image &image, const QColor &color, QPainter::CompositionMode mode)
{
    QImage pixels = canvas(image.size(), deviceScale());
    if (image.isNull() || pixels.isNull())
        return {};
    const ui::Rect whole({0, 0}, image.size());
    QPainter painter(&pixels);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(whole.toQRectF(), orClear(color));
    painter.setCompositionMode(mode);
    image.draw(painter, whole);
    if (mode != QPainter::CompositionMode_DestinationIn) {
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        image.draw(painter, whole);
    }
    painter.end();
    return ui::Image(pixels, deviceScale());
}

ui::Image changeImageToGray(const ui::Image &image)
{
    const int w = int(image.size().width), h = int(image.size().height);
    if (image.isNull() || w <= 0 || h <= 0)
        return {};
    // No alpha: what is transparent in the picture comes out black.
    QImage rgb(w, h, QImage::Format_RGB32);
    rgb.fill(Qt::black);
    QPainter painter(&rgb);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    image.draw(painter, ui::Rect(0, 0, w, h));
    painter.end();
    return ui::Image(rgb.convertToFormat(QImage::Format_Grayscale8), 1);
}

// ---- rank numbers -----------------------------------------------------------------------

ui::Image imageWithNumberString(const QString &text)
{
    // Kept by the text and the theme, so that a row filled again finds its
    // number without looking up each digit, and the other theme's digits
    // make a picture of their own.
    using NumberKey = std::pair<int, QString>;
    static QCache<NumberKey, ui::Image> composed(kKeptRankNumbers);
    // Digits read again from a changed bundle make every number anew.
    static unsigned generation = ui::imageCacheGeneration();
    if (generation != ui::imageCacheGeneration()) {
        composed.clear();
        generation = ui::imageCacheGeneration();
    }
    const NumberKey key{digitTheme(), text};
    if (const ui::Image *kept = composed.object(key))
        return *kept;
    std::vector<ui::Image> digits;
    for (const QChar c : text) {
        const ui::Image digit = ui::imageNamed(c == QLatin1Char('-') ? kMinusPicture : kDigitPicture.arg(c));
        // A character without a picture is skipped rather than drawn as a gap.
        if (!digit.isNull())
            digits.push_back(digit);
    }
    ui::Size size{0, 0};
    for (const ui::Image &digit : digits) {
        size.width += digit.size().width;
        size.height = std::max(size.height, digit.size().height);
    }
    if (!digits.empty())
        size.width += kDigitGap * double(digits.size() - 1);
    const double scale = digits.empty() ? kEmptyNumberScale : digits.back().scale();
    QImage pixels = canvas(size, scale);
    if (pixels.isNull())
        return {};
    QPainter painter(&pixels);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    double x = 0;
    for (const ui::Image &digit : digits) {
        const ui::Size s = digit.size();
        digit.draw(painter, ui::Rect(x, (size.height - s.height) / 2, s.width, s.height));
        x += s.width + kDigitGap;
    }
    painter.end();
    const ui::Image number(pixels, scale);
    composed.insert(key, new ui::Image(number));
    return number;
}

} // namespace kximage
