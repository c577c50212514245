#include "push/KXGeTuiManager.h"

#include "account/KXUser.h"
#include "core/KXAppEngine.h"

#include "ui/controllers/Application.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString kPushKeysSection = QStringLiteral("个推");
const QString kPayloadKey = QStringLiteral("payload");

// One JSON object, else nothing.
std::optional<QVariantMap> decodeObject(const QByteArray &data)
{
    if (data.isEmpty())
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(data);
    if (!document.isObject())
        return std::nullopt;
    return document.object().toVariantMap();
}

} // namespace

KXGeTuiManager::KXGeTuiManager() = default;

bool KXGeTuiManager::applicationDidFinishLaunchingWithOptions(ui::Application *application,
                                                              const QVariantMap &launchOptions)
{
    m_application = application;
    const QVariantMap keys = KXAppEngine::dictionaryForSystemKey(kPushKeysSection).value_or(QVariantMap());
    if (m_client) {
        m_client->start(keys.value(QStringLiteral("kAppId")).toString(),
                        keys.value(QStringLiteral("kAppKey")).toString(),
                        keys.value(QStringLiteral("kAppSecret")).toString());
        m_client->runBackgroundEnable(true);
    }
    // The answer arrives as the settings event, which asks for the token.
    if (application) {
        application->registerUserNotificationSettings({{ui::Application::NotificationTypesKey, NotificationTypes},
                                                       {ui::Application::NotificationCategoriesKey, QVariantList()}});
    }
    const QVariant launchedBy = launchOptions.value(ui::LaunchOptionsRemoteNotificationKey);
    if (launchedBy.typeId() == QMetaType::QVariantMap)
        receiveRemoteNotification(launchedBy.toMap());
    return true;
}

void KXGeTuiManager::applicationDidRegisterUserNotificationSettings(ui::Application *application,
                                                                    const QVariantMap &)
{
    // The token arrives as the device-token event.
    if (application)
        application->registerForRemoteNotifications();
}

void KXGeTuiManager::applicationDidRegisterForRemoteNotificationsWithDeviceToken(ui::Application *,
                                                                                 const QByteArray &)
{
    if (m_client)
        m_client->registerDeviceToken(KXAppEngine::deviceToken());
}

void KXGeTuiManager::applicationDidReceiveRemoteNotification(ui::Application *, const QVariantMap &userInfo)
{
    receiveRemoteNotification(userInfo);
}

void KXGeTuiManager::applicationPerformFetchWithCompletionHandler(ui::Application *,
                                                                  ui::BackgroundFetchCompletion completionHandler)
{
    if (m_client)
        m_client->resume();
    if (completionHandler)
        completionHandler(ui::BackgroundFetchResult::NewData);
}

void KXGeTuiManager::applicationWillTerminate(ui::Application *)
{
    if (m_client)
        m_client->destroy();
}

void KXGeTuiManager::bindUserId(const QString &userId, bool isBind)
{
    // The id passed, not the current user's: a logout unbinds the id of the
    // user who leaves, after that user may already have been cleared.
    if (!m_client || userId.isEmpty())
        return;
    if (isBind)
        m_client->bindAlias(userId);
    else
        m_client->unbindAlias(userId);
}

void KXGeTuiManager::pushClientDidRegisterClient(const QString &clientId)
{
    m_clientId = clientId;
    // A login that bound no alias (social or code login) gets it here, the
    // next time the client registers.
    const QString userId = KXUser::me()->user_id;
    if (!userId.isEmpty())
        bindUserId(userId, true);
    m_clientSignal.send(clientId);
}

void KXGeTuiManager::pushClientDidReceivePayload(const QByteArray &payload)
{
    if (auto message = decodeObject(payload))
        m_payloadSignal.send(*message);
}

void KXGeTuiManager::pushClientDidReceiveNotification(const QByteArray &userInfo)
{
    const std::optional<QVariantMap> notification = decodeObject(userInfo);
    if (!notification)
        return;
    if (m_application)
        m_application->deliverRemoteNotification(*notification);
    else
        receiveRemoteNotification(*notification);
}

void KXGeTuiManager::receiveRemoteNotification(const QVariantMap &userInfo)
{
    const QVariant text = userInfo.value(kPayloadKey);
    if (text.typeId() != QMetaType::QString)
        return;
    if (auto payload = decodeObject(text.toString().toUtf8()))
        m_apnsPayloadSignal.send(*payload);
}
