#include "core/KXDBManager.h"

#include "im/MyFriendModelData.h"
#include "push/KXMessageStateModel.h"
#include "push/VZNotifyListData.h"
#include "video/KXVideoDatas.h"

#include "foundation/Bundle.h"
#include "support/TempSandbox.h"

#include "core/LogCapture.h"
#include "core/QStringPrinter.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sqlite3.h>

namespace {

std::shared_ptr<MyFriendModelData> makeFriend(const QString &id, const QString &nickname)
{
    return MyFriendModelData::createWithDictionary(QVariantMap{
        {"id", id}, {"im_id", "im" + id}, {"nickname", nickname}, {"sex", 1}, {"avatar", "http://a/" + id}});
}

std::shared_ptr<VZNotifyListData> makeGroup(const QString &title, int unread)
{
    return VZNotifyListData::createWithDictionary(
        QVariantMap{{"title", title}, {"unread", unread}, {"content", "latest"}, {"max_id", 7}, {"type", 1}});
}

std::shared_ptr<KXVideoDatas> makeVideo(const QString &id, const QString &playbackTime)
{
    auto video = KXVideoDatas::createWithDictionary(QJsonDocument::fromJson(R"({
        "id": "", "is_live": 0, "source_url": "http://v/page", "width": 640,
        "video_urls": {"sd": "http://v/sd.mp4", "multi_mp4_hd": [{"url": "http://v/1.ts", "seconds": 10}]}
    })").toVariant());
    video->id = id;
    video->playbackTime = playbackTime;
    return video;
}

QStringList nicknames(const QList<std::shared_ptr<MyFriendModelData>> &friends)
{
    QStringList out;
    for (const auto &f : friends)
        out << f->nickname;
    return out;
}

// Each test works on a fresh sandbox, so on a database file of its own.
class KXDBManagerTest : public ::testing::Test {
protected:
    QStringList columnsOf(const QString &table)
    {
        QStringList names;
        const QString quoted = *KXDatabase::quotedIdentifier(table);
        for (const QVariantMap &row : KXDBManager().getDataBySQL("PRAGMA table_info(" + quoted + ")"))
            names << row.value("name").toString();
        return names;
    }

    testsupport::TempSandbox m_sandbox;
};

} // namespace

TEST_F(KXDBManagerTest, FriendsAreKeptPerUserInInsertionOrder)
{
    KXDBManager db;
    EXPECT_FALSE(db.existFriendTableWithUserId("100"));
    EXPECT_TRUE(db.friendListByUserId("100").isEmpty()) << "no table yet reads as no friends";

    ASSERT_TRUE(db.insertFriendList(*makeFriend("1", "first"), "100"));
    ASSERT_TRUE(db.insertFriendList(*makeFriend("2", "second"), "100"));
    ASSERT_TRUE(db.insertFriendList(*makeFriend("1", "first again"), "100"));
    EXPECT_TRUE(db.existFriendTableWithUserId("100"));
    EXPECT_EQ(nicknames(db.friendListByUserId("100")), (QStringList{"second", "first again"}))
        << "the same id twice leaves one row, moved to the end";

    const auto stored = db.friendListByUserId("100").last();
    EXPECT_EQ(stored->jsonDictionary(), makeFriend("1", "first again")->jsonDictionary())
        << "every field comes back as text; self_explicable as the empty text";

    EXPECT_TRUE(db.friendListByUserId("200").isEmpty()) << "another user sees none of them";
    ASSERT_TRUE(db.insertFriendList(*makeFriend("9", "theirs"), "200"));
    EXPECT_EQ(nicknames(db.friendListByUserId("200")), QStringList{"theirs"});

    ASSERT_TRUE(db.deleteFriendList(*makeFriend("2", ""), "100"));
    EXPECT_EQ(nicknames(db.friendListByUserId("100")), QStringList{"first again"});
}

