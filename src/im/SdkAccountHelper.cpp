#include "im/SdkAccountHelper.h"

SdkAccountHelper &SdkAccountHelper::sharedInstance()
{
    static SdkAccountHelper helper;
    return helper;
}

void SdkAccountHelper::initWithAppid(int appId, int accountType, const QString &appVersion, const QString &, int,
                                     int, int)
{
    // The host address and port are not used: the chat client's server is the account service.
    m_appId = appId;
    m_accountType = accountType;
    m_appVersion = appVersion;
    m_setUp = true;
}

bool SdkAccountHelper::clearUserInfo(const QString &identifier)
{
    if (!m_setUp)
        return false;
    if (m_loginParam && m_loginParam->identifier == identifier)
        m_loginParam.reset();
    return true;
}
