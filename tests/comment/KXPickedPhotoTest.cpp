/*
 * Checks where the copies of picked photos are kept and which file names may lead there. A name
 * must give a file directly in the folder or no path at all, and an asset goes through the same
 * rule with the last part of its own path. The tests compare paths and write no pictures.
 */
#include "comment/KXPickedPhoto.h"

#include "foundation/Sandbox.h"
#include "photos/Asset.h"
#include "support/TempSandbox.h"

#include <QChar>
#include <QDir>
#include <QFileInfo>
#include <QString>

#include <optional>

#include <gtest/gtest.h>

class KXPickedPhotoTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so each one gets its own sandbox, and the
    // folder path must lie under its root.
    testsupport::TempSandbox sandbox;
};

TEST_F(KXPickedPhotoTest, TheFolderIsSandBoxphotoInTheUserCache)
{
    EXPECT_EQ(QDir::cleanPath(KXPickedPhoto::folderPath()),
              QDir::cleanPath(fnd::Sandbox::caches() + "/userCache/SandBoxphoto"));
    EXPECT_TRUE(KXPickedPhoto::folderPath().startsWith(sandbox.root()));
}

TEST_F(KXPickedPhotoTest, OnlyANameThatStaysInsideTheFolderGivesAPath)
{
    const QString folder = QDir::cleanPath(KXPickedPhoto::folderPath());
    const struct {
        QString name;
        bool inside;
        const char *desc;
    } cases[] = {
        {QString(), false, "empty"},
        {QStringLiteral("."), false, "the folder itself"},
        {QStringLiteral(".."), false, "the folder above"},
        {QStringLiteral("a/b"), false, "a sub-folder"},
        {QStringLiteral("../x"), false, "a file beside the folder"},
        {QStringLiteral("/etc/passwd"), false, "an absolute path"},
        {QStringLiteral("IMG") + QChar(0) + QStringLiteral(".JPG"), false, "a NUL"},
        {QStringLiteral("IMG_1.JPG"), true, "a camera name"},
        {QStringLiteral("我的 照片 1.jpg"), true, "spaces and Chinese"},
        {QStringLiteral("..hidden.jpg"), true, "leading dots"},
    };
    for (const auto &c : cases) {
        const std::optional<QString> path = KXPickedPhoto::pathForFileName(c.name);
        ASSERT_EQ(path.has_value(), c.inside) << c.desc;
        if (!path)
            continue;
        const QFileInfo file(*path);
        // The parent must be the folder itself, so a path into a sub-folder would fail too, and
        // the name must come back unchanged, with its spaces and leading dots.
        EXPECT_EQ(QDir::cleanPath(file.absolutePath()), folder) << c.desc;
        EXPECT_EQ(file.fileName(), c.name) << c.desc;
    }
}

TEST_F(KXPickedPhotoTest, AnAssetIsNamedByItsRepresentationsFileName)
{
    const photos::Asset photo(sandbox.root() + "/album/IMG_7.JPG");
    // The album file was not created, so the path must come from the name alone.
    const std::optional<QString> path = KXPickedPhoto::pathForAsset(photo);
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(QFileInfo(*path).fileName(), QStringLiteral("IMG_7.JPG"));
    EXPECT_EQ(QDir::cleanPath(QFileInfo(*path).absolutePath()), QDir::cleanPath(KXPickedPhoto::folderPath()));

    // The album folder itself names no picture.
    EXPECT_FALSE(KXPickedPhoto::pathForAsset(photos::Asset(sandbox.root() + "/album/..")).has_value());
}
