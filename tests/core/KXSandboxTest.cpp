#include "core/KXSandbox.h"

#include "core/KXCommons.h"

#include "foundation/FileAttributes.h"
#include "support/TempSandbox.h"

#include "QStringPrinter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

bool isMarkedExcluded(const QString &path) { return fnd::FileAttributes::isExcludedFromBackup(path); }

class KXSandboxTest : public ::testing::Test {
protected:
    QString documents(const QString &name) const { return m_sandbox.root() + "/Documents/" + name; }
    QString caches(const QString &name) const { return m_sandbox.root() + "/Library/Caches/" + name; }

    testsupport::TempSandbox m_sandbox;
};

} // namespace

TEST_F(KXSandboxTest, PlatformFolders)
{
    EXPECT_EQ(KXSandbox::cachePath(), m_sandbox.root() + "/Library/Caches");
    EXPECT_EQ(KXSandbox::cachesPath(), KXSandbox::cachePath());
    EXPECT_EQ(KXSandbox::documentPath(), m_sandbox.root() + "/Documents");
    EXPECT_EQ(KXSandbox::docPath(), KXSandbox::documentPath());
    EXPECT_EQ(KXSandbox::tempPath(), m_sandbox.root() + "/tmp");
    EXPECT_TRUE(KXSandbox::appPath().startsWith(m_sandbox.root()));
}

TEST_F(KXSandboxTest, DataPackFolderIsMadeOnceAndKeptOutOfTheBackup)
{
    const QString path = KXSandbox::updateFolderPath();
    EXPECT_EQ(path, documents("update"));
    EXPECT_TRUE(QFileInfo(path).isDir());
    EXPECT_TRUE(isMarkedExcluded(path));

    QDir(path).removeRecursively();
    EXPECT_EQ(KXSandbox::updateFolderPath(), path);
    EXPECT_FALSE(QFileInfo::exists(path)) << "later calls do not touch the file system";
    EXPECT_EQ(KXSandbox::filePathInUpdateDocumentByFileName("a.zip"), documents("update/a.zip"));

    testsupport::TempSandbox fresh;
    EXPECT_TRUE(QFileInfo(KXSandbox::updateFolderPath()).isDir()) << "a new sandbox root is a new installation";
}

TEST_F(KXSandboxTest, TouchingFolders)
{
    EXPECT_TRUE(KXSandbox::touchFolderByPath(documents("a/b/c")));
    EXPECT_TRUE(QFileInfo(documents("a/b/c")).isDir());
    EXPECT_FALSE(isMarkedExcluded(documents("a/b/c")));
    EXPECT_TRUE(KXSandbox::touchFolderByPathSkipBackup(documents("a/b/c"), true));
    EXPECT_TRUE(isMarkedExcluded(documents("a/b/c"))) << "an existing folder is marked when asked";

    m_sandbox.writeFile("Documents/plain", "x");
    EXPECT_FALSE(KXSandbox::touchFolderByPath(documents("plain"))) << "a plain file is in the way";
    EXPECT_TRUE(KXSandbox::touch(documents("plain"))) << "touch: anything there counts";
    EXPECT_TRUE(KXSandbox::touch(documents("x/y")));
    EXPECT_TRUE(QFileInfo(documents("x/y")).isDir());
    EXPECT_FALSE(isMarkedExcluded(documents("x/y")));

    EXPECT_TRUE(KXSandbox::removePath(documents("a")));
    EXPECT_FALSE(QFileInfo::exists(documents("a")));
    EXPECT_FALSE(KXSandbox::removePath(documents("a")));
}

TEST_F(KXSandboxTest, SizesInMegabytes)
{
    m_sandbox.writeFile("Documents/two/one.bin", QByteArray(1048576, 'a'));
    m_sandbox.writeFile("Documents/two/two.bin", QByteArray(1048576, 'b'));
    m_sandbox.writeFile("Documents/empty.bin", "");
    EXPECT_DOUBLE_EQ(KXSandbox::fileSizeAtPath(documents("two")), 2.0);
    EXPECT_DOUBLE_EQ(KXSandbox::fileSizeAtPath(documents("two/one.bin")), 1.0);
    EXPECT_DOUBLE_EQ(KXSandbox::fileSizeAtPath(documents("empty.bin")), 0.0);
    EXPECT_DOUBLE_EQ(KXSandbox::fileSizeAtPath(documents("none")), 0.0);
}

