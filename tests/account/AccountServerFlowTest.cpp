// The account actions of the development server, driven through the
// application's own request wrappers as the account screens drive them.
#include "AccountServerFixture.h"

#include "account/KXAccountRequests.h"

namespace {

using accounttest::AccountOutcome;

class AccountServerFlowTest : public accounttest::AccountServerFixture {};

const QString kSamplePhone = QStringLiteral("13800000001");
const QString kNewPhone = QStringLiteral("13912345678");

QVariantMap weiboAccount()
{
    return {{"openId", "wb-501"}, {"nickname", "微博客"}, {"avatar", ""}, {"thirdToken", "t"},
            {"thirdName", "SinaWeibo"}, {"platformName", "SinaWeibo"}};
}

AccountOutcome loginAs(const QString &name, const QString &password)
{
    return accounttest::AccountServerFixture::run(
        [&](auto s, auto f) { return KXAccountRequests::userLoginWithName(name, password, s, f); });
}

} // namespace

TEST_F(AccountServerFlowTest, TheSampleAccountLogsInByNameOrPhoneAndAWrongPasswordIsRefused)
{
    const struct {
        const char *desc;
        QString name, password;
        bool ok;
        QString message;
    } cases[] = {
        {"by name", "sample", "kx123456", true, ""},
        {"by phone", kSamplePhone, "kx123456", true, ""},
        {"wrong password", "sample", "kx1234567", false, "用户名或密码错误"},
        {"unknown name", "nobody", "kx123456", false, "用户名或密码错误"},
        {"no name", "", "kx123456", false, "请输入用户名和密码"},
    };
    for (const auto &c : cases) {
        const AccountOutcome outcome = loginAs(c.name, c.password);
        EXPECT_EQ(outcome.successes, c.ok ? 1 : 0) << c.desc;
        if (c.ok) {
            EXPECT_EQ(outcome.data().value("user_id"), QVariant("10001")) << c.desc;
            EXPECT_FALSE(outcome.data().value("token").toString().isEmpty()) << c.desc;
        } else {
            EXPECT_EQ(outcome.failures, 1) << c.desc;
            EXPECT_EQ(outcome.error.localizedDescription(), c.message) << c.desc;
        }
    }
    KXUser::setUserInfo(loginAs("sample", "kx123456").reply.value("data"));
    EXPECT_TRUE(KXUser::isLogin());
    EXPECT_EQ(KXUser::me()->nickname, "峡谷旅人");
    EXPECT_EQ(KXUser::me()->user_mox_info->tier, "钻石");
}

TEST_F(AccountServerFlowTest, ANewPhoneRegistersAndIsThenKnownToTheCodeActions)
{
    AccountOutcome code = run([](auto s, auto f) { return KXAccountRequests::userGetregistcodeWithPhone(kNewPhone, s, f); });
    ASSERT_EQ(code.successes, 1);
    EXPECT_EQ(code.reply.value("can_login"), QVariant("0"));
    const QString sent = lastCode(kNewPhone);
    ASSERT_EQ(sent.size(), 6);

    const auto verify = [](const QString &phone, const QString &c) {
        return run([&](auto s, auto f) { return KXAccountRequests::userVerifyRegistcodeWith(phone, c, s, f); });
    };
    EXPECT_EQ(verify(kNewPhone, "000000").reply.value("data"), QVariant(false));
    EXPECT_EQ(verify(kNewPhone, sent).reply.value("data"), QVariant(true));

    const AccountOutcome taken = run([&](auto s, auto f) {
        return KXAccountRequests::userRegisterWithPhone(kNewPhone, "峡谷旅人", "pw1234", "1", sent, "", s, f);
    });
    EXPECT_EQ(taken.error.localizedDescription(), "昵称已被占用");
    const AccountOutcome made = run([&](auto s, auto f) {
        return KXAccountRequests::userRegisterWithPhone(kNewPhone, "新来的", "pw1234", "2", sent, "10001", s, f);
    });
    ASSERT_EQ(made.successes, 1) << made.error.localizedDescription().toStdString();
    EXPECT_EQ(made.data().value("phone"), QVariant(kNewPhone));
    EXPECT_EQ(made.data().value("sex"), QVariant("2"));
    EXPECT_EQ(loginAs(kNewPhone, "pw1234").successes, 1) << "the new account logs in with its password";

    code = run([](auto s, auto f) { return KXAccountRequests::userGetregistcodeWithPhone(kNewPhone, s, f); });
    EXPECT_EQ(code.reply.value("can_login"), QVariant("1"));
    EXPECT_EQ(code.reply.value("user_simply_info_of_phone").toMap().value("nickname"), QVariant("新来的"));
    const AccountOutcome codeLogin = run([&](auto s, auto f) {
        return KXAccountRequests::usersService_codeLogin(lastCode(kNewPhone), kNewPhone, "", s, f);
    });
    EXPECT_EQ(codeLogin.data().value("nickname"), QVariant("新来的"));

    const AccountOutcome badPhone =
        run([](auto s, auto f) { return KXAccountRequests::userGetregistcodeWithPhone("2380000000", s, f); });
    EXPECT_EQ(badPhone.error.localizedDescription(), "手机号格式不正确");
}

