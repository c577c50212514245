#pragma once

#include "im/AccountHelper.h"

#include "im/AccountService.h"

#include <QHash>

#include <memory>

// The account object of the chat login: the chat store names it after every
// successful chat login, and the chat logout asks it to forget the account.
// Over the chat provider's account service, once initWithAppid() set it up:
// password and SMS-code registration and login, a login then signing in to
// the chat client. Each pending completion is called once; a new request of
// the same kind replaces a pending one, whose answer is then dropped.
class SdkAccountHelper : public AccountHelper {
public:
    using CodeCompletion = std::function<void(int result, const QString &error)>;

    static SdkAccountHelper &sharedInstance();

    void initWithAppid(int appId, int accountType, const QString &appVersion, const QString &hostIp, int hostPort,
                       int localId, int countryId);
    bool isSetUp() const { return m_service != nullptr; }

    // Forgets what the login part keeps for the identifier; false (and
    // nothing done) when the service was never set up.
    bool clearUserInfo(const QString &identifier);

    void login(const QString &user, const QString &password, LoginCompletion completion) override;
    void regAskCode(const QString &phone, CodeCompletion completion);
    void regReaskCode(CodeCompletion completion);
    void registerWithCode(const QString &code, const QString &password, CodeCompletion completion);
    void smsRegAskCode(const QString &phone, CodeCompletion completion);
    void smsRegReaskCode(CodeCompletion completion);
    void smsRegister(const QString &code, CodeCompletion completion);
    void smsLoginAskCode(const QString &phone, CodeCompletion completion);
    void smsLoginReaskCode(const QString &phone, CodeCompletion completion);
    void smsLogin(const QString &phone, const QString &code, LoginCompletion completion);

    std::optional<im::LoginParam> getLoginParam() const override { return m_loginParam; }
    void storeLoginParam(const im::LoginParam &param) override { m_loginParam = param; }

    // The seconds a sent code stays valid, told to the asking operation.
    static constexpr int CodeDuration = 60;

private:
    struct Slot {
        quint64 request = 0;
    };
    void answerCode(const QString &phone, CodeCompletion completion);
    void completeRegistration(const QString &text);
    void registerPhone(const QString &code, const QString &password, CodeCompletion completion);
    void signIn(const QString &identifier, quint64 request);
    void endLogin(quint64 request, const std::optional<QVariantMap> &result, const QString &error);

    // Answers that arrive after the helper is gone are dropped.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::unique_ptr<im::AccountService> m_service;
    int m_appId = 0;
    int m_accountType = 0;
    QHash<QString, QString> m_signatures; // what the login part holds, by identifier
    std::optional<im::LoginParam> m_loginParam;

    LoginCompletion m_loginCompletion;
    quint64 m_loginRequest = 0;
    CodeCompletion m_askCompletion;
    CodeCompletion m_registerCompletion;
    quint64 m_registerRequest = 0;
    QString m_registerPhone;
    QString m_keptPassword;
    QString m_smsLoginPhone;
};
