#pragma once

#include "im/AccountHelper.h"

// Logs in and registers at the chat account server (address "accountServer"
// of the chat section of the system configuration): POST of the JSON body
// {"user", "password" as its lower-case MD5}, 5 s without data fails. A
// login's "Identifier" must be the chat store's `me`; the chat client is then
// logged in with it and its "UserSig". Completions run on the main thread.
class MyAccountHelper : public AccountHelper {
public:
    static MyAccountHelper &sharedInstance();

    void login(const QString &user, const QString &password, LoginCompletion completion) override;
    void registerUser(const QString &user, const QString &password, LoginCompletion completion) override;

    std::optional<im::LoginParam> getLoginParam() const override { return m_loginParam; }
    void storeLoginParam(const im::LoginParam &param) override { m_loginParam = param; }

    static inline const QString NetworkFailure = QStringLiteral("网络连接失败");
    static inline const QString WrongUser = QStringLiteral("返回了错误的用户名");

private:
    using ReplyHandler = std::function<void(const QByteArray &body, const QString &transportError)>;
    static void post(const QString &path, const QString &user, const QString &password, ReplyHandler handler);
    void finishLogin(const QVariantMap &data, const LoginCompletion &completion);

    std::optional<im::LoginParam> m_loginParam;
};
