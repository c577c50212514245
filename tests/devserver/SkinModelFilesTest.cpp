// The textured cube the server hands the 3D skin viewer, as a client gets it
// over HTTP: the model as a 7z archive holding one entry of its own name, an
// upright picture of two colours, and the two archives that must fail.
#include "foundation/ArchiveExtractor.h"
#include "support/DevServer.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using fnd::ArchiveExtractor;
using testsupport::DevServer;

namespace {

QByteArray fetch(const QString &name)
{
    int status = 0;
    const QByteArray body = DevServer::shared().get("/files/skin3d/" + name, &status);
    EXPECT_EQ(status, 200) << name.toStdString();
    return body;
}

} // namespace

TEST(SkinModelFilesTest, TheArchivesHoldTheModelUnderItsNameOrFail)
{
    struct Case {
        const char *file;
        int code; // 0: the model comes out
    };
    const Case cases[] = {
        {"skin101.obj", 0},
        {"misnamed.obj", ArchiveExtractor::MissingEntry},
        {"damaged.obj", ArchiveExtractor::Damaged},
    };
    QTemporaryDir folder;
    for (const Case &c : cases) {
        const QByteArray body = fetch(c.file);
        EXPECT_TRUE(body.startsWith(QByteArray("7z\xBC\xAF\x27\x1C", 6))) << c.file;
        const QString archive = folder.filePath("download.7z");
        QFile file(archive);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(body);
        file.close();
        const QString model = folder.filePath(c.file);
        fnd::Error error;
        const bool ok = ArchiveExtractor::extractEntrySync(archive, c.file, model, &error);
        EXPECT_EQ(ok, c.code == 0) << c.file << ": " << error.localizedDescription().toStdString();
        if (!ok) {
            EXPECT_EQ(error.code(), c.code) << c.file;
            continue;
        }
        QFile out(model);
        ASSERT_TRUE(out.open(QIODevice::ReadOnly));
        const QByteArray text = out.readAll();
        EXPECT_EQ(text.count("\nv "), 8) << "a cube's corners";
        EXPECT_EQ(text.count("\nf "), 6) << "and its faces";
        EXPECT_GT(text.count("\nvt "), 0) << "textured";
    }
}

TEST(SkinModelFilesTest, ThePictureIsUprightInTwoColours)
{
    const QImage picture = QImage::fromData(fetch("skin101.jpg"), "JPEG");
    ASSERT_FALSE(picture.isNull());
    const QColor top = picture.pixelColor(picture.width() / 2, picture.height() / 4);
    const QColor bottom = picture.pixelColor(picture.width() / 2, picture.height() * 3 / 4);
    EXPECT_GT(top.red(), 200);
    EXPECT_LT(top.blue(), 60);
    EXPECT_GT(bottom.blue(), 200);
    EXPECT_LT(bottom.red(), 60);
}
