#include "account/KXUser.h"

#include "foundation/PropertyList.h"
#include "foundation/Sandbox.h"
#include "support/TempSandbox.h"

#include "core/QStringPrinter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <optional>

namespace {

// A fresh sandbox, optionally holding a stored user file.
class KXUserTest : public ::testing::Test {
protected:
    // In the sandbox in use now.
    static QString userFile() { return fnd::Sandbox::caches() + "/userCache/user.me"; }
    static void storeUser(const QVariantMap &dictionary)
    {
        QDir().mkpath(QFileInfo(userFile()).path());
        ASSERT_TRUE(fnd::PropertyList::writeFile(userFile(), dictionary, fnd::PropertyList::Format::Xml));
    }

    testsupport::TempSandbox m_sandbox;
};

} // namespace

TEST_F(KXUserTest, NobodyStoredGivesOneLoggedOutRecordOfEmptyTexts)
{
    const auto user = KXUser::me();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->user_id, "");
    EXPECT_FALSE(user->user_id.isNull()) << "the fields are empty texts, not unset";
    EXPECT_EQ(user->token, "");
    EXPECT_FALSE(KXUser::isLogin());
    EXPECT_EQ(KXUser::me(), user) << "later calls give the same record";
}

TEST_F(KXUserTest, StoredUserIsReadOnFirstUse)
{
    storeUser({{"user_id", "1001"}, {"userid", "1001"}, {"token", "t0ken"}, {"nickname", "ignored"}});
    const auto user = KXUser::me();
    EXPECT_EQ(user->user_id, "1001");
    EXPECT_EQ(user->token, "t0ken");
    EXPECT_TRUE(KXUser::isLogin());
}

TEST_F(KXUserTest, LoginNeedsAnIdAndAToken)
{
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
        storeUser({{"user_id", c.user_id}, {"userid", c.userid}, {"token", c.token}});
        EXPECT_EQ(KXUser::isLogin(), c.login) << c.desc;
    }
}

TEST_F(KXUserTest, SavedUserIsAnAtomicPropertyListThatReadsBack)
{
    const auto user = KXUser::me();
    user->user_id = "42";
    user->token = "secret";
    ASSERT_TRUE(KXUser::save());

    const auto stored = fnd::PropertyList::readFile(userFile());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->toMap(), (QVariantMap{{"user_id", "42"}, {"userid", ""}, {"token", "secret"}, {"extrInfo", ""}}));
    EXPECT_EQ(KXUser::createWithPath(userFile())->jsonDictionary(), user->jsonDictionary());

    // Saving again replaces the file whole; nothing is left beside it.
    user->token = "other";
    ASSERT_TRUE(KXUser::save());
    EXPECT_EQ(KXUser::createWithPath(userFile())->token, "other");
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
    file.write(whole.left(whole.size() - 30));
    file.close();

    const auto user = KXUser::me();
    EXPECT_EQ(user->user_id, "");
    EXPECT_FALSE(user->user_id.isNull());
    EXPECT_FALSE(KXUser::isLogin());
}