TEST_F(AccountServerFlowTest, AForgottenPasswordIsResetWithTheCodeSentToThePhone)
{
    const AccountOutcome unknown =
        run([](auto s, auto f) { return KXAccountRequests::userFindmypswWithPhone(kNewPhone, s, f); });
    EXPECT_EQ(unknown.error.localizedDescription(), "该手机号未注册");
    ASSERT_EQ(run([](auto s, auto f) { return KXAccountRequests::userFindmypswWithPhone(kSamplePhone, s, f); }).successes,
              1);
    const QString code = lastCode(kSamplePhone);
    const AccountOutcome right = run(
        [&](auto s, auto f) { return KXAccountRequests::userVerifyfindpwdcodeWith(kSamplePhone, code, s, f); });
    EXPECT_EQ(right.reply.value("data"), QVariant(true));
    const AccountOutcome wrongCode = run([&](auto s, auto f) {
        return KXAccountRequests::userResetpswbycodeWithPhone(kSamplePhone, "999999", "newpass1", s, f);
    });
    EXPECT_EQ(wrongCode.error.localizedDescription(), "验证码错误");
    ASSERT_EQ(run([&](auto s, auto f) {
                  return KXAccountRequests::userResetpswbycodeWithPhone(kSamplePhone, code, "newpass1", s, f);
              }).successes,
              1);
    EXPECT_EQ(loginAs("sample", "newpass1").successes, 1);
    EXPECT_EQ(loginAs("sample", "kx123456").failures, 1) << "the old password is gone";
}

TEST_F(AccountServerFlowTest, ALoggedInUserBindsANewPhoneWithItsCode)
{
    KXUser::setUserInfo(loginAs("sample", "kx123456").reply.value("data"));
    const AccountOutcome taken =
        run([](auto s, auto f) { return KXAccountRequests::userGetbindphonecodeWithPhone(kSamplePhone, s, f); });
    EXPECT_EQ(taken.error.localizedDescription(), "该手机号已绑定其他账号");
    ASSERT_EQ(run([](auto s, auto f) { return KXAccountRequests::userGetbindphonecodeWithPhone(kNewPhone, s, f); })
                  .successes,
              1);
    const QString code = lastCode(kNewPhone);
    ASSERT_EQ(run([&](auto s, auto f) { return KXAccountRequests::userBindphoneWithPhone(kNewPhone, code, s, f); })
                  .successes,
              1);
    EXPECT_EQ(loginAs(kNewPhone, "kx123456").data().value("user_id"), QVariant("10001"));

    KXUser::me()->token = "stolen-or-stale";
    const AccountOutcome stale =
        run([](auto s, auto f) { return KXAccountRequests::userGetbindphonecodeWithPhone("13700000000", s, f); });
    EXPECT_EQ(stale.error.localizedDescription(), "登录已失效，请重新登录");
}

