/*
 * Builds the account requests for the user server: sign-in, registration, phone codes, password
 * reset, phone binding and third-party accounts. A request collects its values in a map under the
 * server's keys and gives it, with the action's name, to postAccountAction, which wraps and posts
 * it. Requests that screen their values do so before filling the map, so the map holds them as
 * checkParms leaves them. The two phone-binding requests also need a logged-in user and return -1
 * without posting when there is none; otherwise the result is that of POST_User_Param.
 */
#include "account/KXAccountRequests.h"

#include "account/KXUser.h"

#include "network/KXParamProtocol.h"
#include "network/KXRequestManager.h"

#include "core/kxstring.h"

namespace {

const QString kAccountApiV2 = QStringLiteral("v2");

// The envelope of an account action posted to the user server, marked v2
// where the action asks for it.
int postAccountAction(const QString &action, const std::optional<QVariantMap> &params, bool v2,
                      KXSuccess success, KXFailure failure)
{
    // The version belongs to the envelope, not to the action's parameters, so it is inserted after
    // makePostData. For example, user.getregistcode goes out with apiVersion set to v2, while
    // user.login has no such entry.
    std::optional<QVariantMap> envelope = KXRequestManager::makePostData(params, action);
    if (envelope && v2)
        envelope->insert(QStringLiteral("apiVersion"), kAccountApiV2);
    // An envelope that makePostData left empty is passed on as well, so POST_User_Param has to
    // deal with that case.
    return KXRequestManager::POST_User_Param(envelope, std::move(success), std::move(failure));
}

// Login, registration and reset all use this one digest, so a password sent as newPsw in a reset
// gives the same text as pwd at the next login. Changing it for one of them alone would break that
// match.
QString accountDigest(const QString &password) { return kxstring::md5(password); }

// The phone and code pair that the verification actions share, screened.
QVariantMap screenedAccountPhoneAndCode(QVariant &phone, QVariant &code)
{
    // The end symbol is the last entry in each list given to checkParms; a new value goes in front
    // of it.
    QString end = KXRequestManager::parmEndSymbol();
    KXRequestManager::checkParms({phone, code, end});
    QVariantMap params;
    KXParamProtocol::setString(params, phone, "phone");
    KXParamProtocol::setString(params, code, "code");
    return params;
}

void addAccountLogin(QVariantMap &params)
{
    // Reads the user at the moment of the call and uses it without a null check, so checkLogin has
    // to succeed first, as it does in both callers.
    const std::shared_ptr<KXUser> user = KXUser::me();
    KXParamProtocol::setString(params, user->user_id, "userid");
    KXParamProtocol::setString(params, user->token, "token");
}

} // namespace

int KXAccountRequests::userLoginWithName(QVariant name, const QString &password, KXSuccess success,
                                         KXFailure failure)
{
    QString end = KXRequestManager::parmEndSymbol();
    // Only the name is screened; the password enters the map as its digest, never as typed.
    KXRequestManager::checkParms({name, end});
    QVariantMap params;
    KXParamProtocol::setString(params, name, "name");
    KXParamProtocol::setString(params, accountDigest(password), "pwd");
    return postAccountAction("user.login", params, false, std::move(success), std::move(failure));
}

int KXAccountRequests::userFindmypswWithPhone(QVariant phone, KXSuccess success, KXFailure failure)
{
    QString end = KXRequestManager::parmEndSymbol();
    KXRequestManager::checkParms({phone, end});
    QVariantMap params;
    KXParamProtocol::setString(params, phone, "phone");
    return postAccountAction("user.findmypsw", params, false, std::move(success), std::move(failure));
}

int KXAccountRequests::userGetregistcodeWithPhone(QVariant phone, KXSuccess success, KXFailure failure)
{
    QString end = KXRequestManager::parmEndSymbol();
    KXRequestManager::checkParms({phone, end});
    QVariantMap params;
    KXParamProtocol::setString(params, phone, "phone");
    // Marked v2, unlike the codes for a forgotten password and for binding a phone, which go
    // without a version.
    return postAccountAction("user.getregistcode", params, true, std::move(success), std::move(failure));
}

