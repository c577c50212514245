/*
 * Tests four account helpers of the chat code: the account service that a logout clears, the
 * stored demo users, the archived login parameter and the log listener. The demo user tests read
 * the property list file, the credential store and the user defaults directly, so that they check
 * what was really stored and not only what UserConfig holds in memory. Each block there builds a
 * new UserConfig on what the block before it left behind, so the order of the blocks matters.
 */
#include "ChatLoginFixture.h"

#include "im/IMLoginParam+addtion_NSCoding.h"
#include "im/MySDKLogListener.h"
#include "im/SdkAccountHelper.h"
#include "im/UserConfig.h"

#include "core/LogCapture.h"
#include "foundation/CredentialStore.h"
#include "foundation/KeyedArchive.h"
#include "foundation/PropertyList.h"
#include "foundation/UserDefaults.h"

#include <QFile>

namespace {

class AccountClassesTest : public imtest::ChatLoginFixture {
protected:
    static QVariantList fileEntries()
    {
        // A read that yields nothing and a stored empty list both come back as an empty list, so
        // this helper cannot tell them apart.
        const auto stored = fnd::PropertyList::readFile(UserConfig::filePath());
        return stored ? stored->toList() : QVariantList();
    }
    static std::optional<QString> storedToken(const QString &id)
    {
        return fnd::CredentialStore::standard().secret("UserConfig", id);
    }
};

} // namespace

TEST_F(AccountClassesTest, TheChatLogoutCompletesThoughTheAccountServiceWasNeverSetUp)
{
    ASSERT_FALSE(SdkAccountHelper::sharedInstance().isSetUp());
    // Without set-up the call returns false. The last line of the test shows that neither this
    // call nor the logout sets the service up as a side effect.
    EXPECT_FALSE(SdkAccountHelper::sharedInstance().clearUserInfo("10001"));
    chatLogInSample();
    EXPECT_EQ(store().accountHelper(), &SdkAccountHelper::sharedInstance());
    // Taken after the login, so that the change seen below can only come from logOutIm.
    const quint64 generation = store().generation();
    manager.logOutIm();
    EXPECT_NE(store().generation(), generation);
    EXPECT_EQ(im::Manager::shared().getLoginUser(), QString());
    EXPECT_FALSE(SdkAccountHelper::sharedInstance().isSetUp()) << "clearing set nothing up";
}

TEST_F(AccountClassesTest, DemoUsersLiveInTheDocumentsFileAndTheirTokensInTheCredentialStore)
{
    {
        // An empty file, no demo users: nobody is chosen, nothing written.
        QFile empty(UserConfig::filePath());
        // Opening for writing creates a file of zero length, which exists but holds no list.
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
        empty.close();
        UserConfig config;
        EXPECT_TRUE(config.currentUser.isEmpty());
        EXPECT_TRUE(config.testUsers().isEmpty());
        EXPECT_FALSE(fnd::UserDefaults::standard().objectForKey("DefaultUser.Id").isValid());
        EXPECT_EQ(config.sdkAppId, "1400000001") << "the settings start from the build's";
        EXPECT_EQ(config.sdkAppIdToken, "0");
        EXPECT_FALSE(config.isTestServer);
    }
    // The zero-length file has to go, because the next block covers the case of no file at all.
    ASSERT_TRUE(QFile::remove(UserConfig::filePath()));
    {
        UserConfig config;
        config.addUserToConfig("演示", "demo1", "secret-token");
        EXPECT_EQ(fileEntries(), (QVariantList{QVariantMap{{"name", "演示"}, {"id", "demo1"}}}))
            << "a missing file gets exactly that entry, without its token";
        EXPECT_EQ(storedToken("demo1"), "secret-token");
        // A second user is needed so that a choice by id can be told from the fallback to the
        // first entry.
        config.addUserToConfig("二", "demo2", "t2");
    }
    {
        // Set before the constructor runs, because the stored id is looked up while UserConfig is
        // built. demo2 is the second entry, so finding it chosen rules out the fallback.
        fnd::UserDefaults::standard().setObject("demo2", "DefaultUser.Id");
        UserConfig config;
        ASSERT_EQ(config.testUsers().size(), 2);
        // The file holds no token, so this value must have been joined to the entry from the
        // credential store by its id.
        EXPECT_EQ(config.testUsers().first().value("token"), "secret-token");
        EXPECT_EQ(config.currentUser.value("id"), "demo2");
        // No entry has this id, so the first one, demo1, is chosen, and its id rather than the one
        // asked for goes into the defaults.
        config.setCurrentUserWithOpenId("nobody");
        EXPECT_EQ(config.currentUser.value("id"), "demo1") << "else the first";
        EXPECT_EQ(fnd::UserDefaults::standard().stringForKey("DefaultUser.Id"), "demo1");
        config.clearAllUsers();
        EXPECT_TRUE(config.testUsers().isEmpty());
        EXPECT_TRUE(config.currentUser.isEmpty());
        EXPECT_TRUE(fileEntries().isEmpty());
        EXPECT_FALSE(storedToken("demo1").has_value());
    }
}

