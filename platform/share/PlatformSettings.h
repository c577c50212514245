#pragma once

#include <QString>
#include <QVariantMap>

namespace share {

// What the application configures for one platform at registration: its
// keys and how the platform authorises. A key handed over as absent stays
// out, and the platform then fails when used.
class PlatformSettings {
public:
    enum class AuthType { Sso, Web, Both };

    void setupQQ(const QString &appId, const QString &appKey, AuthType authType);
    void setupWeChat(const QString &appId, const QString &appSecret);
    void setupSinaWeibo(const QString &appKey, const QString &appSecret, const QString &redirectUri,
                        AuthType authType);

    // The keys set ("appId", "appKey", "appSecret", "redirectUri", "authType": "sso", "web" or "both").
    const QVariantMap &values() const { return m_values; }
    // Whether every key the platform needs was given (non-empty).
    bool isComplete() const;

    static QString authTypeName(AuthType type);

private:
    void insertKey(const QString &key, const QString &value);

    QVariantMap m_values;
    QStringList m_required;
};

} // namespace share