TEST_F(AccountServerFlowTest, ASocialAccountRegistersOrIsTiedToAPhoneAndThenLogsIn)
{
    const auto exists = [](const QVariantMap &account) {
        return run([&](auto s, auto f) { return KXAccountRequests::usersService_canThirdPartLogin(account, "", s, f); })
            .reply.value("data");
    };
    EXPECT_EQ(exists(weiboAccount()), QVariant(false));
    const AccountOutcome notYet = run(
        [](auto s, auto f) { return KXAccountRequests::usersService_thirdPartLogin(weiboAccount(), "", s, f); });
    EXPECT_EQ(notYet.error.localizedDescription(), "该第三方账号尚未绑定");

    QVariantMap completed = weiboAccount();
    completed.insert("nickname", "微博来客");
    completed.insert("sex", "1");
    ASSERT_EQ(run([&](auto s, auto f) {
                  return KXAccountRequests::usersService_registWithThirdPartInfo(completed, "", s, f);
              }).successes,
              1);
    EXPECT_EQ(exists(weiboAccount()), QVariant(true));
    const AccountOutcome social = run(
        [](auto s, auto f) { return KXAccountRequests::usersService_thirdPartLogin(weiboAccount(), "", s, f); });
    EXPECT_EQ(social.data().value("nickname"), QVariant("微博来客"));
    EXPECT_EQ(social.data().value("thirdPartyUser"), QVariant("1"));

    // A second platform account is tied to the sample account's phone.
    QVariantMap qq = weiboAccount();
    qq.insert("openId", "qq-9");
    qq.insert("platformName", "QQ");
    run([](auto s, auto f) { return KXAccountRequests::userGetThirdregistcodeWithPhone(kSamplePhone, s, f); });
    const AccountOutcome tied = run([&](auto s, auto f) {
        return KXAccountRequests::usersService_RegistThirdPartWithcode(lastCode(kSamplePhone), kSamplePhone, qq, "",
                                                                       s, f);
    });
    EXPECT_EQ(tied.reply.value("data"), QVariant(true));
    EXPECT_EQ(run([&](auto s, auto f) { return KXAccountRequests::usersService_thirdPartLogin(qq, "", s, f); })
                  .data()
                  .value("user_id"),
              QVariant("10001"));
}

TEST_F(AccountServerFlowTest, NicknamesOfAccountsAreTaken)
{
    const auto free = [](const QString &nickname) {
        return run([&](auto s, auto f) { return KXAccountRequests::usersService_thirduserNameExists(nickname, "", s, f); })
            .reply.value("data");
    };
    EXPECT_EQ(free("峡谷旅人"), QVariant(false));
    EXPECT_EQ(free("管理员"), QVariant(false));
    EXPECT_EQ(free("无名小卒"), QVariant(true));
}

TEST_F(AccountServerFlowTest, AfterAResetOnlyTheSampleAccountIsLeft)
{
    run([](auto s, auto f) { return KXAccountRequests::userGetregistcodeWithPhone(kNewPhone, s, f); });
    const QString code = lastCode(kNewPhone);
    run([&](auto s, auto f) {
        return KXAccountRequests::userRegisterWithPhone(kNewPhone, "临时工", "pw1234", "1", code, "", s, f);
    });
    ASSERT_EQ(loginAs(kNewPhone, "pw1234").successes, 1);
    server().reset();
    EXPECT_EQ(loginAs(kNewPhone, "pw1234").failures, 1);
    EXPECT_EQ(loginAs("sample", "kx123456").successes, 1);
    EXPECT_TRUE(lastCode(kNewPhone).isEmpty()) << "codes are forgotten too";
}
