// Shots that tests write and read back must hold exactly what was drawn:
// screen checks count pixels of the decoded file, not of the image in memory.
#include "ui/testing/Rendering.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Flat fields, a hairline, a gradient and translucent pixels: what a
// screen's shot is made of, and what a lossy or narrowed save would change.
QImage sampleShot(QImage::Format format)
{
    QImage image(97, 61, format);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            QColor color = x < 30 ? QColor(255, 255, 255) : QColor(x * 2, y * 4, (x * y) % 256);
            if (y == 20)
                color = QColor(1, 2, 3);
            if (format != QImage::Format_RGB32 && x > 80)
                color.setAlpha((y * 7) % 256);
            image.setPixelColor(x, y, color);
        }
    }
    return image;
}

TEST(SavePngTest, AShotReadsBackPixelForPixelInEveryFormatTestsDraw)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32,
                                        QImage::Format_ARGB32_Premultiplied}) {
        const QImage drawn = sampleShot(format);
        const QString path = folder.path() + "/nested/shot-" + QString::number(int(format)) + ".png";
        ASSERT_TRUE(ui::test::savePng(drawn, path)) << int(format);
        const QImage read(path);
        ASSERT_EQ(read.size(), drawn.size()) << int(format);
        EXPECT_EQ(read.convertToFormat(QImage::Format_ARGB32), drawn.convertToFormat(QImage::Format_ARGB32))
            << int(format);
    }
}

TEST(SavePngTest, AnUnwritablePathIsReportedAsAFailure)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A folder where the file should go: nothing can be written there.
    const QString path = folder.path() + "/taken.png";
    ASSERT_TRUE(QDir().mkpath(path));
    EXPECT_FALSE(ui::test::savePng(sampleShot(QImage::Format_RGB32), path));
    EXPECT_FALSE(ui::test::savePng(QImage(), folder.path() + "/empty.png"));
}

} // namespace
