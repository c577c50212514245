#include "ui/controls/Image.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <utility>

using namespace ui;

namespace {

// 12 x 12 points at scale 2: a 3-point green border, a red middle.
Image framed()
{
    QImage pixels(24, 24, QImage::Format_ARGB32);
    pixels.fill(QColor(0, 255, 0));
    for (int y = 6; y < 18; ++y)
        for (int x = 6; x < 18; ++x)
            pixels.setPixelColor(x, y, QColor(255, 0, 0));
    return Image(pixels, 2);
}

QImage drawn(const Image &image, const Size &canvas, const Rect &target)
{
    QImage out(int(canvas.width), int(canvas.height), QImage::Format_ARGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    image.draw(p, target);
    return out;
}

TEST(ImageTest, PointSizeIsPixelsOverScale)
{
    const Image image = framed();
    EXPECT_EQ(image.size(), Size(12, 12));
    EXPECT_EQ(image.qimage().devicePixelRatio(), 2.0);
    EXPECT_EQ(image.withScale(1).size(), Size(24, 24));
    EXPECT_TRUE(Image().isNull());
    EXPECT_EQ(Image().size(), Size());
}

TEST(ImageTest, APictureHandedOverKeepsItsPixelsAndAKeptOneIsLeftAsItWas)
{
    // A decoded picture given to an Image gets its scale in place: setting
    // the ratio on pixels still shared would copy them all.
    QImage decoded(40, 20, QImage::Format_ARGB32);
    decoded.fill(QColor(1, 2, 3));
    const uchar *const bits = decoded.constBits();
    const Image handedOver(std::move(decoded), 2);
    EXPECT_EQ(handedOver.qimage().constBits(), bits);
    EXPECT_EQ(handedOver.qimage().devicePixelRatio(), 2.0);

    QImage kept(40, 20, QImage::Format_ARGB32);
    kept.fill(QColor(4, 5, 6));
    const Image shared(kept, 2);
    EXPECT_EQ(kept.devicePixelRatio(), 1.0);
    EXPECT_EQ(shared.qimage().devicePixelRatio(), 2.0);
    EXPECT_EQ(shared.qimage(), kept);
    EXPECT_EQ(shared.size(), Size(20, 10));
}

TEST(ImageTest, StretchingKeepsTheCornersAtTheirPointSize)
{
    const Image stretchy = framed().stretchable(EdgeInsets(3, 3, 3, 3));
    const QImage out = drawn(stretchy, {100, 60}, Rect(0, 0, 100, 60));
    struct Probe {
        const char *desc;
        int x, y;
        QColor color;
    };
    const Probe probes[] = {
        {"top-left corner", 1, 1, QColor(0, 255, 0)},
        {"left edge, mid height", 1, 30, QColor(0, 255, 0)},
        {"just inside the left cap", 4, 30, QColor(255, 0, 0)},
        {"middle", 50, 30, QColor(255, 0, 0)},
        {"just inside the bottom cap", 50, 56, QColor(255, 0, 0)},
        {"bottom edge", 50, 58, QColor(0, 255, 0)},
        {"right edge", 98, 30, QColor(0, 255, 0)},
    };
    for (const Probe &p : probes)
        EXPECT_EQ(out.pixelColor(p.x, p.y), p.color) << p.desc;

    // Stretched without caps, the border grows with the picture instead.
    const QImage plain = drawn(framed(), {100, 60}, Rect(0, 0, 100, 60));
    EXPECT_EQ(plain.pixelColor(12, 30), QColor(0, 255, 0));
    EXPECT_EQ(out.pixelColor(12, 30), QColor(255, 0, 0));
}

TEST(ImageTest, TheOlderCapFormStretchesAOnePixelMiddle)
{
    const Image stretchy = framed().stretchable(5.0, 5.0);
    EXPECT_EQ(stretchy.capInsets(), EdgeInsets(5, 5, 12 - 5 - 0.5, 12 - 5 - 0.5));
    const Image horizontalOnly = framed().stretchable(5.0, 0.0);
    EXPECT_EQ(horizontalOnly.capInsets(), EdgeInsets(0, 5, 0, 6.5));
}

TEST(ImageTest, FilledTintedResizedAndRounded)
{
    const Image blue = Image::filled(Qt::blue, {4, 3});
    EXPECT_EQ(blue.qimage().size(), QSize(8, 6));
    EXPECT_EQ(blue.qimage().pixelColor(7, 5), QColor(Qt::blue));
    EXPECT_TRUE(Image::filled(QColor(), {4, 3}).isNull());
    EXPECT_TRUE(Image::filled(Qt::blue, {0, 3}).isNull());

    // A tint keeps the shape: transparent stays transparent.
    QImage shape(10, 10, QImage::Format_ARGB32);
    shape.fill(Qt::transparent);
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 10; ++y)
            shape.setPixelColor(x, y, Qt::black);
    const Image tinted = Image(shape, 1).tinted(QColor(255, 128, 0));
    EXPECT_EQ(tinted.qimage().pixelColor(2, 5), QColor(255, 128, 0));
    EXPECT_EQ(tinted.qimage().pixelColor(7, 5).alpha(), 0);
    const Image overlay = Image(shape, 1).tinted(QColor(255, 128, 0), QPainter::CompositionMode_Overlay);
    EXPECT_EQ(overlay.qimage().pixelColor(7, 5).alpha(), 0);
    EXPECT_EQ(overlay.qimage().pixelColor(2, 5).alpha(), 255);

    const Image resized = framed().resized({6, 4});
    EXPECT_EQ(resized.size(), Size(6, 4));
    EXPECT_EQ(resized.scale(), 2.0);

    const Image round = Image::filled(Qt::blue, {10, 10}, 1).rounded(5);
    EXPECT_EQ(round.qimage().pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(round.qimage().pixelColor(5, 5), QColor(Qt::blue));
}

TEST(ImageTest, AnAnimatedImageShowsItsFirstFrame)
{
    const Image a = Image::filled(Qt::red, {2, 2});
    const Image b = Image::filled(Qt::green, {2, 2});
    const Image anim = Image::animated({a, b}, 0.5);
    EXPECT_TRUE(anim.isAnimated());
    EXPECT_EQ(anim.frames().size(), 2u);
    EXPECT_EQ(anim.duration(), 0.5);
    EXPECT_EQ(anim.qimage(), a.qimage());
    EXPECT_FALSE(anim == a);
    const Image none = Image::animated({}, 0);
    EXPECT_TRUE(none.isAnimated());
    EXPECT_TRUE(none.isNull());
}

} // namespace