TEST_F(KXDBManagerTest, EmptyUserIdsAllMeanTheDefaultUser)
{
    const struct {
        std::string desc;
        QString userId;
    } cases[] = {
        {"no id", QString()}, {"the empty text", ""}, {"blanks", "   "}, {"a null marker", "<null>"},
    };
    KXDBManager db;
    ASSERT_TRUE(db.insertFriendList(*makeFriend("1", "anonymous"), ""));
    ASSERT_TRUE(db.insertMessageListWith(*makeGroup("notice", 1), QString()));
    for (const auto &c : cases) {
        EXPECT_EQ(KXDBManager::getUserId(c.userId), "DefultUser") << c.desc;
        EXPECT_EQ(nicknames(db.friendListByUserId(c.userId)), QStringList{"anonymous"}) << c.desc;
        EXPECT_EQ(db.getMessageListWithUserId(c.userId).size(), 1) << c.desc;
    }
    EXPECT_TRUE(db.isExistTable("FriendListTable_DefultUser"));
    EXPECT_TRUE(db.isExistTable("KXMessageInfoTable_DefultUser"));
    EXPECT_EQ(KXDBManager::getUserId("42"), "42");
}

TEST_F(KXDBManagerTest, GroupsAreReplacedByTitle)
{
    KXDBManager db;
    ASSERT_TRUE(db.insertMessageListWith(*makeGroup("系统公告", 5), "7"));
    ASSERT_TRUE(db.insertMessageListWith(*makeGroup("评论提醒", 2), "7"));
    ASSERT_TRUE(db.insertMessageListWith(*makeGroup("系统公告", 0), "7"));

    const auto groups = db.getMessageListWithUserId("7");
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups.at(0)->title, "评论提醒");
    EXPECT_EQ(groups.at(1)->title, "系统公告");
    EXPECT_EQ(groups.at(1)->unread, "0") << "the cleared count replaced the old group";
    EXPECT_EQ(groups.at(1)->max_id, "7");

    ASSERT_TRUE(db.deleteMessageListWith(*makeGroup("评论提醒", 0), "7"));
    EXPECT_EQ(db.getMessageListWithUserId("7").size(), 1);
    ASSERT_TRUE(db.deleteMessageListWithUserId("7"));
    EXPECT_TRUE(db.getMessageListWithUserId("7").isEmpty());
}

TEST_F(KXDBManagerTest, DeletingTheGroupsOfAUserWithoutATableFailsAndIsLogged)
{
    KXDBManager db;
    LogCapture log;
    EXPECT_FALSE(db.deleteMessageListWithUserId("nobody"));
    const QStringList errors = log.texts(fnd::log::Level::Error);
    ASSERT_EQ(errors.size(), 2);
    EXPECT_EQ(errors.at(0), "-[KXDBManager deleteDataBySQL:]");
    EXPECT_TRUE(errors.at(1).startsWith("Err 1: no such table")) << errors.at(1).toStdString();
}

TEST_F(KXDBManagerTest, MessageMarksAreOneRowPerUser)
{
    KXDBManager db;
    EXPECT_FALSE(db.getMessageStatByUserId("5")) << "nothing stored";

    auto marks = KXMessageStateModel::createWithDictionary(QVariantMap{{"maxReadId", 10}, {"maxDeleteId", 3}});
    ASSERT_TRUE(db.insertMessageStat(*marks, "5"));
    marks->maxReadId = "12";
    ASSERT_TRUE(db.insertMessageStat(*marks, "5"));
    ASSERT_TRUE(db.insertMessageStat(*KXMessageStateModel::createWithDictionary(QVariantMap{{"maxReadId", 1}}), "6"));

    const auto stored = db.getMessageStatByUserId("5");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->maxReadId, "12") << "the second insert replaced the first";
    EXPECT_EQ(stored->maxDeleteId, "3");
    EXPECT_EQ(db.getDataBySQL("select * from MessageStatTable").size(), 2);
    EXPECT_EQ(db.getMessageStatByUserId("6")->maxReadId, "1");
    EXPECT_FALSE(db.getMessageStatByUserId("never"));
    EXPECT_TRUE(db.createMessageStatTable()) << "an existing table is fine";
}

