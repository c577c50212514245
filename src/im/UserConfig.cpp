/*
 * Keeps the chat application settings and a list of demo users, one of whom is current. The
 * settings live in the user defaults, the users' names and ids in a property list, and their
 * tokens in the credential store under the id; in memory each user's map holds all three.
 * Construction loads the settings, fills them in when no sdkAppId is stored, reads the users and
 * then picks the current one. Adding or clearing users changes the credential store and the list
 * first and rewrites the file last.
 */
#include "im/UserConfig.h"

#include "im/IMSettings.h"

#include "foundation/CredentialStore.h"
#include "foundation/PropertyList.h"
#include "foundation/Sandbox.h"
#include "foundation/UserDefaults.h"

#include <QFileInfo>

namespace {

const QString kFileName = QStringLiteral("user_config.plist");
const QString kCredentialService = QStringLiteral("UserConfig");
const QString kDefaultUserKey = QStringLiteral("DefaultUser.Id");
const QString kName = QStringLiteral("name");
const QString kId = QStringLiteral("id");
const QString kToken = QStringLiteral("token");

fnd::UserDefaults &defaults() { return fnd::UserDefaults::standard(); }

// The holder is a local static, so it exists from the first call on and keeps ownership of the one
// shared object.
std::unique_ptr<UserConfig> &sharedConfig()
{
    static std::unique_ptr<UserConfig> config;
    return config;
}

} // namespace

UserConfig &UserConfig::shareConfig()
{
    // The holder is still empty while the constructor runs, so nothing called from the constructor
    // may call shareConfig(): it would start building a second object, and so on without end.
    if (!sharedConfig())
        sharedConfig() = std::make_unique<UserConfig>();
    return *sharedConfig();
}

QString UserConfig::filePath() { return fnd::Sandbox::documents() + "/" + kFileName; }

UserConfig::UserConfig()
{
    loadAppSetting();
    if (sdkAppId.isEmpty())
        resetAppSetting();
    // The application has no built-in demo users: only those of the file.
    readUsers();
    // Has to follow readUsers(): with an empty list the call returns at once and the stored choice
    // would be ignored.
    setCurrentUserWithOpenId(defaults().stringForKey(kDefaultUserKey));
}

// The keys differ from the field names in places (accountType is under "uidType") and must match
// those in saveAppSetting().
void UserConfig::loadAppSetting()
{
    AppIdThird = defaults().stringForKey("openAppId");
    sdkAppId = defaults().stringForKey("sdkAppId");
    sdkAppIdToken = defaults().stringForKey("sdkAppIdToken");
    accountType = defaults().stringForKey("uidType");
    isTestServer = defaults().boolForKey("testserver");
}

void UserConfig::saveAppSetting()
{
    defaults().setObject(AppIdThird, "openAppId");
    defaults().setObject(sdkAppId, "sdkAppId");
    defaults().setObject(sdkAppIdToken, "sdkAppIdToken");
    defaults().setObject(accountType, "uidType");
    defaults().setBool(isTestServer, "testserver");
    defaults().synchronize();
}

// Leaves AppIdThird as loaded. Saving at once stores a non-empty sdkAppId, so the next start finds
// it and does not reset again.
void UserConfig::resetAppSetting()
{
    sdkAppId = QString::number(imsettings::appId());
    accountType = QString::number(imsettings::AccountType);
    isTestServer = false;
    sdkAppIdToken = QStringLiteral("0");
    saveAppSetting();
}

void UserConfig::readUsers()
{
    // A file that yields no value counts as an empty list.
    const std::optional<QVariant> stored = fnd::PropertyList::readFile(filePath());
    fnd::CredentialStore credentials = fnd::CredentialStore::standard();
    bool tokensInFile = false;
    for (const QVariant &entry : stored ? stored->toList() : QVariantList()) {
        QVariantMap user = entry.toMap();
        // An entry that is not a map converts to an empty one and is dropped here.
        if (user.isEmpty())
            continue;
        const QString id = user.value(kId).toString();
        if (user.contains(kToken)) {
            // An older file kept the signature in clear: it moves to the credential store.
            tokensInFile = credentials.setSecret(kCredentialService, id, user.value(kToken).toString()) || tokensInFile;
        } else {
            // A user without a stored secret stays in the list with an empty token.
            user.insert(kToken, credentials.secret(kCredentialService, id).value_or(QString()));
        }
        m_testUsers << user;
    }
    if (tokensInFile)
        writeUsers();
}

bool UserConfig::writeUsers() const
{
    QVariantList entries;
    for (const QVariantMap &user : m_testUsers)
        entries << QVariantMap{{kName, user.value(kName)}, {kId, user.value(kId)}};
    return fnd::PropertyList::writeFile(filePath(), entries, fnd::PropertyList::Format::Xml);
}

// With users "7" and "9", the id "5" matches neither, so "7" becomes current and replaces the
// stored default.
void UserConfig::setCurrentUserWithOpenId(const QString &openId)
{
    if (m_testUsers.isEmpty())
        return;
    currentUser = m_testUsers.first();
    for (const QVariantMap &user : m_testUsers) {
        if (user.value(kId).toString() == openId) {
            currentUser = user;
            break;
        }
    }
    defaults().setObject(currentUser.value(kId), kDefaultUserKey);
    defaults().synchronize();
}

// Does not change currentUser. A repeated id adds a second entry, but both share one secret, and a
// choice by id finds the earlier entry.
void UserConfig::addUserToConfig(const QString &name, const QString &userId, const QString &token)
{
    fnd::CredentialStore::standard().setSecret(kCredentialService, userId, token);
    m_testUsers << QVariantMap{{kName, name}, {kId, userId}, {kToken, token}};
    writeUsers();
}

void UserConfig::clearAllUsers()
{
    // The secrets go first, because their keys are the ids in the list cleared below.
    fnd::CredentialStore credentials = fnd::CredentialStore::standard();
    for (const QVariantMap &user : m_testUsers)
        credentials.removeSecret(kCredentialService, user.value(kId).toString());
    m_testUsers.clear();
    currentUser.clear();
    writeUsers();
}
