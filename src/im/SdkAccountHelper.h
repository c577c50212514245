#pragma once

#include "im/AccountHelper.h"

// The account object of the chat login: the chat store names it after every
// successful chat login, and the chat logout asks it to forget the account.
// Its account service is set up by initWithAppid() alone.
class SdkAccountHelper : public AccountHelper {
public:
    static SdkAccountHelper &sharedInstance();

    void initWithAppid(int appId, int accountType, const QString &appVersion, const QString &hostIp, int hostPort,
                       int localId, int countryId);
    bool isSetUp() const { return m_setUp; }

    // Forgets what the account service keeps for the identifier; false (and
    // nothing done) when the service was never set up.
    bool clearUserInfo(const QString &identifier);

    std::optional<im::LoginParam> getLoginParam() const override { return m_loginParam; }
    void storeLoginParam(const im::LoginParam &param) override { m_loginParam = param; }

private:
    bool m_setUp = false;
    int m_appId = 0;
    int m_accountType = 0;
    QString m_appVersion;
    std::optional<im::LoginParam> m_loginParam;
};
