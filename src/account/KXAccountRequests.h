#pragma once

#include "network/KXRequestBlocks.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// The account actions of the user server on the second request stack, one
// function per action. Each returns the request handle; success gets the
// whole reply (code, message, data and any other top-level keys), failure the
// stack's error. Parameters marked screened go out as "" when they are no
// text (a phone given as a number included). Passwords leave only as the
// lower-case MD5 digest of their UTF-8 bytes.
//
// A social-platform account travels as one dictionary ("openId", "nickname",
// "avatar", "thirdToken", "thirdName", "platformName", plus what the
// completion screens add). `loadingString` arguments are not used.
class KXAccountRequests {
public:
    // "user.login": name (screened), pwd.
    static int userLoginWithName(QVariant name, const QString &password, KXSuccess success, KXFailure failure);
    // "user.findmypsw": phone (screened).
    static int userFindmypswWithPhone(QVariant phone, KXSuccess success, KXFailure failure);
    // "user.getregistcode", v2: phone (screened). The reply's top level holds
    // can_login and user_simply_info_of_phone.
    static int userGetregistcodeWithPhone(QVariant phone, KXSuccess success, KXFailure failure);
    // "user.applyverifycode4thirdpartinfo", v2: phone (screened).
    static int userGetThirdregistcodeWithPhone(QVariant phone, KXSuccess success, KXFailure failure);
    // "user.getbindphonecode": phone (screened), the current userid and token.
    // Logged out: -1, nothing sent, failure once with "not login" -1001.
    static int userGetbindphonecodeWithPhone(QVariant phone, KXSuccess success, KXFailure failure);
    // "user.bindphone": phone, code (screened), userid, token; logged out as above.
    static int userBindphoneWithPhone(QVariant phone, QVariant code, KXSuccess success, KXFailure failure);
    // "user.resetpswbycode": phone, code, newPsw (all screened).
    static int userResetpswbycodeWithPhone(QVariant phone, QVariant code, QVariant newPassword, KXSuccess success,
                                           KXFailure failure);
    // "user.verifyfindpwdcode": phone, code (screened).
    static int userVerifyfindpwdcodeWith(QVariant phone, QVariant code, KXSuccess success, KXFailure failure);
    // "user.verifycode4thirdpartinfo", v2: phone, code (screened).
    static int userVerifyThirdcodeWith(QVariant phone, QVariant code, KXSuccess success, KXFailure failure);
    // "user.verifycode4regist", v2: phone, code (screened).
    static int userVerifyRegistcodeWith(QVariant phone, QVariant code, KXSuccess success, KXFailure failure);
    // "user.verifycode4login", v2: phone, code (screened).
    static int userVerifyLogincodeWith(QVariant phone, QVariant code, KXSuccess success, KXFailure failure);
    // "user.register": phone, nickname, pwd, sex, code, invitedId (all but
    // the password screened).
    static int userRegisterWithPhone(QVariant phone, QVariant nickname, const QString &password, QVariant sex,
                                     QVariant code, QVariant invitationCode, KXSuccess success, KXFailure failure);
    // "user.existthirdpartinfo4login", v2: the account dictionary as it is.
    static int usersService_canThirdPartLogin(const std::optional<QVariantMap> &thirdPartyUserInfo,
                                              const QString &loadingString, KXSuccess success, KXFailure failure);
    // "user.loginwiththirdpartinfo", v2: the account dictionary as it is.
    static int usersService_thirdPartLogin(const std::optional<QVariantMap> &thirdPartyUserInfo,
                                           const QString &loadingString, KXSuccess success, KXFailure failure);
    // "user.registwiththirdpartinfo", v2: the completed account dictionary.
    static int usersService_registWithThirdPartInfo(const std::optional<QVariantMap> &thirdPartyUserInfo,
                                                    const QString &loadingString, KXSuccess success,
                                                    KXFailure failure);
    // "user.checknicknameenable", v2: applyNickname, as given.
    static int usersService_thirduserNameExists(const QVariant &nickname, const QString &loadingString,
                                                KXSuccess success, KXFailure failure);
    // "user.loginwithcode", v2: code and phone, as given.
    static int usersService_codeLogin(const QVariant &code, const QVariant &phone, const QString &loadingString,
                                      KXSuccess success, KXFailure failure);
    // "user.registthirdpartinfo", v2: a copy of the dictionary (none: an
    // empty one) with code and phone (screened) set in it.
    static int usersService_RegistThirdPartWithcode(QVariant code, QVariant phone,
                                                    const std::optional<QVariantMap> &third,
                                                    const QString &loadingString, KXSuccess success,
                                                    KXFailure failure);
};
