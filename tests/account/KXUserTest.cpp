/*
 * Follows the current user's record and the file behind it through first use, login, profile
 * refresh, logout and saving. KXUser::me() gives the one record of the run; setUserInfo(),
 * updateUserInfo() and clear() change it and write the file, which the tests read back with
 * storedUser(). A new TempSandbox inside a test plays the next run, because the record is read
 * again under a new root. Being logged in is no stored flag but follows from an id and a token.
 * The last test covers the wrappers that turn lists and replies into users.
 */
#include "UserFixture.h"

#include "account/KXPersonUserList.h"
#include "account/KXUserTemp.h"

#include "core/KXClock.h"
#include "core/LogCapture.h"

#include "foundation/UserDefaults.h"

#include <QFile>

using accounttest::fullUserDictionary;

namespace {

class KXUserTest : public accounttest::UserFixture {
protected:
    // Runs after a failed test too, so that a time fixed by one test does not reach the next.
    void TearDown() override { KXClock::setNowProvider({}); }

    // This id lives in the user defaults and not in the user file, which is why it survives
    // clear().
    static QString advertUserId() { return fnd::UserDefaults::standard().stringForKey(KXUser::AdvertUserIdKey); }
};

// The fields the record keeps for this run only, stored empty.
const QStringList kMemoryOnlyUserFields = {"secret", "sig", "im_id"};

} // namespace

TEST_F(KXUserTest, NobodyStoredGivesOneLoggedOutRecordOfEmptyTextsAndZeroCounts)
{
    const auto user = KXUser::me();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->user_id, "");
    // A null QString also equals an empty text, so the comparison above cannot tell the two apart.
    EXPECT_FALSE(user->user_id.isNull()) << "the fields are empty texts, not unset";
    EXPECT_EQ(user->token, "");
    EXPECT_EQ(user->nickname, "");
    EXPECT_EQ(user->publishes, "0");
    EXPECT_EQ(user->fans, "0");
    EXPECT_EQ(user->attentions, "0");
    EXPECT_FALSE(KXUser::isLogin());
    EXPECT_EQ(KXUser::me(), user) << "later calls give the same record";
}

TEST_F(KXUserTest, StoredUserIsReadOnFirstUse)
{
    // The file must be there before the first me(), which reads it; after that the record in
    // memory is the one that counts.
    storeUser({{"user_id", "1001"}, {"userid", "1001"}, {"token", "t0ken"}, {"nickname", "峡谷旅人"}});
    const auto user = KXUser::me();
    EXPECT_EQ(user->user_id, "1001");
    EXPECT_EQ(user->token, "t0ken");
    EXPECT_EQ(user->nickname, "峡谷旅人");
    EXPECT_TRUE(KXUser::isLogin());
}

TEST_F(KXUserTest, EveryFieldRoundTripsThroughTheUserFileExceptTheInMemoryOnes)
{
    const QVariantMap server = fullUserDictionary();
    KXUser::setUserInfo(server);
    const auto user = KXUser::me();
    // A field added to KXUser changes this number and the size of the file, 45 + 1 = 46, which the
    // test of clear() expects as well.
    EXPECT_EQ(KXUser::fields().own().size(), 45u);
    EXPECT_EQ(user->secret, "secret-value") << "kept in memory for this run";
    ASSERT_TRUE(user->user_mox_info);
    EXPECT_EQ(user->user_mox_info->identity_info, "role-identity_info");
    EXPECT_TRUE(user->userEmoji.isEmpty()) << "faces never come from a profile";

    const QVariantMap stored = storedUser();
    EXPECT_EQ(stored.size(), 46) << "45 fields and extrInfo";
    for (auto it = server.cbegin(); it != server.cend(); ++it) {
        // These two are not stored as they were sent, so they are compared on their own below.
        if (it.key() == "user_mox_info" || it.key() == "userEmoji")
            continue;
        const QVariant expected = kMemoryOnlyUserFields.contains(it.key()) ? QVariant("") : it.value();
        EXPECT_EQ(stored.value(it.key()), expected) << it.key().toStdString();
    }
    QVariantMap role = server.value("user_mox_info").toMap();
    // The role is written as a record of its own and so gets its own empty extrInfo beside the
    // server's keys.
    role.insert("extrInfo", "");
    EXPECT_EQ(stored.value("user_mox_info").toMap(), role);
    EXPECT_EQ(stored.value("userEmoji"), QVariant(""));
    EXPECT_EQ(stored.value("extrInfo"), QVariant(""));

    // The next run reads the same user back.
    const QString firstRun = userFile();
    // The old path has to be taken before this line, because from here on userFile() points below
    // the new root.
    testsupport::TempSandbox nextRun;
    QDir().mkpath(QFileInfo(userFile()).path());
    ASSERT_TRUE(QFile::copy(firstRun, userFile()));
    // The pointer still holds the first run's record, so this is the state in memory. Only the
    // three fields that are stored empty may differ after reading back.
    QVariantMap expected = user->jsonDictionary();
    for (const QString &key : kMemoryOnlyUserFields)
        expected.insert(key, "");
    EXPECT_EQ(KXUser::me()->jsonDictionary(), expected);
    EXPECT_TRUE(KXUser::isLogin());
}

