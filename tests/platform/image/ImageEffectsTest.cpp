// The frosted-glass blur: its spread follows the radius times the screen
// scale like a Gaussian, then the saturation and the tint are applied, and
// pictures too small to blur give nothing.
#include "image/ImageEffects.h"

#include <QImage>
#include <QPoint>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Black left half, white right half, `width` pixels wide.
ui::Image imageEffectsStep(int width, double scale)
{
    QImage pixels(width, 8, QImage::Format_ARGB32);
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < width; ++x)
            pixels.setPixel(x, y, x < width / 2 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return ui::Image(pixels, scale);
}

TEST(ImageEffectsTest, TheSpreadIsThatOfAGaussianOfTheRadiusTimesTheScale)
{
    const struct {
        double radius, scale;
    } cases[] = {{4, 2}, {8, 1}, {10, 2}, {32, 2}}; // the last as the gallery blurs, on a reduced copy
    for (const auto &c : cases) {
        const ui::Image blurred = img::applyBlur(imageEffectsStep(400, c.scale), c.radius, Qt::transparent, 1,
                                                 c.scale);
        ASSERT_FALSE(blurred.isNull());
        EXPECT_EQ(blurred.scale(), c.scale);
        const QImage &out = blurred.qimage();
        const int sigma = int(c.radius * c.scale);
        // A blurred step at one sigma past the edge is about 84 % of the way up.
        const auto at = [&](int x) { return qRed(out.pixel(x, 4)) / 255.0; };
        EXPECT_NEAR(at(200 + sigma), 0.841, 0.04) << c.radius << "@" << c.scale;
        EXPECT_NEAR(at(199 - sigma), 0.159, 0.04) << c.radius << "@" << c.scale;
        EXPECT_NEAR(at(2), 0.0, 0.01) << "far from the edge it stays";
        EXPECT_NEAR(at(397), 1.0, 0.01) << "edges are extended, not faded";
    }
}

TEST(ImageEffectsTest, SaturationAndTintFollowTheBlur)
{
    const struct {
        const char *desc;
        double radius;
        double factor;
        QColor tint;
        QRgb plain;
        QRgb expected;
    } cases[] = {
        {"kept", 3, 1, Qt::transparent, qRgb(150, 120, 120), qRgb(150, 120, 120)},
        {"grey", 3, 0, Qt::transparent, qRgb(150, 120, 120), qRgb(126, 126, 126)},
        {"stronger", 3, 1.8, Qt::transparent, qRgb(150, 120, 120), qRgb(169, 115, 115)},
        {"tinted", 3, 1, QColor(0, 0, 255, 128), qRgb(150, 120, 120), qRgb(75, 60, 188)},
        // A wide blur runs on a reduced copy: every channel comes back where it was.
        {"kept when reduced", 32, 1, Qt::transparent, qRgb(150, 120, 60), qRgb(150, 120, 60)},
        {"half clear when reduced", 32, 1, Qt::transparent, qRgba(200, 100, 50, 128), qRgba(200, 100, 50, 128)},
    };
    for (const auto &c : cases) {
        // Sides that are not a multiple of the reduction, so blocks are cut at the edges.
        QImage plain(45, 37, QImage::Format_ARGB32);
        plain.fill(c.plain);
        const QImage out = img::applyBlur(ui::Image(plain), c.radius, c.tint, c.factor, 2).qimage();
        ASSERT_EQ(out.size(), plain.size()) << c.desc;
        for (const QPoint at : {QPoint(10, 10), QPoint(0, 0), QPoint(44, 36)}) {
            const QRgb p = out.pixelColor(at).rgba(); // straight colour, whatever the storage
            EXPECT_NEAR(qRed(p), qRed(c.expected), 2) << c.desc;
            EXPECT_NEAR(qGreen(p), qGreen(c.expected), 2) << c.desc;
            EXPECT_NEAR(qBlue(p), qBlue(c.expected), 2) << c.desc;
            EXPECT_NEAR(qAlpha(p), qAlpha(c.expected), 1) << c.desc;
        }
    }
}

TEST(ImageEffectsTest, APictureWithASideUnderOnePointGivesNothing)
{
    EXPECT_TRUE(img::applyBlur(ui::Image(), 32, Qt::transparent, 1.8, 2).isNull());
    QImage thin(1, 40, QImage::Format_ARGB32);
    thin.fill(Qt::red);
    EXPECT_TRUE(img::applyBlur(ui::Image(thin, 2), 32, Qt::transparent, 1.8, 2).isNull()) << "half a point wide";
    EXPECT_FALSE(img::applyBlur(ui::Image(thin, 1), 32, Qt::transparent, 1.8, 2).isNull()) << "one point wide";
}

} // namespace