TEST_F(KXDBManagerTest, VideoPositionsAreKeptPerVideo)
{
    KXDBManager db;
    EXPECT_EQ(db.getPlayBackTimeWith(*makeVideo("v1", "")), 0) << "never stored";

    ASSERT_TRUE(db.insertVideoPlayinfoWith(*makeVideo("v1", "125")));
    ASSERT_TRUE(db.insertVideoPlayinfoWith(*makeVideo("v2", "9")));
    EXPECT_EQ(db.getPlayBackTimeWith(*makeVideo("v1", "")), 125);
    ASSERT_TRUE(db.insertVideoPlayinfoWith(*makeVideo("v1", "300")));
    EXPECT_EQ(db.getPlayBackTimeWith(*makeVideo("v1", "")), 300);
    EXPECT_EQ(db.getDataBySQL("select * from KXVideoInfoTable").size(), 2);

    const QVariantMap row = db.getDataBySQL("select * from KXVideoInfoTable where id = ?", {"v1"}).first();
    EXPECT_EQ(QJsonDocument::fromJson(row.value("video_urls").toString().toUtf8()).toVariant(),
              makeVideo("v1", "")->video_urls->jsonDictionary())
        << "a nested record is stored as its JSON text";
    EXPECT_EQ(row.value("width").toString(), "640");

    ASSERT_TRUE(db.deleteVideoPlayinfoWith(*makeVideo("v1", "")));
    EXPECT_EQ(db.getPlayBackTimeWith(*makeVideo("v1", "")), 0) << "played to the end";
    EXPECT_EQ(db.getPlayBackTimeWith(*makeVideo("v2", "")), 9);
}

TEST_F(KXDBManagerTest, TablesHaveTheRecordsKeysAsTextColumns)
{
    KXDBManager db;
    ASSERT_TRUE(db.insertFriendList(*makeFriend("1", "a"), "u"));
    ASSERT_TRUE(db.insertMessageListWith(*makeGroup("g", 1), "u"));
    ASSERT_TRUE(db.insertMessageStat(*KXMessageStateModel::create(), "u"));
    ASSERT_TRUE(db.insertVideoPlayinfoWith(*makeVideo("v", "1")));

    EXPECT_EQ(columnsOf("FriendListTable_u"),
              (QStringList{"id", "im_id", "nickname", "sex", "self_explicable", "avatar", "extrInfo", "uId"}));
    EXPECT_EQ(columnsOf("KXMessageInfoTable_u"),
              (QStringList{"content", "create_time", "max_id", "title", "type", "unread", "extrInfo", "mId"}));
    EXPECT_EQ(columnsOf("MessageStatTable"), (QStringList{"maxReadId", "maxDeleteId", "extrInfo", "UserId", "sId"}));
    EXPECT_EQ(columnsOf("KXVideoInfoTable"),
              (QStringList{"id", "is_live", "video_type", "source_url", "image_url", "width", "height", "video_width",
                           "video_height", "video_length", "playbackTime", "source_site", "parse_type",
                           "last_parse_time", "video_urls", "video_sizes", "title", "extrInfo", "vId"}));
}

