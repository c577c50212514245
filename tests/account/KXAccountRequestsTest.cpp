/*
 * Calls the KXAccountRequests wrappers and reads back from the test server what arrived there. One
 * test is a table: a row holds the call together with the action, version and parameters the
 * server must have recorded, so a row passes on the request that went out and not on the reply
 * alone. Two smaller tests cover the bind calls without a login and the merging of a social
 * account with a code and a phone. The bind rows of the table send the current user's id and
 * token, so logIn has to run before the table does.
 */
#include "AccountServerFixture.h"

#include "account/KXAccountRequests.h"

#include "core/KXAppEngine.h"
#include "core/kxstring.h"

#include <QUrl>

namespace {

using accounttest::AccountOutcome;
using Call = accounttest::AccountServerFixture::Call;

class KXAccountRequestsTest : public accounttest::AccountServerFixture {
protected:
    // Sets the id and token directly instead of sending a login, so it adds no request to the
    // server's record. The bind rows expect these same two values back as userid and token.
    static void logIn()
    {
        KXUser::me()->user_id = "10001";
        KXUser::me()->token = "tok-10001";
    }
};

const QString kTypedPassword = QStringLiteral("Kx-Typed-Secret9");
const QString kSocialOpenId = QStringLiteral("wx-open-77");

QVariantMap socialAccount(const QString &openId = kSocialOpenId)
{
    return {{"openId", openId},     {"nickname", "微信旅人"}, {"avatar", "http://127.0.0.1/a.png"},
            {"thirdToken", "tt-1"}, {"thirdName", "Wechat"},  {"platformName", "Wechat"}};
}

// The map comes in by value, so the caller's stays as it was. insert replaces the value of a key
// already there, so an entry of more wins over one of map.
QVariantMap withEntries(QVariantMap map, const QVariantMap &more)
{
    for (auto it = more.cbegin(); it != more.cend(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

} // namespace

TEST_F(KXAccountRequestsTest, EveryWrapperSendsItsActionVersionAndParameters)
{
    logIn();
    const QString digest = kxstring::md5(kTypedPassword);
    // Above 2147483647, the top of a 32-bit int, hence qlonglong. As it isn't a string, the row
    // using it expects an empty phone.
    const QVariant phoneNumber = QVariant(qlonglong(13800000001));
    // A number or "<null>" where a wrapper screens its text is expected as an empty string under
    // its key: the request still goes out. The nickname row is the contrast, 7 arriving as "7".
    const struct {
        const char *desc;
        Call call;
        QString action;
        QString version;
        QVariantMap params;
    } cases[] = {
        {"login", [&](auto s, auto f) { return KXAccountRequests::userLoginWithName("sample", kTypedPassword, s, f); },
         "user.login", "v1", {{"name", "sample"}, {"pwd", digest}}},
        {"login name as a number is screened",
         [&](auto s, auto f) { return KXAccountRequests::userLoginWithName(12, kTypedPassword, s, f); },
         "user.login", "v1", {{"name", ""}, {"pwd", digest}}},
        {"find password", [](auto s, auto f) { return KXAccountRequests::userFindmypswWithPhone("13800000001", s, f); },
         "user.findmypsw", "v1", {{"phone", "13800000001"}}},
        {"registration code, phone as a number",
         [&](auto s, auto f) { return KXAccountRequests::userGetregistcodeWithPhone(phoneNumber, s, f); },
         "user.getregistcode", "v2", {{"phone", ""}}},
        {"social registration code",
         [](auto s, auto f) { return KXAccountRequests::userGetThirdregistcodeWithPhone("13900000002", s, f); },
         "user.applyverifycode4thirdpartinfo", "v2", {{"phone", "13900000002"}}},
        {"bind code", [](auto s, auto f) { return KXAccountRequests::userGetbindphonecodeWithPhone("13900000002", s, f); },
         "user.getbindphonecode", "v1", {{"phone", "13900000002"}, {"userid", "10001"}, {"token", "tok-10001"}}},
        {"bind", [](auto s, auto f) { return KXAccountRequests::userBindphoneWithPhone("13900000002", "123456", s, f); },
         "user.bindphone", "v1",
         {{"phone", "13900000002"}, {"code", "123456"}, {"userid", "10001"}, {"token", "tok-10001"}}},
        {"reset password",
         [&](auto s, auto f) {
             return KXAccountRequests::userResetpswbycodeWithPhone("13800000001", "123456", kTypedPassword, s, f);
         },
         "user.resetpswbycode", "v1", {{"phone", "13800000001"}, {"code", "123456"}, {"newPsw", digest}}},
        {"verify reset code",
         [](auto s, auto f) { return KXAccountRequests::userVerifyfindpwdcodeWith("13800000001", "123456", s, f); },
         "user.verifyfindpwdcode", "v1", {{"phone", "13800000001"}, {"code", "123456"}}},
        {"verify social code",
         [](auto s, auto f) { return KXAccountRequests::userVerifyThirdcodeWith("13800000001", 123456, s, f); },
         "user.verifycode4thirdpartinfo", "v2", {{"phone", "13800000001"}, {"code", ""}}},
        {"verify registration code",
         [](auto s, auto f) { return KXAccountRequests::userVerifyRegistcodeWith("13800000001", "123456", s, f); },
         "user.verifycode4regist", "v2", {{"phone", "13800000001"}, {"code", "123456"}}},
        {"verify login code",
         [](auto s, auto f) { return KXAccountRequests::userVerifyLogincodeWith("<null>", "123456", s, f); },
         "user.verifycode4login", "v2", {{"phone", ""}, {"code", "123456"}}},
        {"register",
         [&](auto s, auto f) {
             // The arguments are all text, so a changed order would still compile; the row pins it
             // by giving each a different value. 10001 is also the logged-in id, but here it is
             // expected under invitedId, and no userid or token goes along.
             return KXAccountRequests::userRegisterWithPhone("13900000002", "新玩家", kTypedPassword, "2", "123456",
                                                             "10001", s, f);
         },
         "user.register", "v1",
         {{"phone", "13900000002"}, {"nickname", "新玩家"}, {"pwd", digest}, {"sex", "2"}, {"code", "123456"},
          {"invitedId", "10001"}}},
        {"social account known?",
         [](auto s, auto f) { return KXAccountRequests::usersService_canThirdPartLogin(socialAccount(), "", s, f); },
         "user.existthirdpartinfo4login", "v2", socialAccount()},
        {"social login",
         [](auto s, auto f) { return KXAccountRequests::usersService_thirdPartLogin(socialAccount(), "", s, f); },
         "user.loginwiththirdpartinfo", "v2", socialAccount()},
        {"social registration",
         [&](auto s, auto f) {
             // The caller supplies the digest itself here, and the row expects it unchanged, so
             // the wrapper must not digest it again.
             return KXAccountRequests::usersService_registWithThirdPartInfo(
                 withEntries(socialAccount(), {{"pwd", digest}}), "", s, f);
         },
         "user.registwiththirdpartinfo", "v2", withEntries(socialAccount(), {{"pwd", digest}})},
        {"nickname free? (sent as given)",
         [](auto s, auto f) { return KXAccountRequests::usersService_thirduserNameExists(7, "", s, f); },
         "user.checknicknameenable", "v2", {{"applyNickname", "7"}}},
        {"code login (sent as given)",
         [](auto s, auto f) { return KXAccountRequests::usersService_codeLogin("123456", "13800000001", "", s, f); },
         "user.loginwithcode", "v2", {{"code", "123456"}, {"phone", "13800000001"}}},
        {"tie a social account to a phone",
         [](auto s, auto f) {
             // Code comes before phone here and in usersService_codeLogin, the reverse of the
             // verify wrappers above; the expected map would catch a swap.
             return KXAccountRequests::usersService_RegistThirdPartWithcode("123456", "13800000001", socialAccount(),
                                                                            "", s, f);
         },
         "user.registthirdpartinfo", "v2", withEntries(socialAccount(), {{"code", "123456"}, {"phone", "13800000001"}})},
    };
    for (const auto &c : cases) {
        // user.login appears in two rows, so without emptying the record the second would find two
        // requests instead of one.
        server().reset();
        const AccountOutcome outcome = run(c.call);
        EXPECT_TRUE(outcome.done()) << c.desc;
        const QList<QJsonObject> sent = server().requestsFor(c.action);
        ASSERT_EQ(sent.size(), 1) << c.desc;
        EXPECT_EQ(sent.first().value("path").toString(), QUrl(KXAppEngine::urlForUser()).path())
            << c.desc << ": the user server";
        EXPECT_EQ(sent.first().value("fields").toObject().value("apiVersion").toString(), c.version) << c.desc;
        // Whole maps are compared, so a parameter too many fails as well as a missing one. Since a
        // user is logged in throughout, this also shows that the rows without userid and token
        // keep them out.
        EXPECT_EQ(sent.first().value("params").toObject().toVariantMap(), c.params) << c.desc;
        EXPECT_FALSE(everythingSent().contains(kTypedPassword)) << c.desc << ": the typed password never leaves";
    }
}

TEST_F(KXAccountRequestsTest, TheBindMethodsAskForALoginAndSendNothingWithoutOne)
{
    // No logIn here: the refusal depends on starting without a user.
    const struct {
        const char *desc;
        Call call;
    } cases[] = {
        {"bind code", [](auto s, auto f) { return KXAccountRequests::userGetbindphonecodeWithPhone("13900000002", s, f); }},
        {"bind", [](auto s, auto f) { return KXAccountRequests::userBindphoneWithPhone("13900000002", "1", s, f); }},
    };
    for (const auto &c : cases) {
        const AccountOutcome outcome = run(c.call);
        // The refusal is reported twice over: the handle is -1 and the failure block runs once, so
        // a caller waiting on its blocks is not left hanging.
        EXPECT_EQ(outcome.handle, -1) << c.desc;
        EXPECT_EQ(outcome.successes, 0) << c.desc;
        EXPECT_EQ(outcome.failures, 1) << c.desc;
        EXPECT_EQ(outcome.error.domain(), "not login") << c.desc;
        EXPECT_EQ(outcome.error.code(), -1001) << c.desc;
    }
    EXPECT_TRUE(server().requests().isEmpty()) << "nothing was sent";
}

TEST_F(KXAccountRequestsTest, TyingASocialAccountSendsACopyWithTheGivenCodeAndPhone)
{
    run([](auto s, auto f) { return KXAccountRequests::usersService_RegistThirdPartWithcode("1", "13800000001",
                                                                                            std::nullopt, "", s, f); });
    // Brings its own phone so that it collides with the one given to the call.
    const QVariantMap third{{"openId", "o"}, {"platformName", "QQ"}, {"phone", "13000000000"}};
    run([&](auto s, auto f) {
        return KXAccountRequests::usersService_RegistThirdPartWithcode("2", "13800000001", third, "", s, f);
    });
    // Both calls share one action and the record is not emptied between them, so the list holds
    // them in sending order, code 1 before code 2.
    const QList<QJsonObject> sent = server().requestsFor("user.registthirdpartinfo");
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].value("params").toObject().toVariantMap(),
              (QVariantMap{{"code", "1"}, {"phone", "13800000001"}}));
    EXPECT_EQ(sent[1].value("params").toObject().toVariantMap(),
              (QVariantMap{{"openId", "o"}, {"platformName", "QQ"}, {"code", "2"}, {"phone", "13800000001"}}))
        << "the given phone replaces the dictionary's";
    EXPECT_EQ(third.value("phone"), QVariant("13000000000")) << "the caller's dictionary is not changed";
}
