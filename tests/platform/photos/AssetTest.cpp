#include "PhotoLibraryFixture.h"

#include "photos/Asset.h"
#include "photos/AssetRepresentation.h"

#include <QBuffer>
#include <QByteArray>
#include <QIODevice>
#include <QImageReader>
#include <QPainter>
#include <QSize>

#include <gtest/gtest.h>

namespace {

using AssetTest = PhotoLibraryFixture;

// The EXIF orientation "rotate 90 degrees clockwise to show".
constexpr quint16 kAssetTestTurnedClockwise = 6;

// A JPEG of the picture carrying an EXIF orientation tag. Qt's own writer
// turns the pixels instead of tagging them, so the tag is put in by hand: an
// APP1 segment with a little-endian TIFF header and one IFD entry, placed
// right after the JFIF header.
QByteArray assetTestJpegWithOrientation(const QImage &image, quint16 orientation)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "jpg"));
    QByteArray exif("Exif\0\0", 6);
    exif += QByteArray("II*\0\x08\0\0\0", 8); // TIFF header, IFD at 8
    exif += QByteArray("\x01\0", 2); // one entry
    exif += QByteArray("\x12\x01\x03\0\x01\0\0\0", 8); // Orientation, SHORT, 1
    exif += char(orientation & 0xff);
    exif += char(orientation >> 8);
    exif += QByteArray("\0\0", 2); // value padding
    exif += QByteArray("\0\0\0\0", 4); // no next IFD
    QByteArray segment("\xff\xe1", 2);
    const int length = int(exif.size()) + 2;
    segment += char(length >> 8);
    segment += char(length & 0xff);
    segment += exif;
    // SOI, then the JFIF APP0 segment whose length follows its marker.
    int at = 2;
    if (jpeg.size() > 6 && quint8(jpeg[2]) == 0xff && quint8(jpeg[3]) == 0xe0)
        at = 4 + (quint8(jpeg[4]) << 8 | quint8(jpeg[5]));
    return jpeg.insert(at, segment);
}

TEST_F(AssetTest, ThumbnailIsTheMiddleSquareAtThumbnailSide)
{
    struct Case {
        const char *desc;
        const char *file;
        QSize size;
    };
    const Case cases[] = {
        {"wide jpeg", "wide.jpg", {900, 300}},
        {"tall png", "tall.png", {200, 800}},
        {"square bmp", "square.bmp", {400, 400}},
        {"smaller than a thumbnail", "tiny.png", {60, 40}},
    };
    const int side = photos::Asset::ThumbnailSide;
    for (const Case &c : cases) {
        const QString path = writePicture(QString("Album/") + c.file,
                                          banded(c.size.width(), c.size.height(), Qt::blue, Qt::red));
        const photos::Asset asset(path);
        EXPECT_TRUE(asset.isPhoto()) << c.desc;
        const QImage thumbnail = asset.thumbnail();
        ASSERT_EQ(thumbnail.size(), QSize(side, side)) << c.desc;
        // Only the red middle square is kept: its edges are red too.
        for (const QPoint p : {QPoint(side / 2, side / 2), QPoint(8, side / 2), QPoint(side - 9, side / 2),
                               QPoint(side / 2, 8), QPoint(side / 2, side - 9)})
            EXPECT_TRUE(near(thumbnail.pixelColor(p), Qt::red))
                << c.desc << " at " << p.x() << "," << p.y() << ": " << thumbnail.pixelColor(p).name().toStdString();
    }
}

TEST_F(AssetTest, WhatCannotBeDecodedReadsAsNull)
{
    struct Case {
        const char *desc;
        const char *file;
        bool photo;
    };
    const Case cases[] = {
        {"movie", "clip.mp4", false},
        {"broken jpeg", "broken.jpg", true},
        {"heic without a decoder", "shot.heic", true},
    };
    for (const Case &c : cases) {
        const photos::Asset asset(writeFile(QString("Album/") + c.file, "these bytes are no picture"));
        EXPECT_EQ(asset.isPhoto(), c.photo) << c.desc;
        EXPECT_TRUE(asset.thumbnail().isNull()) << c.desc;
        EXPECT_TRUE(asset.defaultRepresentation().fullScreenImage().isNull()) << c.desc;
        EXPECT_EQ(asset.defaultRepresentation().filename(), c.file) << c.desc;
    }
}

TEST_F(AssetTest, FullScreenImageFitsTheLongerSideAndIsNeverEnlarged)
{
    struct Case {
        const char *desc;
        QSize stored;
        QSize shown;
    };
    const Case cases[] = {
        {"wide", {4000, 1000}, {1920, 480}},
        {"tall", {1000, 3000}, {640, 1920}},
        {"exactly the cap", {1920, 1080}, {1920, 1080}},
        {"small", {640, 480}, {640, 480}},
    };
    for (const Case &c : cases) {
        const QString path = writePicture("Album/shot.png", filled(c.stored.width(), c.stored.height(), Qt::red));
        const QImage image = photos::AssetRepresentation(path).fullScreenImage();
        EXPECT_EQ(image.size(), c.shown) << c.desc;
        EXPECT_TRUE(near(image.pixelColor(image.width() / 2, image.height() / 2), Qt::red)) << c.desc;
    }
}

TEST_F(AssetTest, OrientationIsAppliedToTheFullScreenImageAndTheThumbnail)
{
    // Stored 400 x 200, left half red and right half blue, tagged to be shown
    // turned a quarter clockwise: shown 200 x 400, red on top.
    QImage stored = filled(400, 200, Qt::blue);
    QPainter(&stored).fillRect(0, 0, 200, 200, Qt::red);
    const QString path = writeFile("Album/turned.jpg", assetTestJpegWithOrientation(stored, kAssetTestTurnedClockwise));
    ASSERT_EQ(QImageReader(path).size(), QSize(400, 200)) << "the pixels are stored unturned";

    const photos::Asset asset(path);
    const QImage shown = asset.defaultRepresentation().fullScreenImage();
    ASSERT_EQ(shown.size(), QSize(200, 400));
    EXPECT_TRUE(near(shown.pixelColor(100, 50), Qt::red));
    EXPECT_TRUE(near(shown.pixelColor(100, 350), Qt::blue));

    // The middle square straddles the halves: red above, blue below once turned.
    const QImage thumbnail = asset.thumbnail();
    ASSERT_EQ(thumbnail.size(), QSize(photos::Asset::ThumbnailSide, photos::Asset::ThumbnailSide));
    EXPECT_TRUE(near(thumbnail.pixelColor(75, 20), Qt::red));
    EXPECT_TRUE(near(thumbnail.pixelColor(75, 130), Qt::blue));

    // Capped on the longer side as shown, which is the stored one turned.
    const QString big = writeFile("Album/turned-big.jpg",
                                  assetTestJpegWithOrientation(filled(4000, 1000, Qt::red), kAssetTestTurnedClockwise));
    EXPECT_EQ(photos::AssetRepresentation(big).fullScreenImage().size(), QSize(480, 1920));
}

TEST_F(AssetTest, FilenameIsTheFilesOwnName)
{
    const QString path = writePicture("My Album/IMG 0001 (copy).JPEG", filled(40, 30, Qt::red));
    const photos::Asset asset(path);
    EXPECT_EQ(asset.filePath(), path);
    EXPECT_EQ(asset.defaultRepresentation().filename(), "IMG 0001 (copy).JPEG");
    EXPECT_TRUE(asset.isPhoto());
    EXPECT_FALSE(asset.defaultRepresentation().fullScreenImage().isNull());
}

} // namespace
