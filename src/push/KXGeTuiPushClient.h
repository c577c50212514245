#pragma once

#include "push/KXPushClient.h"
#include "push/PushClient.h"
#include "push/PushClientDelegate.h"

#include <memory>

class KXGeTuiManager;

// The push manager's client on the push service (platform/push): forwards
// the manager's calls and brings the service's registrations and messages
// back to the manager, for as long as the manager lives.
class KXGeTuiPushClient : public KXPushClient, public push::PushClientDelegate {
public:
    // The shared service when none is given.
    explicit KXGeTuiPushClient(std::weak_ptr<KXGeTuiManager> manager, push::PushService *service = nullptr);

    // The manager wired to a client of the service, as the application runs it.
    static std::shared_ptr<KXGeTuiManager> makeManager(push::PushService *service = nullptr);

    const push::PushClient &client() const { return m_client; }

    // ---- KXPushClient ----------------------------------------------------------------
    void start(const QString &appId, const QString &appKey, const QString &appSecret) override;
    void runBackgroundEnable(bool enable) override { m_client.runBackgroundEnable(enable); }
    void registerDeviceToken(const QString &deviceToken) override { m_client.registerDeviceToken(deviceToken); }
    void bindAlias(const QString &alias) override { m_client.bindAlias(alias); }
    void unbindAlias(const QString &alias) override { m_client.unbindAlias(alias); }
    void resume() override { m_client.resume(); }
    void destroy() override { m_client.destroy(); }

    // ---- push::PushClientDelegate --------------------------------------------------------
    void pushClientDidRegisterClient(const QString &clientId) override;
    void pushClientDidReceivePayload(const QByteArray &payload, const QString &taskId, const QString &messageId,
                                     bool offline, const QString &appId) override;
    void pushClientDidReceiveNotification(const QByteArray &userInfo, const QString &messageId) override;

private:
    std::weak_ptr<KXGeTuiManager> m_manager;
    push::PushClient m_client;
};
