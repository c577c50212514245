#pragma once

#include "core/KXGeTuiManagerProtocol.h"
#include "push/KXPushClient.h"
#include "ui/ApplicationEvents.h"

#include <QPointer>

#include <memory>

// The push manager: starts the push client at launch, hands it the device
// token, and turns the two ways a push arrives into signals of decoded
// payloads: transparent messages from the push service, and remote
// notifications from the system (the last ten kept for late subscribers,
// so the one that launched the application is still seen).
class KXGeTuiManager : public KXGeTuiManagerProtocol,
                       public ui::AppDidFinishLaunching,
                       public ui::AppDidRegisterUserNotificationSettings,
                       public ui::AppDidRegisterForRemoteNotifications,
                       public ui::AppDidReceiveRemoteNotification,
                       public ui::AppPerformFetch,
                       public ui::AppWillTerminate {
public:
    static constexpr int ReplayedNotifications = 10;

    KXGeTuiManager();

    // Until a client is set the manager keeps its state and signals, and the
    // calls it would make to the service are dropped.
    void setPushClient(std::shared_ptr<KXPushClient> client) { m_client = std::move(client); }
    std::shared_ptr<KXPushClient> pushClient() const { return m_client; }

    // ---- application events -------------------------------------------------------
    // Starts the client with the keys of the system configuration, asks the
    // application for badge, sound and alert; a remote notification in the
    // launch options goes to the notification signal. Answers true.
    bool applicationDidFinishLaunchingWithOptions(ui::Application *application,
                                                  const QVariantMap &launchOptions) override;
    // Asks the application for remote notifications (its device token).
    void applicationDidRegisterUserNotificationSettings(ui::Application *application,
                                                        const QVariantMap &settings) override;
    // Hands the client the token text the engine stored, not the bytes.
    void applicationDidRegisterForRemoteNotificationsWithDeviceToken(ui::Application *application,
                                                                     const QByteArray &deviceToken) override;
    void applicationDidReceiveRemoteNotification(ui::Application *application,
                                                 const QVariantMap &userInfo) override;
    // Resumes the client, then tells the completion that new data arrived.
    void applicationPerformFetchWithCompletionHandler(ui::Application *application,
                                                      ui::BackgroundFetchCompletion completionHandler) override;
    void applicationWillTerminate(ui::Application *application) override;

    // ---- KXGeTuiManagerProtocol -------------------------------------------------------
    // Binds or unbinds the id passed as the alias; nothing for an empty id.
    void bindUserId(const QString &userId, bool isBind) override;
    QString clientId() const override { return m_clientId; }
    fnd::Signal<QString> &rac_didRegisterGetuiClientSignal() override { return m_clientSignal; }
    fnd::Signal<KXPushTransparentPayload> &rac_didReceiveGetuiPayloadSignal() override { return m_payloadSignal; }
    fnd::Signal<KXPushAPNSPayload> &rac_didReceiveAPNSPayloadSignal() override { return m_apnsPayloadSignal; }

    // ---- what the push client reports -------------------------------------------------
    // Keeps the id, binds the alias while a user is logged in, then signals.
    void pushClientDidRegisterClient(const QString &clientId);
    // Delivered when the bytes hold one JSON object; anything else is dropped.
    void pushClientDidReceivePayload(const QByteArray &payload);
    // A remote notification the device received (its user information as
    // JSON): handed to the application that launched the manager, which
    // passes it to its managers as the system would; without one, taken here.
    void pushClientDidReceiveNotification(const QByteArray &userInfo);

    // Badge, sound and alert: what the launch asks to be allowed.
    static constexpr int NotificationTypes = 7;

private:
    void receiveRemoteNotification(const QVariantMap &userInfo);

    QPointer<ui::Application> m_application;
    std::shared_ptr<KXPushClient> m_client;
    QString m_clientId;
    fnd::Signal<QString> m_clientSignal;
    fnd::Signal<KXPushTransparentPayload> m_payloadSignal;
    fnd::Signal<KXPushAPNSPayload> m_apnsPayloadSignal{ReplayedNotifications};
};
