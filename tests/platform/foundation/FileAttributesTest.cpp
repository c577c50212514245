#include "foundation/FileAttributes.h"
#include "support/TempSandbox.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/xattr.h>

using fnd::FileAttributes;

namespace {

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Whether the sandbox's file system takes user attributes at all.
bool takesUserAttributes(const QString &file)
{
    const QByteArray path = QFile::encodeName(file);
    const bool ok = setxattr(path.constData(), "user.kx.probe", "1", 1, 0) == 0;
    removexattr(path.constData(), "user.kx.probe");
    return ok;
}

} // namespace

TEST(FileAttributesTest, FilesAndFoldersAreMarkedWithTheAttributeAndCanBeUnmarked)
{
    testsupport::TempSandbox sandbox;
    const QString file = sandbox.writeFile("Documents/patch/data.pak", "pak");
    if (!takesUserAttributes(file))
        GTEST_SKIP() << "the temporary folder's file system has no user attributes";
    const QString folder = sandbox.root() + "/Documents/patch";
    for (const QString &item : {file, folder, folder + "/"}) {
        const std::string desc = item.toStdString();
        EXPECT_FALSE(FileAttributes::isExcludedFromBackup(item)) << desc;
        fnd::Error error;
        ASSERT_TRUE(FileAttributes::setExcludedFromBackup(item, true, &error))
            << desc << ": " << error.localizedDescription().toStdString();
        EXPECT_TRUE(FileAttributes::isExcludedFromBackup(item)) << desc;

        // Backup tools look for this very attribute.
        char value[4] = {};
        EXPECT_EQ(getxattr(QFile::encodeName(item).constData(), "user.kx.skip-backup", value, sizeof value), 1) << desc;
        EXPECT_EQ(value[0], '1') << desc;

        ASSERT_TRUE(FileAttributes::setExcludedFromBackup(item, false)) << desc;
        EXPECT_FALSE(FileAttributes::isExcludedFromBackup(item)) << desc;
    }
    EXPECT_EQ(entries(folder), QStringList{"data.pak"}) << "the attribute needs no file beside the item";
}

TEST(FileAttributesTest, NothingAtThePathAnswersNoAndChangesNothing)
{
    testsupport::TempSandbox sandbox;
    const QString folder = sandbox.root() + "/Documents";
    const QString dangling = folder + "/link";
    ASSERT_TRUE(QFile::link(folder + "/gone", dangling));
    for (const QString &item : {folder + "/missing", dangling}) {
        fnd::Error error;
        EXPECT_FALSE(FileAttributes::setExcludedFromBackup(item, true, &error)) << item.toStdString();
        EXPECT_EQ(error.code(), ENOENT) << item.toStdString();
        EXPECT_FALSE(FileAttributes::isExcludedFromBackup(item)) << item.toStdString();
    }
    EXPECT_EQ(entries(folder), QStringList{"link"});
}

TEST(FileAttributesTest, ItemThatTakesNoAttributesIsMarkedBesideItConsistently)
{
    // User attributes are refused on pipes on every Linux file system, so a
    // pipe goes through the same path as a file system without them.
    testsupport::TempSandbox sandbox;
    const QString folder = sandbox.root() + "/tmp";
    const QString pipe = folder + "/channel";
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_NE(setxattr(QFile::encodeName(pipe).constData(), "user.kx.skip-backup", "1", 1, 0), 0);

    EXPECT_FALSE(FileAttributes::isExcludedFromBackup(pipe));
    fnd::Error error;
    ASSERT_TRUE(FileAttributes::setExcludedFromBackup(pipe, true, &error)) << error.localizedDescription().toStdString();
    EXPECT_TRUE(FileAttributes::isExcludedFromBackup(pipe));
    EXPECT_TRUE(FileAttributes::setExcludedFromBackup(pipe, true)) << "marking twice is no error";
    EXPECT_TRUE(FileAttributes::isExcludedFromBackup(pipe));

    ASSERT_TRUE(FileAttributes::setExcludedFromBackup(pipe, false));
    EXPECT_FALSE(FileAttributes::isExcludedFromBackup(pipe));
    EXPECT_EQ(entries(folder), QStringList{"channel"}) << "unmarking leaves nothing behind";
}
