#include "share/PlatformSettings.h"

void share::PlatformSettings::setupQQ(const QString &appId, const QString &appKey, AuthType authType)
{
    insertKey(QStringLiteral("appId"), appId);
    insertKey(QStringLiteral("appKey"), appKey);
    m_values.insert(QStringLiteral("authType"), authTypeName(authType));
    m_required = {QStringLiteral("appId"), QStringLiteral("appKey")};
}

void share::PlatformSettings::setupWeChat(const QString &appId, const QString &appSecret)
{
    insertKey(QStringLiteral("appId"), appId);
    insertKey(QStringLiteral("appSecret"), appSecret);
    m_required = {QStringLiteral("appId"), QStringLiteral("appSecret")};
}

void share::PlatformSettings::setupSinaWeibo(const QString &appKey, const QString &appSecret,
                                             const QString &redirectUri, AuthType authType)
{
    insertKey(QStringLiteral("appKey"), appKey);
    insertKey(QStringLiteral("appSecret"), appSecret);
    insertKey(QStringLiteral("redirectUri"), redirectUri);
    m_values.insert(QStringLiteral("authType"), authTypeName(authType));
    m_required = {QStringLiteral("appKey"), QStringLiteral("appSecret"), QStringLiteral("redirectUri")};
}

bool share::PlatformSettings::isComplete() const
{
    if (m_required.isEmpty())
        return false;
    for (const QString &key : m_required) {
        if (m_values.value(key).toString().isEmpty())
            return false;
    }
    return true;
}

QString share::PlatformSettings::authTypeName(AuthType type)
{
    switch (type) {
    case AuthType::Sso:
        return QStringLiteral("sso");
    case AuthType::Web:
        return QStringLiteral("web");
    case AuthType::Both:
        break;
    }
    return QStringLiteral("both");
}

void share::PlatformSettings::insertKey(const QString &key, const QString &value)
{
    // Absent keys stay absent, so a test reads what the application really gave.
    if (!value.isNull())
        m_values.insert(key, value);
}