TEST_F(KXDBManagerTest, HostileTextsAreStoredVerbatim)
{
    const struct {
        std::string desc;
        QString text;
    } cases[] = {
        {"a single quote", "O'Neil"},
        {"a statement riding along", "x'); DROP TABLE \"FriendListTable_safe\"; --"},
        {"double quotes", "say \"hi\""},
        {"LIKE wildcards and a semicolon", "%_*;"},
        {"Chinese and emoji", QString::fromUtf8("王者 🎮")},
        {"a NUL character inside", QString::fromUtf8("a\0b", 3)},
        {"a question mark placeholder", "?"},
    };
    KXDBManager db;
    ASSERT_TRUE(db.insertFriendList(*makeFriend("keep", "untouched"), "safe"));
    int id = 0;
    for (const auto &c : cases) {
        const QString friendId = QString::number(++id);
        ASSERT_TRUE(db.insertFriendList(*makeFriend(friendId, c.text), "hostile")) << c.desc;
        ASSERT_TRUE(db.insertMessageListWith(*makeGroup(c.text, id), "hostile")) << c.desc;
        EXPECT_EQ(db.friendListByUserId("hostile").last()->nickname, c.text) << c.desc;
        EXPECT_EQ(db.getMessageListWithUserId("hostile").last()->title, c.text) << c.desc;
    }
    ASSERT_TRUE(db.deleteMessageListWith(*makeGroup("O'Neil", 0), "hostile"));
    EXPECT_EQ(db.getMessageListWithUserId("hostile").size(), std::size(cases) - 1) << "only the exact title went";
    EXPECT_EQ(nicknames(db.friendListByUserId("safe")), QStringList{"untouched"});
}

TEST_F(KXDBManagerTest, UserIdsWithSqlMetacharactersGetTablesOfTheirOwn)
{
    const QString ids[] = {"1\"; DROP TABLE \"FriendListTable_safe\"; --", "x'y", "a b", "名字", "[brackets]"};
    KXDBManager db;
    ASSERT_TRUE(db.insertFriendList(*makeFriend("keep", "untouched"), "safe"));
    for (const QString &userId : ids) {
        ASSERT_TRUE(db.insertFriendList(*makeFriend("1", "of " + userId), userId)) << userId.toStdString();
        ASSERT_TRUE(db.insertMessageStat(*KXMessageStateModel::createWithDictionary(QVariantMap{{"maxReadId", userId}}),
                                         userId));
        EXPECT_TRUE(db.existFriendTableWithUserId(userId)) << userId.toStdString();
    }
    for (const QString &userId : ids) {
        EXPECT_EQ(nicknames(db.friendListByUserId(userId)), QStringList{"of " + userId}) << userId.toStdString();
        EXPECT_EQ(db.getMessageStatByUserId(userId)->maxReadId, userId) << userId.toStdString();
    }
    EXPECT_EQ(nicknames(db.friendListByUserId("safe")), QStringList{"untouched"});
    EXPECT_FALSE(db.insertFriendList(*makeFriend("1", "x"), QString::fromUtf8("nul\0id", 6)))
        << "a NUL in a table name is refused";
}

TEST_F(KXDBManagerTest, DataOutlivesTheManagerAndStaysWithItsSandbox)
{
    {
        KXDBManager db;
        ASSERT_TRUE(db.insertFriendList(*makeFriend("1", "kept"), "u"));
        ASSERT_TRUE(db.insertVideoPlayinfoWith(*makeVideo("v", "42")));
    }
    EXPECT_TRUE(QFileInfo(m_sandbox.root() + "/Library/Caches/kx_message_and_video.db").isFile());
    EXPECT_EQ(nicknames(KXDBManager().friendListByUserId("u")), QStringList{"kept"}) << "a new manager reopens the file";
    EXPECT_EQ(KXDBManager().getPlayBackTimeWith(*makeVideo("v", "")), 42);
    {
        testsupport::TempSandbox other;
        EXPECT_TRUE(KXDBManager().friendListByUserId("u").isEmpty()) << "another sandbox, another file";
    }
    EXPECT_EQ(nicknames(KXDBManager().friendListByUserId("u")), QStringList{"kept"});
}