TEST_F(KXUserTest, ParsingMirrorsTheIdsZeroesTheCountsAndEmptiesWhatIsAbsent)
{
    // An id given alone fills both id fields, while two different ids stay as they are. A count
    // that is absent, blank or the null marker reads zero: publishes 4, fans 9 and a null-marker
    // attentions come out as 4, 9 and 0.
    const struct {
        std::string desc;
        QVariantMap source;
        QString user_id, userid, publishes, fans, attentions, city;
    } cases[] = {
        {"only userid", {{"userid", "123"}}, "123", "123", "0", "0", "0", ""},
        {"only user_id", {{"user_id", "77"}}, "77", "77", "0", "0", "0", ""},
        {"both ids differ: each kept", {{"user_id", "1"}, {"userid", "2"}}, "1", "2", "0", "0", "0", ""},
        {"counts given", {{"publishes", 4}, {"fans", "9"}, {"attentions", "<null>"}}, "", "", "4", "9", "0", ""},
        {"blank counts read zero", {{"publishes", " "}, {"fans", QVariant()}}, "", "", "0", "0", "0", ""},
        {"a number is its text", {{"user_id", 42}, {"city", "杭州"}}, "42", "42", "0", "0", "0", "杭州"},
    };
    for (const auto &c : cases) {
        auto user = KXUser::create();
        // Filled beforehand, so that parsing has to empty the fields and cannot pass by leaving
        // them alone.
        user->city = "stale";
        user->nickname = "stale";
        user->parse(c.source);
        EXPECT_EQ(user->user_id, c.user_id) << c.desc;
        EXPECT_EQ(user->userid, c.userid) << c.desc;
        EXPECT_EQ(user->publishes, c.publishes) << c.desc;
        EXPECT_EQ(user->fans, c.fans) << c.desc;
        EXPECT_EQ(user->attentions, c.attentions) << c.desc;
        EXPECT_EQ(user->city, c.city) << c.desc;
        EXPECT_EQ(user->nickname, "") << c.desc << ": an absent key empties the field";
        ASSERT_TRUE(user->user_mox_info) << c.desc;
        EXPECT_EQ(user->user_mox_info->tier, QString()) << c.desc << ": no role given, no field set";
    }
}

TEST_F(KXUserTest, LoginNeedsAnIdAndAToken)
{
    // Either id will do, but a token is needed with it. Blank texts and null markers count as
    // missing in both places.
    const struct {
        std::string desc;
        QString user_id, userid, token;
        bool login;
    } cases[] = {
        {"user id and token", "1", "", "t", true},
        {"only the second id and a token", "", "123", "t", true},
        {"both ids without a token", "1", "1", "", false},
        {"a token without any id", "", "", "t", false},
        {"a null marker is no id", "<null>", "", "t", false},
        {"blank user id falls back to the second id", "   ", "5", "t", true},
        {"a null-marker token is no token", "1", "", "null", false},
    };
    for (const auto &c : cases) {
        testsupport::TempSandbox sandbox; // a new root: the record is read again
        // Stored as a file and not passed to setUserInfo(), so the answer depends on what is read
        // back at the start of a run.
        storeUser({{"user_id", c.user_id}, {"userid", c.userid}, {"token", c.token}});
        EXPECT_EQ(KXUser::isLogin(), c.login) << c.desc;
    }
}

TEST_F(KXUserTest, ALoginOfTheSameUserKeepsTheRecordAndEmptiesWhatTheNewReplyLacks)
{
    KXUser::setUserInfo(fullUserDictionary("1001"));
    const auto before = KXUser::me();
    KXUser::setUserInfo(QVariantMap{{"user_id", "1001"}, {"token", "tok-2"}, {"nickname", "新昵称"}});
    // Compares pointers: whoever already holds the record sees the new login's values through it,
    // as the checks below do.
    EXPECT_EQ(KXUser::me(), before) << "the same user is not cleared";
    EXPECT_EQ(before->token, "tok-2");
    EXPECT_EQ(before->nickname, "新昵称");
    EXPECT_EQ(before->city, "") << "absent from the new reply";
    EXPECT_EQ(storedUser().value("city"), QVariant(""));
    EXPECT_EQ(advertUserId(), "1001");
}

