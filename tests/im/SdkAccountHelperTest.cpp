/*
 * Runs the account helper through registration and login, by password and by SMS code, against the
 * test's chat server. The usual path is to ask for a code, read it back from the account service,
 * register with it, and then log in and look at the chat manager's current user. Outcome structs
 * count and keep the answers, because some come before the call returns and others only while the
 * event loop runs. An error text, not the result number, tells a failed registration from a good
 * one.
 */
#include "ChatLoginFixture.h"

#include "im/SdkAccountHelper.h"

#include "im/AccountService.h"

namespace {

class SdkAccountHelperTest : public imtest::ChatLoginFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first, and the helper is set up before any test body runs; without
        // that set-up it refuses every operation, as the last test shows.
        ChatLoginFixture::SetUp();
        helper.initWithAppid(1400000001, 36862, "1.0", "ignored", 1, 0, 86);
    }

    struct LoginOutcome {
        int calls = 0;
        std::optional<QVariantMap> result;
        QString error;
        // The callback holds a pointer to this struct, so the struct must stay in place until the
        // answer has come.
        AccountHelper::LoginCompletion completion()
        {
            return [this](const std::optional<QVariantMap> &r, const QString &e) { ++calls, result = r, error = e; };
        }
    };
    struct CodeOutcome {
        int calls = 0;
        // Starts at a value different from the 0 and -1 the helper answers with, so a callback
        // that never ran is not taken for a result.
        int result = -99;
        QString error;
        SdkAccountHelper::CodeCompletion completion()
        {
            return [this](int r, const QString &e) { ++calls, result = r, error = e; };
        }
    };
    // Takes the counter by reference because the callback changes it during the wait; a copy would
    // stay at 0 until the 30 seconds ran out.
    static bool waitFor(const int &calls) { return QTest::qWaitFor([&] { return calls > 0; }, 30000); }

    SdkAccountHelper helper;
};

} // namespace

TEST_F(SdkAccountHelperTest, APasswordRegistrationMakesAChatAccountThatLogsIn)
{
    CodeOutcome asked;
    helper.regAskCode("13900000001", asked.completion());
    EXPECT_EQ(asked.calls, 1);
    EXPECT_EQ(asked.result, SdkAccountHelper::CodeDuration);
    const QString code = im::AccountService::lastCode("13900000001");
    ASSERT_EQ(code.size(), 6);

    CodeOutcome wrong;
    // Picks a code that surely differs from the real one, even if that happens to be 000000. The
    // refusal comes before the call returns, hence no wait.
    helper.registerWithCode(code == "000000" ? "111111" : "000000", "pw-1", wrong.completion());
    EXPECT_EQ(wrong.calls, 1);
    EXPECT_EQ(wrong.result, 0);
    EXPECT_FALSE(wrong.error.isEmpty()) << "a wrong code fails the registration";

    CodeOutcome again;
    helper.regReaskCode(again.completion());
    CodeOutcome registered;
    // The code is read again after the second request, as the earlier one may no longer be valid.
    helper.registerWithCode(im::AccountService::lastCode("13900000001"), "pw-1", registered.completion());
    ASSERT_TRUE(waitFor(registered.calls));
    EXPECT_EQ(registered.result, 0);
    EXPECT_TRUE(registered.error.isEmpty()) << qPrintable(registered.error);
    // Gives a second, unwanted answer time to arrive before the count is checked.
    QTest::qWait(50);
    EXPECT_EQ(registered.calls, 1);

    CodeOutcome taken;
    helper.regAskCode("13900000001", {});
    // This code is right, so the error can only come from the account that already exists. The
    // login below shows that its password is still the first one.
    helper.registerWithCode(im::AccountService::lastCode("13900000001"), "pw-2", taken.completion());
    ASSERT_TRUE(waitFor(taken.calls));
    EXPECT_FALSE(taken.error.isEmpty()) << "the account exists";

    LoginOutcome refused;
    helper.login("13900000001", "pw-2", refused.completion());
    ASSERT_TRUE(waitFor(refused.calls));
    EXPECT_FALSE(refused.result.has_value());
    EXPECT_FALSE(refused.error.isEmpty());
    EXPECT_EQ(im::Manager::shared().getLoginUser(), QString());

    LoginOutcome accepted;
    helper.login("13900000001", "pw-1", accepted.completion());
    ASSERT_TRUE(waitFor(accepted.calls));
    ASSERT_TRUE(accepted.result.has_value()) << qPrintable(accepted.error);
    EXPECT_EQ(accepted.result->value("Identifier"), "13900000001");
    // The signature handed back is the password used for the login.
    EXPECT_EQ(accepted.result->value("userSig"), "pw-1");
    EXPECT_EQ(im::Manager::shared().getLoginUser(), "13900000001");
    // A successful login keeps its parameters until clearUserInfo removes them.
    ASSERT_TRUE(helper.getLoginParam().has_value());
    EXPECT_TRUE(helper.clearUserInfo("13900000001"));
    EXPECT_FALSE(helper.getLoginParam().has_value());
}