TEST_F(KXDBManagerTest, CoreCallsRunBoundStatementsAndReportFailures)
{
    LogCapture log;
    KXDBManager db;
    ASSERT_TRUE(db.insertDataWithSQL("CREATE TABLE notes (body TEXT)"));
    ASSERT_TRUE(db.insertDataWithSQL("insert into notes (body) values (?)", {"it's"}));
    EXPECT_EQ(db.getDataBySQL("select body from notes where body = ?", {"it's"}),
              (QList<QVariantMap>{{{"body", "it's"}}}));
    EXPECT_TRUE(db.isExistTable("notes"));
    EXPECT_FALSE(db.isExistTable("no_notes"));

    EXPECT_FALSE(db.insertDataWithSQL("insert into notes (body) values (?)", {})) << "a missing value";
    EXPECT_FALSE(db.insertDataWithSQL("not sql at all"));
    EXPECT_TRUE(db.getDataBySQL("select * from missing").isEmpty());
    EXPECT_TRUE(db.deleteDataBySQL("delete from notes where body = ?", {"it's"}));
    EXPECT_TRUE(db.getDataBySQL("select * from notes").isEmpty());
    EXPECT_EQ(log.texts(fnd::log::Level::Error).filter("-[KXDBManager").size(), 3);
}

TEST_F(KXDBManagerTest, AnUnopenableFileReadsEmptyAndRefusesWrites)
{
    QDir().mkpath(KXDBManager::databasePath()); // a folder where the file belongs
    KXDBManager db;
    EXPECT_FALSE(db.insertFriendList(*makeFriend("1", "x"), "u"));
    EXPECT_TRUE(db.friendListByUserId("u").isEmpty());
    EXPECT_EQ(db.getPlayBackTimeWith(*makeVideo("v", "")), 0);
    EXPECT_FALSE(db.getMessageStatByUserId("u"));
}

TEST(KXDBManagerSeedTest, TheBundlesSeedFileIsCopiedWhenNoneExists)
{
    QTemporaryDir bundle;
    const QString previousBundle = fnd::Bundle::path();
    sqlite3 *seed = nullptr;
    ASSERT_EQ(sqlite3_open((bundle.path() + "/kx_message_and_video.db").toUtf8().constData(), &seed), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(seed,
                           "CREATE TABLE KXVideoInfoTable (id TEXT UNIQUE, playbackTime TEXT, vId INTEGER PRIMARY KEY);"
                           "INSERT INTO KXVideoInfoTable (id, playbackTime) VALUES ('seeded', '77');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(seed);
    fnd::Bundle::setPath(bundle.path());

    {
        testsupport::TempSandbox sandbox;
        EXPECT_EQ(KXDBManager().getPlayBackTimeWith(*makeVideo("seeded", "")), 77);
    }
    {
        LogCapture log;
        testsupport::TempSandbox sandbox;
        QFile::remove(bundle.path() + "/kx_message_and_video.db");
        KXDBManager db;
        EXPECT_TRUE(log.all().contains("the seed database was not copied")) << log.all().toStdString();
        EXPECT_TRUE(db.insertFriendList(*makeFriend("1", "x"), "u")) << "the database starts empty";
    }
    fnd::Bundle::setPath(previousBundle);
}

TEST(KXDBManagerSeedTest, TheBundlesSeedLetsAFirstLaunchReadTheMessageMarksWithoutAnError)
{
    LogCapture log;
    testsupport::TempSandbox sandbox;
    KXDBManager db;
    EXPECT_TRUE(db.isExistTable("MessageStatTable")) << "the seed holds the table every user shares";
    EXPECT_FALSE(db.getMessageStatByUserId(""));
    EXPECT_TRUE(log.texts(fnd::log::Level::Error).isEmpty()) << log.all().toStdString();
    EXPECT_TRUE(db.insertMessageStat(*KXMessageStateModel::createWithDictionary(QVariantMap{{"maxReadId", 4}}), ""));
    EXPECT_EQ(db.getMessageStatByUserId("")->maxReadId, "4");
}