TEST_F(KXUserTest, ALoginOfAnotherUserReplacesTheRecordAndRemembersTheNewId)
{
    KXUser::setUserInfo(fullUserDictionary("1001"));
    const auto before = KXUser::me();
    KXUser::setUserInfo(QVariantMap{{"user_id", "2002"}, {"token", "tok-b"}});
    const auto after = KXUser::me();
    // Changing the user swaps the object, so me() has to be asked again. A pointer kept from
    // before goes on showing the old user and does not turn into the new one.
    EXPECT_NE(after, before) << "another user: a new current record";
    EXPECT_EQ(before->user_id, "1001") << "the old record is let go as it was";
    EXPECT_EQ(after->user_id, "2002");
    EXPECT_EQ(after->userid, "2002");
    EXPECT_EQ(after->nickname, "");
    EXPECT_EQ(storedUser().value("user_id"), QVariant("2002"));
    EXPECT_EQ(storedUser().value("nickname"), QVariant(""));
    EXPECT_EQ(advertUserId(), "2002");
    EXPECT_TRUE(KXUser::isLogin());
}

TEST_F(KXUserTest, SomethingOtherThanADictionaryChangesNothing)
{
    KXUser::setUserInfo(fullUserDictionary("1001"));
    const auto before = KXUser::me();
    const QVariantMap file = storedUser();
    // An invalid value, a text and a list must leave the record, the file and the remembered id
    // alone. A profile refresh differs: it takes such a value as an empty dictionary and empties
    // the other fields.
    for (const QVariant &notADictionary : {QVariant(), QVariant("user_id=9"), QVariant(QVariantList{"9"})}) {
        KXUser::setUserInfo(notADictionary);
        EXPECT_EQ(KXUser::me(), before);
        EXPECT_EQ(before->user_id, "1001");
        EXPECT_EQ(storedUser(), file);
        EXPECT_EQ(advertUserId(), "1001");
    }
}

TEST_F(KXUserTest, AProfileRefreshKeepsTheLoginAndTheSocialOriginButNotOtherFields)
{
    KXUser::setUserInfo(fullUserDictionary("1001"));
    const auto user = KXUser::me();
    // The profile brings neither id nor token, and parsing empties what is absent; the login's
    // three values have to be put back afterwards or the refresh would log the user out.
    KXUser::updateUserInfo(QVariantMap{{"nickname", "改名了"}, {"fans", "88"}});
    EXPECT_EQ(user->user_id, "1001");
    // The kept user_id returns after parsing, too late to be mirrored into userid.
    EXPECT_EQ(user->userid, "") << "only user_id, token and thirdPartyUser are kept";
    EXPECT_EQ(user->token, "tok-1001");
    EXPECT_EQ(user->thirdPartyUser, "thirdPartyUser-value");
    EXPECT_EQ(user->nickname, "改名了");
    EXPECT_EQ(user->city, "") << "absent from the profile";
    EXPECT_TRUE(KXUser::isLogin());
    EXPECT_EQ(storedUser().value("nickname"), QVariant("改名了"));

    // Parsing first sets both ids to 9, then user_id alone goes back to 1001, so the two differ
    // afterwards.
    KXUser::updateUserInfo(QVariantMap{{"user_id", "9"}, {"token", "other"}, {"thirdPartyUser", "1"}});
    EXPECT_EQ(user->user_id, "1001") << "the login's own values come back over the profile's";
    EXPECT_EQ(user->token, "tok-1001");
    EXPECT_EQ(user->thirdPartyUser, "thirdPartyUser-value");
    EXPECT_EQ(user->userid, "9");
    KXUser::updateUserInfo(QVariant("not a dictionary"));
    EXPECT_EQ(user->nickname, "") << "parsed as an empty dictionary";
    EXPECT_EQ(user->token, "tok-1001");
    EXPECT_EQ(user->fans, "0");
}

