#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <memory>

// The demo accounts' configuration: the chat application settings in the
// user defaults and the demo users of the documents file
// "user_config.plist" ("name", "id"; each one's "token", its chat signature,
// is kept in the credential store under its id, never in the file: a file
// that still holds tokens has them moved there when it is read).
class UserConfig {
public:
    static UserConfig &shareConfig();
    // Reads the settings, the demo users and the chosen user ("DefaultUser.Id").
    UserConfig();

    QVariantMap currentUser;
    bool isTestServer = false;
    QString identifier;
    QString AppIdThird;
    QString sdkAppId;
    QString sdkAppIdToken;
    QString accountType;
    // Each {"name", "id", "token"}.
    const QList<QVariantMap> &testUsers() const { return m_testUsers; }

    void loadAppSetting();
    void saveAppSetting();
    void resetAppSetting();
    // The first demo user with that id, else the first one, becomes the
    // current user and its id the default; nothing without demo users.
    void setCurrentUserWithOpenId(const QString &openId);
    void addUserToConfig(const QString &name, const QString &userId, const QString &token);
    void clearAllUsers();

    static QString filePath();

private:
    void readUsers();
    bool writeUsers() const;

    QList<QVariantMap> m_testUsers;
};
