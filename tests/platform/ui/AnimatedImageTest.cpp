#include "GifBytes.h"

#include "ui/controls/AnimatedImage.h"

#include <gtest/gtest.h>

#include <QBuffer>

using namespace ui;
using controls_test::gifBytes;

namespace {

const QColor kPalette[4] = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255), QColor(255, 255, 255)};

TEST(AnimatedImageTest, EveryGifFrameComesWithItsDuration)
{
    const QByteArray gif = gifBytes(4, 3, kPalette, {{0, 10}, {1, 25}, {2, 0}}, true);
    const AnimatedImage animated = AnimatedImage::decode(gif);
    ASSERT_EQ(animated.frameCount(), 3);
    EXPECT_TRUE(animated.isGif());
    const QColor expected[3] = {kPalette[0], kPalette[1], kPalette[2]};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(animated.frames()[size_t(i)].size(), Size(4, 3)) << i;
        EXPECT_EQ(animated.frames()[size_t(i)].qimage().pixelColor(3, 2), expected[i]) << i;
    }
    // A frame without a delay shows for a tenth of a second.
    ASSERT_EQ(animated.frameDurations().size(), 3u);
    EXPECT_DOUBLE_EQ(animated.frameDurations()[0], 0.10);
    EXPECT_DOUBLE_EQ(animated.frameDurations()[1], 0.25);
    EXPECT_DOUBLE_EQ(animated.frameDurations()[2], 0.10);
    EXPECT_DOUBLE_EQ(animated.totalDuration(), 0.45);
    EXPECT_EQ(animated.loopCount(), 0);
    EXPECT_EQ(animated.data(), gif);

    const Image image = animated.toImage();
    EXPECT_TRUE(image.isAnimated());
    EXPECT_EQ(image.frames().size(), 3u);
    EXPECT_DOUBLE_EQ(image.duration(), 0.45);
}

TEST(AnimatedImageTest, WithoutALoopMarkItPlaysOnceAndAtTheGivenScale)
{
    const AnimatedImage animated = AnimatedImage::decode(gifBytes(4, 4, kPalette, {{3, 5}, {0, 5}}, false), 2);
    ASSERT_EQ(animated.frameCount(), 2);
    EXPECT_EQ(animated.loopCount(), 1);
    EXPECT_EQ(animated.frames()[0].size(), Size(2, 2));
}

TEST(AnimatedImageTest, UnreadableDataHasNoFramesAndAStillPictureOne)
{
    EXPECT_TRUE(AnimatedImage::decode("not a picture").isNull());
    EXPECT_TRUE(AnimatedImage::decode({}).toImage().isAnimated());
    EXPECT_EQ(AnimatedImage::decode({}).toImage().duration(), 0);

    QImage still(3, 3, QImage::Format_ARGB32);
    still.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    still.save(&buffer, "PNG");
    const AnimatedImage one = AnimatedImage::decode(png);
    EXPECT_EQ(one.frameCount(), 1);
    EXPECT_FALSE(one.isGif());
}

} // namespace