TEST_F(KXUserTest, ClearLogsOutAndLeavesAFileOfEmptyTexts)
{
    KXUser::setUserInfo(fullUserDictionary("1001"));
    KXUser::clear();
    EXPECT_FALSE(KXUser::isLogin());
    const QVariantMap stored = storedUser();
    ASSERT_EQ(stored.size(), 46);
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        // The role is a nested record and not a text, so it is left out of this comparison.
        if (it.key() != "user_mox_info")
            EXPECT_EQ(it.value(), QVariant("")) << it.key().toStdString();
    }
    EXPECT_EQ(advertUserId(), "1001") << "the last login's id stays";

    const QString firstRun = userFile();
    testsupport::TempSandbox nextRun;
    QDir().mkpath(QFileInfo(userFile()).path());
    ASSERT_TRUE(QFile::copy(firstRun, userFile()));
    // The file holds empty texts for the counts, and parsing turns these into zeros when it is
    // read.
    EXPECT_EQ(KXUser::me()->fans, "0") << "the counts read zero again at the next start";
    EXPECT_EQ(KXUser::me()->user_id, "");
}

TEST_F(KXUserTest, UsedDaysCountCalendarDaysSinceCreation)
{
    // Dates count, not hours: from 23:59 to 00:01 is two minutes and gives 1, while 09:30 to 23:00
    // on one day gives 0. From 1 February to 1 March 2024 is 29 days because of the leap day. A
    // creation time that is missing or in another format gives 0.
    const struct {
        std::string desc;
        QString created;
        QDateTime now;
        int days;
    } cases[] = {
        {"the creation day", "2024-03-18 09:30:00", QDateTime(QDate(2024, 3, 18), QTime(23, 0)), 0},
        {"just past midnight", "2024-03-18 23:59:00", QDateTime(QDate(2024, 3, 19), QTime(0, 1)), 1},
        {"a leap month later", "2024-02-01 12:00:00", QDateTime(QDate(2024, 3, 1), QTime(8, 0)), 29},
        {"no creation time", "", QDateTime(QDate(2024, 3, 18), QTime(12, 0)), 0},
        {"an unreadable one", "18/03/2024", QDateTime(QDate(2024, 3, 18), QTime(12, 0)), 0},
    };
    for (const auto &c : cases) {
        const QDateTime now = c.now;
        // Captured by copy, because the provider stays installed after this round of the loop,
        // when the local value is gone.
        KXClock::setNowProvider([now] { return now; });
        KXUser::me()->created = c.created;
        EXPECT_EQ(KXUser::getUsedDays(), c.days) << c.desc;
    }
}

TEST_F(KXUserTest, TheUserFileIsTheOwnersAloneAndNeverHoldsTheChatIdentity)
{
    KXUser::setUserInfo(fullUserDictionary("1001"));
    // The chat fields are set on the record itself, so that save() has real values to leave out.
    KXUser::me()->sig = "chat-signature";
    KXUser::me()->im_id = "im1001";
    ASSERT_TRUE(KXUser::save());
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // Qt can report the current user's rights beside the owner's. Those bits are masked out, and a
    // right for the group or for others would still show.
    EXPECT_EQ(QFile::permissions(userFile()) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), ownerOnly);
    const QVariantMap stored = storedUser();
    for (const QString &key : kMemoryOnlyUserFields)
        EXPECT_EQ(stored.value(key), QVariant("")) << key.toStdString() << ": the key is kept, its value is not";
    EXPECT_EQ(KXUser::me()->sig, "chat-signature") << "the record in memory keeps it";

    // A file left readable by others by an earlier version is narrowed at the next save.
    QFile::setPermissions(userFile(), ownerOnly | QFileDevice::ReadOther | QFileDevice::ReadGroup);
    ASSERT_TRUE(KXUser::save());
    EXPECT_EQ(QFile::permissions(userFile()) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), ownerOnly);
}

TEST_F(KXUserTest, TheTokenIsNeverLogged)
{
    // Created before the login, so that whatever the login and the refresh log is caught as well.
    LogCapture log;
    KXUser::setUserInfo(fullUserDictionary("1001"));
    KXUser::updateUserInfo(QVariantMap{{"nickname", "x"}});
    // A save that fails says so, without the record's values.
    QFile::remove(userFile());
    // A directory with something in it now stands where the file belongs and cannot be replaced by
    // one, so the save has to fail.
    QDir().mkpath(userFile() + "/blocked");
    EXPECT_FALSE(KXUser::save());
    // Without this, the check for the token would also pass on a capture that caught nothing.
    EXPECT_FALSE(log.all().isEmpty()) << "the failed save is logged";
    EXPECT_FALSE(log.all().contains("tok-1001"));
}