TEST_F(AccountClassesTest, AnOlderFileWithTokensIsReadAndRewrittenWithoutThem)
{
    ASSERT_TRUE(fnd::PropertyList::writeFile(
        UserConfig::filePath(), QVariantList{QVariantMap{{"name", "旧"}, {"id", "old1"}, {"token", "clear-sig"}}},
        fnd::PropertyList::Format::Xml));
    // The constructor alone moves the token: no other call is made before the entry, the
    // credential store and the file are checked.
    UserConfig config;
    ASSERT_EQ(config.testUsers().size(), 1);
    EXPECT_EQ(config.testUsers().first().value("token"), "clear-sig");
    EXPECT_EQ(config.currentUser.value("id"), "old1");
    EXPECT_EQ(storedToken("old1"), "clear-sig");
    EXPECT_EQ(fileEntries(), (QVariantList{QVariantMap{{"name", "旧"}, {"id", "old1"}}}));
    // The raw bytes are searched too, since the parsed list would not show a token left elsewhere
    // in the file.
    QFile file(UserConfig::filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("clear-sig"));
}

TEST_F(AccountClassesTest, TheLoginParameterArchivesUnderItsFourKeys)
{
    // The fourth value fills appidAt3rd. It is not empty here, so its absence after decoding shows
    // that it was not archived.
    const im::LoginParam param{"36862", "10001", "sig-value", "1400000001", 1400000001};
    const QByteArray archive = addtion_NSCoding::encodeWithCoder(param);
    const std::optional<QVariant> tree = fnd::KeyedArchive::decode(archive);
    ASSERT_TRUE(tree.has_value());
    const QVariantMap fields = tree->toMap();
    // QVariantMap keeps its keys sorted, so the expected names are in alphabetical order whatever
    // the order of encoding.
    EXPECT_EQ(fields.keys(), QStringList({"kAccountType", "kIdentifier", "kSdkAppId", "kUserSig"}));
    EXPECT_EQ(fields.value("kSdkAppId").typeId(), QMetaType::LongLong) << "a number";
    EXPECT_EQ(fields.value("kIdentifier").typeId(), QMetaType::QString);
    const std::optional<im::LoginParam> back = addtion_NSCoding::initWithCoder(archive);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->accountType, "36862");
    EXPECT_EQ(back->identifier, "10001");
    EXPECT_EQ(back->userSig, "sig-value");
    EXPECT_EQ(back->sdkAppId, 1400000001);
    EXPECT_EQ(back->appidAt3rd, QString()) << "not archived";
    // Bytes that are no archive give no value at all, not a parameter with empty fields.
    EXPECT_FALSE(addtion_NSCoding::initWithCoder("not an archive").has_value());
}

TEST_F(AccountClassesTest, TheClientsLinesReachTheLogOnlyAtTheVerboseLevel)
{
    MySDKLogListener listener;
    {
        // The inner scope ends this capture before the one at the Info level starts, so that it no
        // longer asks for verbose lines.
        LogCapture verbose(fnd::log::Level::Verbose);
        listener.log(1, "tag", "client line");
        EXPECT_EQ(verbose.texts(fnd::log::Level::Verbose), QStringList({"|client line"}));
        EXPECT_TRUE(verbose.texts(fnd::log::Level::Error).isEmpty()) << "the client's own level is not used";
    }
    LogCapture info(fnd::log::Level::Info);
    // If verbose lines are still wanted elsewhere in the process, the quiet case cannot be set up,
    // so the test is skipped and does not fail.
    if (fnd::log::isEnabled(fnd::log::Level::Verbose))
        GTEST_SKIP() << "another output of this process writes verbose lines";
    listener.log(1, "tag", "quiet line");
    EXPECT_FALSE(info.all().contains("quiet line"));
}
