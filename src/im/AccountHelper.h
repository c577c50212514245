#pragma once

#include "im/Callbacks.h"
#include "im/LoginParam.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

// The base of the account classes that find a chat identity and log in to
// the chat client with it.
class AccountHelper {
public:
    // The result (nothing on failure) and the error text (null on success).
    using LoginCompletion = std::function<void(const std::optional<QVariantMap> &result, const QString &error)>;

    virtual ~AccountHelper() = default;
    static AccountHelper &sharedInstance();

    virtual void login(const QString &user, const QString &password, LoginCompletion completion);
    virtual void registerUser(const QString &user, const QString &password, LoginCompletion completion);

    // The login parameter of the last successful login (none in the base).
    virtual std::optional<im::LoginParam> getLoginParam() const { return std::nullopt; }
    virtual void storeLoginParam(const im::LoginParam &param) { (void)param; }

    // Logs in to the chat client with the parameter, logs the outcome and
    // calls one of the two.
    void loginIMWithParam(const im::LoginParam &param, im::Succ success, im::Fail failure);
};
