#include "ThemeFixture.h"

#include "core/kximage.h"

#include "ui/controls/ImageNamed.h"
#include "ui/scroll/ScrollView.h"

#include "LogCapture.h"

namespace {

using kximageTest = ThemeFixture;

// A picture of w x h pixels, white with a red top-left pixel.
ui::Image marked(int w, int h, double scale = 1)
{
    QImage pixels(w, h, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(Qt::white);
    pixels.setPixelColor(0, 0, Qt::red);
    return ui::Image(pixels, scale);
}

QPoint redPixel(const ui::Image &image)
{
    const QImage &p = image.qimage();
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            if (p.pixelColor(x, y) == QColor(Qt::red))
                return {x, y};
    return {-1, -1};
}

} // namespace

TEST_F(kximageTest, ColourPicturesAtDeviceScale)
{
    const ui::Image dot = kximage::ky_imageWithColor(Qt::blue);
    EXPECT_EQ(dot.size(), ui::Size(1, 1));
    EXPECT_EQ(dot.scale(), 2);
    EXPECT_EQ(dot.qimage().pixelColor(1, 1), QColor(Qt::blue));
    EXPECT_EQ(kximage::ky_imageWithColor(Qt::blue, {3, 2}).qimage().size(), QSize(6, 4));

    const struct {
        const char *desc;
        QColor color;
        ui::Size size;
    } empty[] = {
        {"no colour", QColor(), {1, 1}},
        {"no width", Qt::blue, {0, 4}},
        {"negative height", Qt::blue, {4, -1}},
    };
    for (const auto &c : empty)
        EXPECT_TRUE(kximage::ky_imageWithColor(c.color, c.size).isNull()) << c.desc;
}

TEST_F(kximageTest, RoundedPicturesAreStretchableAroundTheirCorners)
{
    const ui::Image rounded = kximage::imageWithCornerRadius(4, 1, Qt::black, Qt::white);
    EXPECT_EQ(rounded.size(), ui::Size(11, 11));
    EXPECT_EQ(rounded.capInsets(), ui::EdgeInsets(5, 5, 5, 5));
    EXPECT_EQ(rounded.qimage().pixelColor(0, 0).alpha(), 0) << "the corner is cut";
    EXPECT_EQ(rounded.qimage().pixelColor(11, 11), QColor(Qt::white)) << "filled inside";
    EXPECT_EQ(rounded.qimage().pixelColor(11, 0), QColor(Qt::black)) << "the outer half of the stroke";

    EXPECT_TRUE(kximage::imageWithSize({0, 0}, 2, 1, Qt::black, Qt::white).isNull());
    const ui::Image clear = kximage::imageWithSize({4, 4}, 0, 0, QColor(), QColor());
    ASSERT_FALSE(clear.isNull());
    EXPECT_EQ(clear.qimage().pixelColor(4, 4).alpha(), 0) << "no colours count as clear";
}

TEST_F(kximageTest, ScalingToFitKeepsTheAspectAndSmallPicturesThemselves)
{
    const ui::Image wide = marked(400, 200);
    EXPECT_EQ(kximage::imageByScalingToSize({100, 100}, wide).size(), ui::Size(100, 50));
    EXPECT_EQ(kximage::imageByScalingToSize({100, 100}, marked(200, 400)).size(), ui::Size(50, 100));
    const ui::Image small = marked(50, 50);
    EXPECT_TRUE(kximage::imageByScalingToSize({100, 100}, small) == small) << "the same picture";

    LogCapture log;
    EXPECT_TRUE(kximage::imageByScalingToSize({100, 100}, ui::Image()).isNull());
    EXPECT_EQ(log.texts(fnd::log::Level::Error), QStringList{"could not scale image"});
}

TEST_F(kximageTest, AspectFitCanvasCentresOnWholePixels)
{
    const ui::Image fitted = kximage::scaleToSize(marked(40, 20), {30, 30});
    ASSERT_EQ(fitted.qimage().size(), QSize(30, 30));
    EXPECT_EQ(fitted.scale(), 1);
    // f = 0.75: 30 x 15 drawn at y = trunc(7.5) = 7.
    EXPECT_EQ(fitted.qimage().pixelColor(15, 6).alpha(), 0) << "margin above";
    EXPECT_EQ(fitted.qimage().pixelColor(15, 8), QColor(Qt::white));
    EXPECT_EQ(fitted.qimage().pixelColor(15, 23).alpha(), 0) << "margin below";
    EXPECT_TRUE(kximage::scaleToSize(ui::Image(), {30, 30}).isNull());
}

TEST_F(kximageTest, CroppingFlippingAndTurningUpright)
{
    const ui::Image source = marked(4, 2);
    const ui::Image part = kximage::getSubImage(source, ui::Rect(0, 0, 2, 2));
    EXPECT_EQ(part.qimage().size(), QSize(2, 2));
    EXPECT_EQ(redPixel(part), QPoint(0, 0));
    EXPECT_EQ(kximage::getSubImage(source, ui::Rect(3, 1, 5, 5)).qimage().size(), QSize(1, 1)) << "clipped";
    EXPECT_TRUE(kximage::getSubImage(source, ui::Rect(10, 10, 2, 2)).isNull()) << "outside";

    EXPECT_EQ(redPixel(kximage::imageWithVerticalFlip(source)), QPoint(0, 1));

    using O = kximage::Orientation;
    const struct {
        O orientation;
        QSize size;
        QPoint red;
    } turns[] = {
        {O::Down, {4, 2}, {3, 1}},
        {O::Right, {2, 4}, {1, 0}},
        {O::Left, {2, 4}, {0, 3}},
        {O::UpMirrored, {4, 2}, {3, 0}},
        {O::DownMirrored, {4, 2}, {0, 1}},
        {O::LeftMirrored, {2, 4}, {0, 0}},
        {O::RightMirrored, {2, 4}, {1, 3}},
    };
    for (const auto &t : turns) {
        const ui::Image upright = kximage::fixOrientation(source, t.orientation);
        EXPECT_EQ(upright.qimage().size(), t.size) << int(t.orientation);
        EXPECT_EQ(redPixel(upright), t.red) << int(t.orientation);
    }
    EXPECT_TRUE(kximage::fixOrientation(source, O::Up) == source);
}

TEST_F(kximageTest, TintingKeepsTheShapeAndGreyDropsTheAlpha)
{
    QImage shape(4, 4, QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    shape.setPixelColor(1, 1, Qt::white);
    const ui::Image tinted = kximage::imageWithTintColor(ui::Image(shape, 2), Qt::green);
    EXPECT_EQ(tinted.scale(), 2);
    EXPECT_EQ(tinted.qimage().pixelColor(1, 1), QColor(Qt::green));
    EXPECT_EQ(tinted.qimage().pixelColor(3, 3).alpha(), 0);
    const ui::Image overlaid = kximage::imageWithGradientTintColor(ui::Image(shape, 2), Qt::green);
    EXPECT_EQ(overlaid.qimage().pixelColor(3, 3).alpha(), 0) << "still the picture's shape";
    EXPECT_GT(overlaid.qimage().pixelColor(1, 1).alpha(), 0);

    const ui::Image grey = kximage::changeImageToGray(marked(3, 3, 1));
    EXPECT_EQ(grey.qimage().format(), QImage::Format_Grayscale8);
    EXPECT_EQ(grey.qimage().pixelColor(2, 2), QColor(Qt::white));
    EXPECT_EQ(kximage::changeImageToGray(ui::Image(shape, 1)).qimage().pixelColor(0, 0), QColor(Qt::black))
        << "transparent turns black";
    EXPECT_EQ(kximage::changeImageToGray(ui::Image(QImage(5, 3, QImage::Format_ARGB32), 2)).qimage().size(),
              QSize(2, 1))
        << "whole points of a 2.5 x 1.5 point picture";
}

TEST_F(kximageTest, RankNumbersFromDigitPictures)
{
    const ui::Image seven = ui::imageNamed("排行榜-7");
    ASSERT_FALSE(seven.isNull());
    const ui::Image twice = kximage::imageWithNumberString("77");
    EXPECT_EQ(twice.size(), ui::Size(2 * seven.size().width + 2, seven.size().height));
    EXPECT_EQ(twice.scale(), seven.scale());
    const auto premultiplied = [](const QImage &i) { return i.convertToFormat(QImage::Format_ARGB32_Premultiplied); };
    EXPECT_EQ(premultiplied(twice.qimage().copy(0, 0, seven.qimage().width(), seven.qimage().height())),
              premultiplied(seven.qimage()))
        << "the first digit as its picture";

    const ui::Image minus = ui::imageNamed("横线");
    EXPECT_EQ(kximage::imageWithNumberString("-7").size().width, minus.size().width + 2 + seven.size().width);
    EXPECT_TRUE(kximage::imageWithNumberString("").isNull());
    EXPECT_EQ(kximage::imageWithNumberString("7x7").size(), twice.size()) << "a character without a picture is left out";
}

TEST_F(kximageTest, ARankNumberIsComposedOnceAndAgainFromTheOtherThemesDigits)
{
    const ui::Image day = kximage::imageWithNumberString("47");
    EXPECT_EQ(kximage::imageWithNumberString("47").qimage().cacheKey(), day.qimage().cacheKey())
        << "the same text gives the picture composed before";
    EXPECT_NE(kximage::imageWithNumberString("74").qimage().cacheKey(), day.qimage().cacheKey());

    manager->switchToTheme(KXThemeTypeNight);
    const ui::Image night = kximage::imageWithNumberString("47");
    const ui::Image nightSeven = ui::imageNamed("排行榜-7");
    ASSERT_EQ(night.size(), day.size());
    const auto premultiplied = [](const QImage &i) { return i.convertToFormat(QImage::Format_ARGB32_Premultiplied); };
    const int sevenLeft = night.qimage().width() - nightSeven.qimage().width();
    EXPECT_EQ(premultiplied(night.qimage().copy(sevenLeft, 0, nightSeven.qimage().width(), nightSeven.qimage().height())),
              premultiplied(nightSeven.qimage()))
        << "the night digits, not the kept day picture";
    EXPECT_NE(premultiplied(night.qimage()), premultiplied(day.qimage()));

    manager->switchToTheme(KXThemeTypeDay);
    EXPECT_EQ(kximage::imageWithNumberString("47").qimage().cacheKey(), day.qimage().cacheKey())
        << "back in the day theme the day picture is used again";
    ui::clearImageCache();
    EXPECT_NE(kximage::imageWithNumberString("47").qimage().cacheKey(), day.qimage().cacheKey())
        << "digits read again from the bundle make the number anew";
}

TEST_F(kximageTest, SnapshotsOfViewsAndScrollViews)
{
    ui::View view(ui::Rect(0, 0, 20, 10));
    view.setBackgroundColor(Qt::blue);
    const ui::Image shot = kximage::imageWithView(&view, ui::Rect(5, 5, 1, 1));
    EXPECT_EQ(shot.size(), ui::Size(20, 10));
    EXPECT_EQ(shot.scale(), 2);
    EXPECT_EQ(shot.qimage().pixelColor(39, 19), QColor(Qt::blue));

    ui::ScrollView scroll(ui::Rect(0, 0, 20, 10));
    scroll.setContentSize({20, 30});
    scroll.setBackgroundColor(Qt::blue);
    const ui::Image whole = kximage::imageWithView(&scroll);
    EXPECT_EQ(whole.size(), ui::Size(20, 30));
    EXPECT_EQ(whole.qimage().pixelColor(5, 5), QColor(Qt::blue));
    EXPECT_EQ(whole.qimage().pixelColor(5, 50).alpha(), 0) << "only the visible part is drawn";
    EXPECT_TRUE(kximage::imageWithView(nullptr).isNull());
}

TEST_F(kximageTest, CombinedPictureAndCaption)
{
    const ui::Image combined =
        kximage::conBineImage(ui::Image::filled(Qt::blue, {10, 10}, 1), "文字", ui::Rect(0, 0, 100, 100));
    EXPECT_EQ(combined.qimage().size(), QSize(100, 100));
    EXPECT_EQ(combined.qimage().pixelColor(50, 30), QColor(Qt::blue)) << "the picture over the top 65 %";
    EXPECT_EQ(combined.qimage().pixelColor(50, 66).alpha(), 0) << "the caption's clear background";
    bool dark = false;
    for (int y = 65; y < 100 && !dark; ++y)
        for (int x = 0; x < 50 && !dark; ++x)
            dark = combined.qimage().pixelColor(x, y).alpha() > 200 && combined.qimage().pixelColor(x, y).value() < 60;
    EXPECT_TRUE(dark) << "black caption text";
}