TEST_F(KXSandboxTest, FileNamesOfPathsAndAddresses)
{
    const struct {
        std::string desc;
        QVariant path;
        QString name, picture;
    } cases[] = {
        {"a path text", QStringLiteral("/a/b/c.gif"), "c.gif", "c.jpg"},
        {"a trailing slash is dropped", QStringLiteral("/a/b/"), "b", "b"},
        {"an address", QUrl("http://img.example/x/giffy.gif?w=1"), "giffy.gif", "giffy.jpg"},
        {"not a path", 42, QString(), QString()},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(KXSandbox::fileNameByPath(c.path), c.name) << c.desc;
        EXPECT_EQ(KXSandbox::picNameByPath(c.path), c.picture) << c.desc;
    }
    EXPECT_TRUE(KXSandbox::fileNameByPath(42).isNull());
}

TEST_F(KXSandboxTest, ScriptFolderIsRememberedAfterRemoval)
{
    EXPECT_FALSE(KXSandbox::hasLocalLua());
    EXPECT_EQ(KXSandbox::luaFolderPathWithoutTouched(), documents("lua"));
    EXPECT_FALSE(QFileInfo::exists(documents("lua")));

    EXPECT_EQ(KXSandbox::filePathInLuaDocumentByFileName("a.lua"), documents("lua/a.lua"));
    EXPECT_TRUE(isMarkedExcluded(documents("lua")));
    EXPECT_TRUE(KXSandbox::hasLocalLua());

    KXSandbox::removeLuaFolder();
    EXPECT_FALSE(KXSandbox::hasLocalLua());
    EXPECT_EQ(KXSandbox::luaFolderPath(), documents("lua"));
    EXPECT_FALSE(QFileInfo::exists(documents("lua"))) << "the kept path is not made again";
    EXPECT_TRUE(KXSandbox::filePathInLuaDocumentByFileName("../x").isNull());
}

TEST_F(KXSandboxTest, PatchAndVideoFolders)
{
    EXPECT_EQ(KXSandbox::touchPatchSubFolderPathByFolder("set1"), documents("patch/set1"));
    EXPECT_TRUE(isMarkedExcluded(documents("patch")));
    EXPECT_TRUE(isMarkedExcluded(documents("patch/set1")));
    EXPECT_TRUE(KXSandbox::touchPatchSubFolderPathByFolder("a/../../b").isNull());

    EXPECT_EQ(KXSandbox::videoFolderPathWithoutTouhed(), documents("video"));
    EXPECT_EQ(KXSandbox::videoPathByItemId("77"), documents("video/77"));
    EXPECT_TRUE(isMarkedExcluded(documents("video")));
    EXPECT_TRUE(QFileInfo(documents("video/77")).isDir());
    EXPECT_FALSE(isMarkedExcluded(documents("video/77")));
    EXPECT_TRUE(KXSandbox::videoPathByItemId("..").isNull());
    EXPECT_EQ(KXSandbox::filePathInVideoDocumentByFileName("77/0.ts"), documents("video/77/0.ts"));
}

TEST_F(KXSandboxTest, UserCacheClearingLeavesThePictureCache)
{
    EXPECT_EQ(KXSandbox::userCachePath(), caches("userCache"));
    EXPECT_TRUE(QFileInfo(caches("userCache")).isDir());
    EXPECT_FALSE(isMarkedExcluded(caches("userCache")));
    for (const char *name : {"guide/a", "attentionMoxs", "user.me", "inscription", "urlCache/x", "other"})
        m_sandbox.writeFile(QString("Library/Caches/userCache/") + name, "x");
    int picturesCleared = 0;
    KXCommons::setImageCacheHooks({}, [&picturesCleared] { ++picturesCleared; });

    KXSandbox::clearUserCache();
    KXCommons::setImageCacheHooks({}, {});

    EXPECT_EQ(QDir(caches("userCache")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
              QStringList({"attentionMoxs", "guide", "inscription", "user.me"}));
    EXPECT_EQ(picturesCleared, 0);
    EXPECT_EQ(KXSandbox::filePathInUserCacheByFileName("user.me"), caches("userCache/user.me"));
}

TEST_F(KXSandboxTest, EarlierLayoutMovesOnlyWhereNothingIsYet)
{
    m_sandbox.writeFile("Library/Caches/video/1/a.ts", "old video");
    m_sandbox.writeFile("Library/Caches/lua/main.lua", "old script");
    m_sandbox.writeFile("Documents/lua/main.lua", "new script");

    KXSandbox::move2DocumentFile();

    EXPECT_TRUE(QFile::exists(documents("video/1/a.ts")));
    EXPECT_FALSE(QFileInfo::exists(caches("video")));
    EXPECT_TRUE(QFileInfo(documents("update")).isDir());
    EXPECT_TRUE(QFile::exists(caches("lua/main.lua"))) << "a failed move keeps the old folder";
    QFile script(documents("lua/main.lua"));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    EXPECT_EQ(script.readAll(), "new script");
}