TEST_F(SdkAccountHelperTest, ANewerLoginReplacesThePendingOneWhoseAnswerIsDropped)
{
    // The account is made directly on the chat server, without the helper's registration.
    ASSERT_TRUE(testsupport::Prosody::shared().registerAccount("sdkuser", "right"));
    LoginOutcome first;
    LoginOutcome second;
    helper.login("sdkuser", "wrong", first.completion());
    // Starts before the event loop has run, so the first login is still pending and is replaced.
    // Its callback must never be called, not even with an error.
    helper.login("sdkuser", "right", second.completion());
    ASSERT_TRUE(waitFor(second.calls));
    QTest::qWait(300); // room for the first check's answer, were it wrongly passed on
    EXPECT_EQ(first.calls, 0);
    EXPECT_EQ(second.calls, 1);
    EXPECT_TRUE(second.result.has_value()) << qPrintable(second.error);
}

TEST_F(SdkAccountHelperTest, AnSmsRegistrationAndAnSmsLoginSignInToTheChatServer)
{
    helper.smsRegAskCode("13900000002", {});
    CodeOutcome registered;
    helper.smsRegister(im::AccountService::lastCode("13900000002"), registered.completion());
    ASSERT_TRUE(waitFor(registered.calls));
    EXPECT_EQ(registered.result, 0);
    EXPECT_TRUE(registered.error.isEmpty()) << qPrintable(registered.error);

    CodeOutcome asked;
    helper.smsLoginAskCode("13900000002", asked.completion());
    EXPECT_EQ(asked.result, SdkAccountHelper::CodeDuration);
    LoginOutcome wrong;
    // A wrong SMS code is turned down at once, so the count is checked without a wait.
    helper.smsLogin("13900000002", "not-it", wrong.completion());
    EXPECT_EQ(wrong.calls, 1);
    EXPECT_FALSE(wrong.result.has_value());

    // Asks for a new code after the failed try, and the login reads that latest one.
    helper.smsLoginReaskCode("13900000002", {});
    LoginOutcome loggedIn;
    helper.smsLogin("13900000002", im::AccountService::lastCode("13900000002"), loggedIn.completion());
    ASSERT_TRUE(waitFor(loggedIn.calls));
    ASSERT_TRUE(loggedIn.result.has_value()) << qPrintable(loggedIn.error);
    EXPECT_EQ(im::Manager::shared().getLoginUser(), "13900000002");
    EXPECT_TRUE(im::AccountService::lastCode("13900000002").isEmpty()) << "a code is used once";
}

TEST_F(SdkAccountHelperTest, WithoutSetUpEveryOperationAnswersAtOnceAndNothingIsAsked)
{
    // This helper skips initWithAppid. Each call must still answer its callback, so that no caller
    // waits for ever.
    SdkAccountHelper bare;
    EXPECT_FALSE(bare.clearUserInfo("x"));
    CodeOutcome asked;
    bare.regAskCode("13900000003", asked.completion());
    EXPECT_EQ(asked.result, -1);
    // No code exists for the number, which shows that the request stopped inside the helper.
    EXPECT_TRUE(im::AccountService::lastCode("13900000003").isEmpty());
    LoginOutcome login;
    bare.login("sdkuser", "right", login.completion());
    EXPECT_EQ(login.calls, 1);
    EXPECT_FALSE(login.result.has_value());
}
