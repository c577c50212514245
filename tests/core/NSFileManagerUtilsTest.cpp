#include "core/NSFileManagerUtils.h"

#include "support/TempSandbox.h"

#include "QStringPrinter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

qint64 entrySize(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? qint64(st.st_size) : -1;
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(NSFileManagerUtilsTest, FolderSizesCountEntriesAtEveryDepthOnce)
{
    testsupport::TempSandbox sandbox;
    const QString root = sandbox.root() + "/tree";
    sandbox.writeFile("tree/ten.bin", QByteArray(10, 'a'));
    QDir().mkpath(root + "/empty");
    sandbox.writeFile("tree/deep/er/five.bin", QByteArray(5, 'b'));
    QFile::link(root + "/ten.bin", root + "/link");

    EXPECT_EQ(NSFileManagerUtils::folderSizeAtPath(sandbox.root() + "/missing"), 0);
    EXPECT_EQ(NSFileManagerUtils::folderSizeAtPath(root + "/ten.bin"), 10) << "a file is its own size";
    const qint64 expected = 10 + entrySize(root + "/empty") + entrySize(root + "/deep") + entrySize(root + "/deep/er")
                            + 5 + entrySize(root + "/link");
    EXPECT_EQ(NSFileManagerUtils::folderSizeAtPath(root), expected)
        << "sub-folders add their own entry size, a link counts as itself";
    EXPECT_EQ(NSFileManagerUtils::fileSizeAtPath(root + "/link"), entrySize(root + "/link"))
        << "a final link is not followed";
    EXPECT_EQ(NSFileManagerUtils::fileSizeAtPath(sandbox.root() + "/missing"), 0);
}

TEST(NSFileManagerUtilsTest, VeryLongPathsAreMeasuredWithoutABuffer)
{
    testsupport::TempSandbox sandbox;
    QString relative = "deep";
    while (sandbox.root().size() + relative.size() < 1200)
        relative += "/" + QString(60, u'd');
    sandbox.writeFile(relative + "/seven.bin", QByteArray(7, 'c'));
    EXPECT_GE(NSFileManagerUtils::folderSizeAtPath(sandbox.root() + "/deep"), 7);
}

TEST(NSFileManagerUtilsTest, MergeMoveReplacesFilesKeepsOthersAndEmptiesTheSource)
{
    testsupport::TempSandbox sandbox;
    const QString source = sandbox.root() + "/from";
    const QString destination = sandbox.root() + "/to";
    sandbox.writeFile("from/a.txt", "new a");
    sandbox.writeFile("from/sub/b.txt", "new b");
    sandbox.writeFile("from/sub/inner/c.txt", "new c");
    sandbox.writeFile("to/a.txt", "old a");
    sandbox.writeFile("to/sub/keep.txt", "kept");

    NSFileManagerUtils::moveAllItemsFromPath(source, destination);

    EXPECT_EQ(contentOf(destination + "/a.txt"), "new a");
    EXPECT_EQ(contentOf(destination + "/sub/b.txt"), "new b");
    EXPECT_EQ(contentOf(destination + "/sub/inner/c.txt"), "new c");
    EXPECT_EQ(contentOf(destination + "/sub/keep.txt"), "kept");
    EXPECT_TRUE(QFileInfo(source).isDir()) << "the source root stays";
    EXPECT_TRUE(QDir(source).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));

    NSFileManagerUtils::moveAllItemsFromPath(sandbox.root() + "/nothing", destination);
    EXPECT_EQ(contentOf(destination + "/a.txt"), "new a") << "a missing source changes nothing";
}

TEST(NSFileManagerUtilsTest, FreeSpaceOfTheDataVolume)
{
    testsupport::TempSandbox sandbox;
    EXPECT_GT(NSFileManagerUtils::GetDiskFreeSpaceEx(), 0);
}