int KXAccountRequests::userGetThirdregistcodeWithPhone(QVariant phone, KXSuccess success, KXFailure failure)
{
    QString end = KXRequestManager::parmEndSymbol();
    KXRequestManager::checkParms({phone, end});
    QVariantMap params;
    KXParamProtocol::setString(params, phone, "phone");
    return postAccountAction("user.applyverifycode4thirdpartinfo", params, true, std::move(success),
                             std::move(failure));
}

int KXAccountRequests::userGetbindphonecodeWithPhone(QVariant phone, KXSuccess success, KXFailure failure)
{
    QString end = KXRequestManager::parmEndSymbol();
    KXRequestManager::checkParms({phone, end});
    // checkLogin gets the failure callback while it is still intact; postAccountAction below
    // receives it by move, so the check cannot come after that. Returning -1 means that nothing
    // was posted.
    if (!KXRequestManager::checkLogin(failure))
        return -1;
    QVariantMap params;
    KXParamProtocol::setString(params, phone, "phone");
    addAccountLogin(params);
    return postAccountAction("user.getbindphonecode", params, false, std::move(success), std::move(failure));
}

int KXAccountRequests::userBindphoneWithPhone(QVariant phone, QVariant code, KXSuccess success, KXFailure failure)
{
    // Screening and filling are one step here, so the login check follows with the map already
    // made; if it fails, the map is simply dropped.
    QVariantMap params = screenedAccountPhoneAndCode(phone, code);
    if (!KXRequestManager::checkLogin(failure))
        return -1;
    addAccountLogin(params);
    return postAccountAction("user.bindphone", params, false, std::move(success), std::move(failure));
}

int KXAccountRequests::userResetpswbycodeWithPhone(QVariant phone, QVariant code, QVariant newPassword,
                                                   KXSuccess success, KXFailure failure)
{
    QString end = KXRequestManager::parmEndSymbol();
    // The new password comes as a QVariant and is screened with the others, unlike at login and
    // registration. Its digest is taken afterwards, from the value as screening leaves it.
    KXRequestManager::checkParms({phone, code, newPassword, end});
    QVariantMap params;
    KXParamProtocol::setString(params, phone, "phone");
    KXParamProtocol::setString(params, code, "code");
    KXParamProtocol::setString(params, accountDigest(newPassword.toString()), "newPsw");
    return postAccountAction("user.resetpswbycode", params, false, std::move(success), std::move(failure));
}

int KXAccountRequests::userVerifyfindpwdcodeWith(QVariant phone, QVariant code, KXSuccess success,
                                                 KXFailure failure)
{
    // The helper takes references it may write through; phone and code are this function's own
    // copies, so the caller's values stay as they were. Of the four code verifications that share
    // the helper, only this one is posted without v2.
    return postAccountAction("user.verifyfindpwdcode", screenedAccountPhoneAndCode(phone, code), false,
                             std::move(success), std::move(failure));
}

int KXAccountRequests::userVerifyThirdcodeWith(QVariant phone, QVariant code, KXSuccess success, KXFailure failure)
{
    return postAccountAction("user.verifycode4thirdpartinfo", screenedAccountPhoneAndCode(phone, code), true,
                             std::move(success), std::move(failure));
}

int KXAccountRequests::userVerifyRegistcodeWith(QVariant phone, QVariant code, KXSuccess success,
                                                KXFailure failure)
{
    return postAccountAction("user.verifycode4regist", screenedAccountPhoneAndCode(phone, code), true,
                             std::move(success), std::move(failure));
}

int KXAccountRequests::userVerifyLogincodeWith(QVariant phone, QVariant code, KXSuccess success,
                                               KXFailure failure)
{
    return postAccountAction("user.verifycode4login", screenedAccountPhoneAndCode(phone, code), true,
                             std::move(success), std::move(failure));
}

