/*
 * Checks how a byte count, and a picture measured through its encoded form, becomes the size text,
 * using static functions without a controller.
 */
#include "im/MyImageViewController.h"

#include <gtest/gtest.h>

TEST(MyImageViewControllerTest, TheSizeTextCountsInStepsOf1024)
{
    struct Case {
        qint64 bytes;
        const char *expected;
    };
    // 1536 * 1024 bytes divide twice by 1024 to 1.50, hence MB. Beyond GB the division goes on
    // without a unit: 5 << 40 gives 5.00.
    const Case cases[] = {
        {0, "原图(0.00B)"},
        {1023, "原图(1023.00B)"},
        {1024, "原图(1.00KB)"},
        {1536 * 1024, "原图(1.50MB)"},
        {qint64(3) << 30, "原图(3.00GB)"},
        {qint64(5) << 40, "原图(5.00)"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MyImageViewController::sizeTextForBytes(c.bytes), QString::fromUtf8(c.expected)) << c.bytes;
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    EXPECT_TRUE(MyImageViewController::sizeText(picture).startsWith("原图(")) << "the JPEG form is measured";
}
