#include "push/KXGeTuiPushClient.h"

#include "push/KXGeTuiManager.h"

KXGeTuiPushClient::KXGeTuiPushClient(std::weak_ptr<KXGeTuiManager> manager, push::PushService *service)
    : m_manager(std::move(manager))
    , m_client(service)
{
}

std::shared_ptr<KXGeTuiManager> KXGeTuiPushClient::makeManager(push::PushService *service)
{
    auto manager = std::make_shared<KXGeTuiManager>();
    manager->setPushClient(std::make_shared<KXGeTuiPushClient>(manager, service));
    return manager;
}

void KXGeTuiPushClient::start(const QString &appId, const QString &appKey, const QString &appSecret)
{
    m_client.start(appId, appKey, appSecret, this);
}

void KXGeTuiPushClient::pushClientDidRegisterClient(const QString &clientId)
{
    if (auto manager = m_manager.lock())
        manager->pushClientDidRegisterClient(clientId);
}

void KXGeTuiPushClient::pushClientDidReceivePayload(const QByteArray &payload, const QString &, const QString &,
                                                    bool, const QString &)
{
    if (auto manager = m_manager.lock())
        manager->pushClientDidReceivePayload(payload);
}

void KXGeTuiPushClient::pushClientDidReceiveNotification(const QByteArray &userInfo, const QString &)
{
    if (auto manager = m_manager.lock())
        manager->pushClientDidReceiveNotification(userInfo);
}