int KXAccountRequests::userRegisterWithPhone(QVariant phone, QVariant nickname, const QString &password,
                                             QVariant sex, QVariant code, QVariant invitationCode,
                                             KXSuccess success, KXFailure failure)
{
    QString end = KXRequestManager::parmEndSymbol();
    // The password is left out of the list, as at login; the other five values are screened
    // together.
    KXRequestManager::checkParms({phone, nickname, sex, code, invitationCode, end});
    QVariantMap params;
    KXParamProtocol::setString(params, phone, "phone");
    KXParamProtocol::setString(params, nickname, "nickname");
    KXParamProtocol::setString(params, accountDigest(password), "pwd");
    KXParamProtocol::setString(params, sex, "sex");
    KXParamProtocol::setString(params, code, "code");
    // The server's key differs from the parameter's name: the invitation code travels as
    // invitedId.
    KXParamProtocol::setString(params, invitationCode, "invitedId");
    return postAccountAction("user.register", params, false, std::move(success), std::move(failure));
}

int KXAccountRequests::usersService_canThirdPartLogin(const std::optional<QVariantMap> &thirdPartyUserInfo,
                                                      const QString &, KXSuccess success, KXFailure failure)
{
    // The caller's map goes out as it is, without screening or added keys, and an absent map stays
    // absent up to makePostData. The unnamed string is ignored. The next two requests work the
    // same way and differ only in the action.
    return postAccountAction("user.existthirdpartinfo4login", thirdPartyUserInfo, true, std::move(success),
                             std::move(failure));
}

int KXAccountRequests::usersService_thirdPartLogin(const std::optional<QVariantMap> &thirdPartyUserInfo,
                                                   const QString &, KXSuccess success, KXFailure failure)
{
    return postAccountAction("user.loginwiththirdpartinfo", thirdPartyUserInfo, true, std::move(success),
                             std::move(failure));
}

int KXAccountRequests::usersService_registWithThirdPartInfo(const std::optional<QVariantMap> &thirdPartyUserInfo,
                                                            const QString &, KXSuccess success, KXFailure failure)
{
    return postAccountAction("user.registwiththirdpartinfo", thirdPartyUserInfo, true, std::move(success),
                             std::move(failure));
}

int KXAccountRequests::usersService_thirduserNameExists(const QVariant &nickname, const QString &,
                                                        KXSuccess success, KXFailure failure)
{
    QVariantMap params;
    // The nickname is sent under applyNickname, while registration uses nickname; the keys are not
    // interchangeable between the two actions.
    KXParamProtocol::setString(params, nickname, "applyNickname");
    return postAccountAction("user.checknicknameenable", params, true, std::move(success), std::move(failure));
}

int KXAccountRequests::usersService_codeLogin(const QVariant &code, const QVariant &phone, const QString &,
                                              KXSuccess success, KXFailure failure)
{
    // Code and phone go into the map without checkParms here, unlike in the verification requests,
    // which screen the same pair.
    QVariantMap params;
    KXParamProtocol::setString(params, code, "code");
    KXParamProtocol::setString(params, phone, "phone");
    return postAccountAction("user.loginwithcode", params, true, std::move(success), std::move(failure));
}

int KXAccountRequests::usersService_RegistThirdPartWithcode(QVariant code, QVariant phone,
                                                            const std::optional<QVariantMap> &third,
                                                            const QString &, KXSuccess success, KXFailure failure)
{
    QString end = KXRequestManager::parmEndSymbol();
    KXRequestManager::checkParms({phone, code, end});
    // Works on a copy, so the caller's map is not changed. Without third-party data it starts from
    // an empty map, and the request still goes out with code and phone; given a map holding only a
    // nickname, it sends nickname, code and phone together.
    QVariantMap params = third.value_or(QVariantMap());
    KXParamProtocol::setString(params, code, "code");
    KXParamProtocol::setString(params, phone, "phone");
    return postAccountAction("user.registthirdpartinfo", params, true, std::move(success), std::move(failure));
}