TEST_F(KXUserTest, SavedUserIsAnAtomicPropertyListThatReadsBack)
{
    const auto user = KXUser::me();
    user->user_id = "42";
    user->token = "secret";
    ASSERT_TRUE(KXUser::save());

    const QVariantMap stored = storedUser();
    EXPECT_EQ(stored.value("user_id"), QVariant("42"));
    EXPECT_EQ(stored.value("token"), QVariant("secret"));
    EXPECT_EQ(stored.value("extrInfo"), QVariant(""));
    const auto readBack = KXUser::createWithPath(userFile());
    EXPECT_EQ(readBack->user_id, "42");
    // Only user_id was set above; userid is filled from it when the file is parsed.
    EXPECT_EQ(readBack->userid, "42") << "read back by the same parsing as a reply";
    EXPECT_EQ(readBack->token, "secret");

    // Saving again replaces the file whole; nothing is left beside it.
    user->token = "other";
    ASSERT_TRUE(KXUser::save());
    EXPECT_EQ(KXUser::createWithPath(userFile())->token, "other");
    // A temporary file left over from either save would show up as a second entry.
    EXPECT_EQ(QFileInfo(userFile()).dir().entryList(QDir::Files), QStringList{"user.me"});
}

TEST_F(KXUserTest, DamagedUserFileMeansLoggedOut)
{
    storeUser({{"user_id", "1"}, {"token", "t"}});
    QFile file(userFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Dropping the last 30 bytes leaves the property list unfinished. The record must then be the
    // one of an empty start, with no part of the stored id or token taken over.
    file.write(whole.left(whole.size() - 30));
    file.close();

    const auto user = KXUser::me();
    EXPECT_EQ(user->user_id, "");
    EXPECT_FALSE(user->user_id.isNull());
    EXPECT_FALSE(KXUser::isLogin());
}

TEST(KXUserWrappersTest, AUserListKeepsNestedArraysAndAProfileReplyToleratesMissingData)
{
    // Four elements go in: a user, a nested array, a number and an empty text. The last is dropped
    // and the others keep their order, so the number is found at index 2.
    const auto list = KXPersonUserList::createWithDictionary(QVariantMap{
        {"list_size", 3},
        {"data", QVariantList{QVariantMap{{"user_id", "1"}}, QVariantList{QVariantMap{{"userid", "2"}}, "x"}, 7,
                              ""}}});
    EXPECT_EQ(list->list_size, "3");
    ASSERT_EQ(list->data.size(), 3) << "the empty element is dropped";
    ASSERT_TRUE(list->data.recordAt(0));
    // Only user_id was given for this element, so a filled userid shows that it went through the
    // user's own parsing.
    EXPECT_EQ(list->data.recordAt(0)->userid, "1") << "each element is parsed as a user";
    ASSERT_TRUE(list->data.at(1).isArray());
    const KXArray &inner = list->data.at(1).array();
    ASSERT_EQ(inner.size(), 2);
    ASSERT_TRUE(inner.at(0).isRecord());
    // The array hands out its records as a base type, so the cast also proves that nested elements
    // become users.
    EXPECT_EQ(std::dynamic_pointer_cast<KXUser>(inner.at(0).record())->user_id, "2");
    EXPECT_EQ(inner.at(1).text(), "x");
    EXPECT_EQ(list->data.at(2).text(), "7");

    const auto empty = KXPersonUserList::createWithDictionary(QVariantMap{});
    // An absent list is still a list: isNull() would mean unset, which is different from having no
    // elements.
    EXPECT_FALSE(empty->data.isNull()) << "a new, empty list";
    EXPECT_TRUE(empty->data.isEmpty());

    const auto profile = KXUserTemp::createWithDictionary(QVariantMap{{"data", QVariantMap{{"nickname", "甲"}}}});
    ASSERT_TRUE(profile->data);
    EXPECT_EQ(profile->data->nickname, "甲");
    EXPECT_EQ(profile->data->fans, "0");
    // Data that is no dictionary still gives a user object, so a caller can reach its fields
    // without testing the pointer. Nothing was parsed into it, however, and its fields are null,
    // whereas a parsed user has empty texts and counts of zero.
    for (const QVariant &data : {QVariant("oops"), QVariant(QVariantList{1}), QVariant()}) {
        const auto odd = KXUserTemp::createWithDictionary(QVariantMap{{"data", data}});
        ASSERT_TRUE(odd->data);
        EXPECT_TRUE(odd->data->user_id.isNull()) << "a user with no field set";
        EXPECT_TRUE(odd->data->fans.isNull());
    }
}
