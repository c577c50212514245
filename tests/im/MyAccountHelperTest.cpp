/*
 * Runs the chat account helper's login and registration against the fixture's account server, then
 * checks what the completion receives and what is left behind. A login passes through the account
 * server's reply to the chat server, so failures are prepared at the first step and must leave
 * nobody signed in to chat. The server, the store and the chat state are shared, and a test that
 * runs several cases resets them before preparing the next reply. The success test also reads the
 * captured log to see that the signature stays out of it.
 */
#include "ChatLoginFixture.h"

#include "im/KXRequestManager+IM.h"
#include "im/MyAccountHelper.h"

#include "network/KXLogText.h"

#include "core/LogCapture.h"

namespace {

class MyAccountHelperTest : public imtest::ChatLoginFixture {
protected:
    // Calls are counted and not just flagged, so a completion that ran twice would show as 2.
    struct Outcome {
        int calls = 0;
        std::optional<QVariantMap> result;
        QString error;
    };
    static Outcome loginAs(const QString &user, const QString &password)
    {
        Outcome outcome;
        MyAccountHelper::sharedInstance().login(user, password, [&](const std::optional<QVariantMap> &r, const QString &e) {
            ++outcome.calls, outcome.result = r, outcome.error = e;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.calls > 0; }, 30000));
        // A little more time after the first call, so that a second one would still be counted in
        // this outcome.
        QTest::qWait(50);
        return outcome;
    }
};

} // namespace

TEST_F(MyAccountHelperTest, EachKindOfAccountServerReplyEndsInItsCompletion)
{
    // The refusal needs no preparation because the wrong password alone causes it. In the last
    // case the server answers correctly, but for another user than the one the store holds.
    const struct {
        const char *name;
        std::function<void()> prepare;
        QString password;
        QString error;
    } cases[] = {
        {"an HTTP failure", [] { server().setReply("imaccount.login", 500, "{}"); }, "kx123456", "网络连接失败"},
        {"an empty reply", [] { server().setReply("imaccount.login", 200, ""); }, "kx123456", "网络连接失败"},
        {"no JSON", [] { server().setReply("imaccount.login", 200, "<html>"); }, "kx123456", "login response parse error"},
        {"a refusal", [] {}, "wrong", "用户名或密码错误"},
        {"another user than the store's", [] { store().setMe("10002"); }, "kx123456", "返回了错误的用户名"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The reset has to come before prepare: it clears the reply set by the previous case, and
        // the other way round it would clear the one just set.
        server().reset();
        forgetChatState();
        c.prepare();
        const Outcome outcome = loginAs("sample", c.password);
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_EQ(outcome.error, c.error);
        EXPECT_FALSE(outcome.result.has_value());
        // An empty login user shows that a failed account login stopped before the chat login, or
        // left nothing of it.
        EXPECT_EQ(im::Manager::shared().getLoginUser(), QString());
    }
}

TEST_F(MyAccountHelperTest, ASuccessLogsInToTheChatServerAndNeverLogsTheSignature)
{
    // The store has to hold the user that the server names, or login ends with the error of the
    // last case above.
    store().setMe("10001");
    // Capturing starts before the login so that its whole output is searched.
    LogCapture log;
    const Outcome outcome = loginAs("sample", "kx123456");
    ASSERT_EQ(outcome.calls, 1);
    EXPECT_TRUE(outcome.error.isEmpty()) << qPrintable(outcome.error);
    ASSERT_TRUE(outcome.result.has_value());
    EXPECT_EQ(outcome.result->value("Identifier").toString(), "10001");
    const QString sig = outcome.result->value("UserSig").toString();
    EXPECT_EQ(sig.size(), 32);
    EXPECT_EQ(im::Manager::shared().getLoginUser(), "10001");
    ASSERT_TRUE(MyAccountHelper::sharedInstance().getLoginParam().has_value());
    EXPECT_EQ(MyAccountHelper::sharedInstance().getLoginParam()->userSig, sig);

    EXPECT_TRUE(log.all().contains("login successful.")) << qPrintable(log.all());
    EXPECT_FALSE(log.all().contains(sig)) << qPrintable(log.all());

    // What the request stacks log of the chat identity's reply masks it too.
    logInSample();
    const auto identity = run([](auto s, auto f) { return KXRequestManagerIM::getImsigWithSuccess(s, f); });
    const QString replySig = identity.data().value("sig").toString();
    // The length is asserted first because any text contains an empty string, which would make the
    // search below meaningless.
    ASSERT_EQ(replySig.size(), 32);
    const QString described = KXLogText::describe(identity.reply);
    EXPECT_TRUE(described.contains("10001")) << qPrintable(described);
    EXPECT_FALSE(described.contains(replySig)) << qPrintable(described);
    // The key is recognised in whatever case it is written: UserSig, usersig and SIG are all
    // masked.
    EXPECT_FALSE(KXLogText::describe(QVariantMap{{"UserSig", sig}, {"usersig", sig}, {"SIG", sig}}).contains(sig));
}

TEST_F(MyAccountHelperTest, RegistrationAnswersNothingOrTheServersMessage)
{
    const auto registerAs = [](const QString &user) {
        Outcome outcome;
        MyAccountHelper::sharedInstance().registerUser(user, "pw", [&](const std::optional<QVariantMap> &r, const QString &e) {
            ++outcome.calls, outcome.result = r, outcome.error = e;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.calls > 0; }, 30000));
        return outcome;
    };
    const Outcome made = registerAs("newchat");
    // Success is a null error string with no result; a refusal carries the server's message
    // instead.
    EXPECT_TRUE(made.error.isNull()) << qPrintable(made.error);
    EXPECT_FALSE(made.result.has_value());
    // The same name again, so the first registration is what makes this one fail.
    const Outcome taken = registerAs("newchat");
    EXPECT_EQ(taken.error, "用户名已存在");
    server().setReply("imaccount.register", 200, "nope");
    EXPECT_EQ(registerAs("other").error, "register response parse error");
}
