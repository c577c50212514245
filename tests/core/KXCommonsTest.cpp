#include "core/KXCommons.h"

#include "foundation/FileAttributes.h"
#include "foundation/Sandbox.h"
#include "foundation/UserDefaults.h"
#include "support/TempSandbox.h"

#include "QStringPrinter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

bool isMarked(const QString &path) { return fnd::FileAttributes::isExcludedFromBackup(path); }

// Every test starts on a fresh installation, with no picture cache hooked in.
class KXCommonsTest : public ::testing::Test {
protected:
    void TearDown() override { KXCommons::setImageCacheHooks({}, {}); }

    QString documents(const QString &name) const { return m_sandbox.root() + "/Documents/" + name; }
    QString caches(const QString &name) const { return m_sandbox.root() + "/Library/Caches/" + name; }

    testsupport::TempSandbox m_sandbox;
};

} // namespace

TEST(KXCommonsValuesTest, EmptinessOfValues)
{
    const struct {
        std::string desc;
        QVariant value;
        bool empty;
    } cases[] = {
        {"nothing", QVariant(), true},
        {"the null object", QVariant::fromValue(nullptr), true},
        {"the empty text", QStringLiteral(""), true},
        {"blanks only", QStringLiteral("   "), true},
        {"null", QStringLiteral("null"), true},
        {"null with blanks between its letters", QStringLiteral(" n u l l "), true},
        {"(null)", QStringLiteral("(null)"), true},
        {"<null>", QStringLiteral("<null>"), true},
        {"an empty array", QVariantList(), true},
        {"an empty dictionary", QVariantMap(), true},
        {"0", QStringLiteral("0"), false},
        {"a nickname holding null", QStringLiteral("Knull"), false},
        {"a short text holding null", QStringLiteral("nulls"), false},
        {"a long text holding null", QStringLiteral("annulled"), false},
        {"upper-case NULL is a word", QStringLiteral("NULL"), false},
        {"the number 0", 0, false},
        {"a tab", QStringLiteral("\t"), false},
        {"a line break", QStringLiteral("\n"), false},
        {"a one-element array", QVariantList{1}, false},
        {"a dictionary with an entry", QVariantMap{{"a", 1}}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KXCommons::judgeNil(c.value), c.empty) << c.desc;
}

TEST(KXCommonsValuesTest, TextFormsAndPronouns)
{
    EXPECT_EQ(KXCommons::getRealString(12), "12");
    EXPECT_EQ(KXCommons::getRealString(QVariantList()), "");
    EXPECT_EQ(KXCommons::getRealString(QVariantMap()), "");
    EXPECT_EQ(KXCommons::getRealString(QVariant::fromValue(nullptr)), "");
    EXPECT_EQ(KXCommons::getRealString(QStringLiteral("null")), "null") << "only emptiness of collections counts here";
    EXPECT_EQ(KXCommons::getRealString(QVariantList{1}), "(\n    1\n)");

    const struct {
        QString sex, want;
    } pronouns[] = {{"1", "他"}, {"2", "她"}, {"0", "ta"}, {"", "ta"}, {QString(), "ta"}};
    for (const auto &c : pronouns)
        EXPECT_EQ(KXCommons::getSexByValue(c.sex), c.want) << c.sex.toStdString();
}

TEST(KXCommonsValuesTest, FileNamesFromAddresses)
{
    const struct {
        std::string desc;
        QString url, other, picture;
    } cases[] = {
        {"a picture address", "http://img.example/a/b/photo.png", "photo.png", "photo.png"},
        {"a gif becomes a jpg", "http://img.example/anim.gif", "anim.gif", "anim.jpg"},
        {"only the ending changes", "http://img.example/gifts_gif.gif", "gifts_gif.gif", "gifts_gif.jpg"},
        {"gif inside a name that ends otherwise", "http://img.example/gifts.png", "gifts.png", "gifts.png"},
        {"no slash", "name.gif", "name.gif", "name.jpg"},
        {"ends in a slash", "http://img.example/dir/", "", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(KXCommons::getOtherFileNameByUrlPath(c.url), c.other) << c.desc;
        EXPECT_EQ(KXCommons::getPicNameByUrlPath(c.url), c.picture) << c.desc;
    }
    EXPECT_TRUE(KXCommons::getOtherFileNameByUrlPath("  ").isNull());
    EXPECT_TRUE(KXCommons::getPicNameByUrlPath("(null)").isNull());
}

TEST(KXCommonsValuesTest, RandomNumbersStayInRange)
{
    for (int i = 0; i < 200; ++i) {
        const int n = KXCommons::getRandomNumber(-3, 4);
        EXPECT_GE(n, -3);
        EXPECT_LE(n, 4);
    }
    EXPECT_EQ(KXCommons::getRandomNumber(7, 7), 7);
    // The whole range (and `to` just below `from`) is a span of 0 in 32 bits: no division by it.
    KXCommons::getRandomNumber(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    KXCommons::getRandomNumber(5, 4);
}

TEST(KXCommonsValuesTest, EncodeUrlEscapesEverythingButLettersDigitsAndThreeMarks)
{
    EXPECT_EQ(KXCommons::encodeURL("a-b_c.d~e f:/?#[]@!$&'()*+,;=\"<>%{}|\\^`"),
              "a-b_c.d%7Ee%20f%3A%2F%3F%23%5B%5D%40%21%24%26%27%28%29%2A%2B%2C%3B%3D%22%3C%3E%25%7B%7D%7C%5C%5E%60");
    EXPECT_EQ(KXCommons::encodeURL("攻略"), "%E6%94%BB%E7%95%A5");
}

TEST_F(KXCommonsTest, ReadMarksGrowInTheUserDefaults)
{
    EXPECT_FALSE(KXCommons::checkHaveRead("1001"));
    KXCommons::setHaveRead("1001");
    EXPECT_TRUE(KXCommons::checkHaveRead("1001"));
    EXPECT_FALSE(KXCommons::checkHaveRead("1002"));
    KXCommons::setHaveRead("1002");
    EXPECT_TRUE(KXCommons::checkHaveRead("1001")) << "marks only grow";

    KXCommons::setHaveRead("");
    KXCommons::setHaveRead(" null ");
    const QVariantMap marks = fnd::UserDefaults::standard().dictionaryForKey("haveReadArtical");
    EXPECT_EQ(marks, (QVariantMap{{"1001", "1"}, {"1002", "1"}})) << "empty ids are not stored";

    fnd::UserDefaults::standard().setObject(QStringLiteral("garbage"), "haveReadArtical");
    EXPECT_FALSE(KXCommons::checkHaveRead("1001"));
    KXCommons::setHaveRead("7");
    EXPECT_EQ(fnd::UserDefaults::standard().dictionaryForKey("haveReadArtical"), (QVariantMap{{"7", "1"}}))
        << "a stored value that is no dictionary starts over";
}

TEST_F(KXCommonsTest, FileListsMatchTheExactExtension)
{
    // A name may start with a colon, which alone would name a built-in resource.
    for (const char *name : {"a.lua", "b.LUA", "c.lua.bak", "d.lua", "lua", "e.luac", ":g.lua"})
        m_sandbox.writeFile(QString("Documents/scripts/") + name, "x");
    QDir().mkpath(documents("scripts/f.lua"));
    EXPECT_EQ(KXCommons::getFilenamelistOfType("lua", documents("scripts")),
              QStringList({":g.lua", "a.lua", "d.lua", "f.lua"}));
    EXPECT_TRUE(KXCommons::getFilenamelistOfType("lua", documents("absent")).isEmpty());
}

TEST_F(KXCommonsTest, DownloadFoldersAreMadeOnDemandAndKeptOutOfTheBackup)
{
    EXPECT_FALSE(KXCommons::hasLocalLua());
    EXPECT_FALSE(QFileInfo::exists(documents("lua"))) << "asking does not create";

    EXPECT_EQ(KXCommons::getLuaCacheWithName("main.lua"), documents("lua/main.lua"));
    EXPECT_TRUE(QFileInfo(documents("lua")).isDir());
    EXPECT_TRUE(isMarked(documents("lua")));
    EXPECT_TRUE(KXCommons::hasLocalLua());

    ASSERT_TRUE(fnd::FileAttributes::setExcludedFromBackup(documents("lua"), false));
    KXCommons::getLuaCacheWithName("other.lua");
    EXPECT_FALSE(isMarked(documents("lua"))) << "only a folder just made gets the mark";

    const struct {
        std::string desc;
        QString path, folder;
    } folders[] = {
        {"data pack", KXCommons::getUpdateCachePath(), documents("update")},
        {"data pack file", KXCommons::getFileInUpdateCachePathWithName("hero.xml"), documents("update")},
        {"videos", KXCommons::getVideoCacheWithName("12/3.ts"), documents("video")},
        {"patch root", KXCommons::getPatchPath(), documents("patch")},
        {"patch set", KXCommons::getPatchPathWithFolder("p1"), documents("patch/p1")},
    };
    for (const auto &c : folders) {
        EXPECT_TRUE(c.path.startsWith(c.folder)) << c.desc;
        EXPECT_TRUE(QFileInfo(c.folder).isDir()) << c.desc;
        EXPECT_TRUE(isMarked(c.folder)) << c.desc;
    }
    EXPECT_FALSE(QFileInfo::exists(documents("video/12"))) << "only the video folder itself is made";

    KXCommons::getPatchPathWithFolder("p2");
    EXPECT_TRUE(isMarked(documents("patch/p2")));
}

TEST_F(KXCommonsTest, APatchSetMarksOnlyItsOwnFolder)
{
    KXCommons::getPatchPathWithFolder("p1");
    EXPECT_TRUE(isMarked(documents("patch/p1")));
    EXPECT_FALSE(isMarked(documents("patch"))) << "the parent made on the way is not marked";
}

TEST_F(KXCommonsTest, UserCacheFolders)
{
    EXPECT_EQ(KXCommons::getLibraryCachesPath(), caches("userCache"));
    EXPECT_FALSE(QFileInfo::exists(caches("userCache")));
    EXPECT_EQ(KXCommons::getThemePathWithName("night"), caches("userCache/night"));
    EXPECT_FALSE(QFileInfo::exists(caches("userCache")));

    EXPECT_TRUE(KXCommons::getLibraryOtherFilePathByFileName(" ").isNull());
    EXPECT_EQ(KXCommons::getLibraryOtherFilePathByFileName("user.me"), caches("userCache/user.me"));
    EXPECT_TRUE(QFileInfo(caches("userCache")).isDir());
    EXPECT_FALSE(isMarked(caches("userCache")));

    EXPECT_EQ(KXCommons::getCacheDataWithName("IM_Voice"), caches("userCache/CacheData/IM_Voice"));
    EXPECT_TRUE(QFileInfo(caches("userCache/CacheData")).isDir());
    EXPECT_FALSE(QFileInfo::exists(caches("userCache/CacheData/IM_Voice")));
}

TEST_F(KXCommonsTest, VideoItemFolders)
{
    EXPECT_EQ(KXCommons::getLibraryVideoPathByItemId("42"), documents("video/42"));
    EXPECT_TRUE(QFileInfo(documents("video/42")).isDir());
    EXPECT_FALSE(isMarked(documents("video/42")));

    m_sandbox.writeFile("Documents/video/43", "a plain file");
    EXPECT_EQ(KXCommons::getLibraryVideoPathByItemId("43"), documents("video/43"))
        << "the path comes back even when the folder cannot be made";
    EXPECT_TRUE(QFileInfo(documents("video/43")).isFile());
}

TEST_F(KXCommonsTest, NamesThatWouldLeaveTheirFolderAreRefused)
{
    EXPECT_TRUE(KXCommons::getLibraryVideoPathByItemId("../../Library").isNull());
    EXPECT_TRUE(KXCommons::getLibraryVideoPathByItemId("1/2").isNull());
    EXPECT_TRUE(KXCommons::getLuaCacheWithName("../evil.lua").isNull());
    EXPECT_TRUE(KXCommons::getPatchPathWithFolder("..").isNull());
    EXPECT_FALSE(QFileInfo::exists(m_sandbox.root() + "/Library/evil.lua"));
    EXPECT_FALSE(QFileInfo::exists(documents("patch"))) << "nothing is made for a refused name";
}

TEST_F(KXCommonsTest, BackupMarkNeedsAnItem)
{
    EXPECT_FALSE(KXCommons::addSkipBackupAttributeToItemAtPath(documents("nothing")));
    EXPECT_FALSE(QFileInfo::exists(documents("nothing")));
    m_sandbox.writeFile("Documents/file.bin", "x");
    EXPECT_TRUE(KXCommons::addSkipBackupAttributeToItemAtPath(documents("file.bin")));
    EXPECT_TRUE(isMarked(documents("file.bin")));
}

TEST_F(KXCommonsTest, CacheSizeText)
{
    const struct {
        std::string desc;
        qint64 fileBytes;
        qint64 pictureBytes;
        QString want;
    } cases[] = {
        {"nothing cached", 0, 0, "0k"},
        {"0.05 MB", 52429, 0, "0k"},
        {"just over 0.1 MB shows two decimals", 104858, 0, "0.10M"},
        {"2 MB exactly", 2 * 1048576, 0, "2M"},
        {"1.5 MB", 1572864, 0, "1.5M"},
        {"1.25 MB", 1310720, 0, "1.25M"},
        {"pictures count too", 1048576, 1048576 / 2, "1.5M"},
        {"pictures only", 0, 3 * 1048576, "3M"},
    };
    for (const auto &c : cases) {
        testsupport::TempSandbox sandbox;
        if (c.fileBytes)
            sandbox.writeFile("Library/Caches/userCache/blob.bin", QByteArray(c.fileBytes, 'z'));
        const qint64 pictures = c.pictureBytes;
        KXCommons::setImageCacheHooks([pictures] { return pictures; }, {});
        EXPECT_EQ(KXCommons::getCacheSize(), c.want) << c.desc;
    }
    KXCommons::setImageCacheHooks({}, {});
    EXPECT_EQ(KXCommons::getCacheSize(), "0k") << "no picture cache hooked in";
}

TEST_F(KXCommonsTest, ClearingKeepsTheGuideTheFollowedListTheUserAndTheSavedPlans)
{
    for (const char *name : {"guide/hero.xml", "attentionMoxs", "user.me", "inscription", "urlCache/a.data",
                             "plan.plist", ".hidden"})
        m_sandbox.writeFile(QString("Library/Caches/userCache/") + name, "x");
    int picturesCleared = 0;
    KXCommons::setImageCacheHooks([] { return qint64(0); }, [&picturesCleared] { ++picturesCleared; });

    KXCommons::clearCache();

    EXPECT_EQ(entriesOf(caches("userCache")), QStringList({"attentionMoxs", "guide", "inscription", "user.me"}));
    EXPECT_TRUE(QFile::exists(caches("userCache/guide/hero.xml")));
    EXPECT_EQ(picturesCleared, 1);
}

TEST_F(KXCommonsTest, EarlierLayoutMovesIntoDocuments)
{
    m_sandbox.writeFile("Library/Caches/video/1/a.ts", "old video");
    m_sandbox.writeFile("Library/Caches/lua/main.lua", "old script");
    m_sandbox.writeFile("Documents/lua/main.lua", "new script");

    KXCommons::move2DoctmentFile();

    EXPECT_TRUE(QFile::exists(documents("video/1/a.ts")));
    EXPECT_TRUE(QFileInfo(documents("update")).isDir()) << "the old folder made by its accessor moved over";
    QFile script(documents("lua/main.lua"));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    EXPECT_EQ(script.readAll(), "new script") << "an existing Documents folder wins";
    for (const char *name : {"video", "update", "lua"})
        EXPECT_FALSE(QFileInfo::exists(caches(name))) << name;

    KXCommons::removeLuaPath();
    EXPECT_FALSE(QFileInfo::exists(documents("lua")));
}

TEST_F(KXCommonsTest, SizesOfFilesAndFolders)
{
    m_sandbox.writeFile("Documents/a/one.bin", QByteArray(1048576, 'a'));
    m_sandbox.writeFile("Documents/a/two.bin", QByteArray(1048576, 'b'));
    EXPECT_EQ(KXCommons::fileSizeAtPath(documents("a/one.bin")), 1048576);
    EXPECT_EQ(KXCommons::fileSizeAtPath(documents("none")), 0);
    EXPECT_DOUBLE_EQ(KXCommons::folderSizeAtPath(documents("a")), 2.0);
    EXPECT_DOUBLE_EQ(KXCommons::folderSizeAtPath(documents("none")), 0.0);
    EXPECT_TRUE(KXCommons::isFileExistAtPath(documents("a")));
    EXPECT_FALSE(KXCommons::isFileExistAtPath(documents("none")));
}
