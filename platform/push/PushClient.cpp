#include "push/PushClient.h"

#include "push/PushClientDelegate.h"
#include "push/PushService.h"

#include <QTimer>

namespace push {

namespace {

const QString kInvalidCredentials = QStringLiteral("The push service needs an application id, key and secret.");

} // namespace

PushClient::PushClient(PushService *service, QObject *parent)
    : QObject(parent)
    , m_service(service ? service : &PushService::shared())
{
}

PushClient::~PushClient()
{
    if (m_service)
        m_service->unregisterClient(this);
}

void PushClient::start(const QString &appId, const QString &appKey, const QString &appSecret,
                       PushClientDelegate *delegate)
{
    if (m_status == Status::Starting || m_status == Status::Started)
        return;
    m_appId = appId;
    m_delegate = delegate;
    m_status = Status::Starting;
    // Only whether they were given counts: the stand-in has no accounts.
    const bool given = !appId.isEmpty() && !appKey.isEmpty() && !appSecret.isEmpty();
    QTimer::singleShot(0, this, [this, given] { finishStart(given); });
}

void PushClient::finishStart(bool credentialsGiven)
{
    if (m_status != Status::Starting || !m_service)
        return;
    if (!credentialsGiven) {
        m_status = Status::Stopped;
        if (m_delegate)
            m_delegate->pushClientDidOccurError(fnd::Error(ErrorDomain, ErrorInvalidCredentials, kInvalidCredentials));
        return;
    }
    m_clientId = m_service->registerClient(this);
    m_status = Status::Started;
    if (!m_deviceToken.isEmpty())
        m_service->setDeviceToken(m_clientId, m_deviceToken);
    for (const QString &alias : std::as_const(m_pendingBinds))
        m_service->bindAlias(m_clientId, alias);
    for (const QString &alias : std::as_const(m_pendingUnbinds))
        m_service->unbindAlias(m_clientId, alias);
    m_pendingBinds.clear();
    m_pendingUnbinds.clear();
    if (m_delegate)
        m_delegate->pushClientDidRegisterClient(m_clientId);
    m_service->deliverHeld(this);
}

void PushClient::registerDeviceToken(const QString &deviceToken)
{
    m_deviceToken = deviceToken;
    if (m_status == Status::Started && m_service)
        m_service->setDeviceToken(m_clientId, deviceToken);
}

void PushClient::bindAlias(const QString &alias)
{
    if (alias.isEmpty())
        return;
    if (m_status == Status::Started && m_service) {
        m_service->bindAlias(m_clientId, alias);
        return;
    }
    m_pendingUnbinds.remove(alias);
    m_pendingBinds.insert(alias);
}

void PushClient::unbindAlias(const QString &alias)
{
    if (alias.isEmpty())
        return;
    if (m_status == Status::Started && m_service) {
        m_service->unbindAlias(m_clientId, alias);
        return;
    }
    m_pendingBinds.remove(alias);
    m_pendingUnbinds.insert(alias);
}

void PushClient::resume()
{
    if (m_status == Status::Started && m_service)
        m_service->deliverHeld(this);
}

void PushClient::destroy()
{
    m_status = Status::Offline;
    m_delegate = nullptr;
    if (m_service)
        m_service->unregisterClient(this);
}

void PushClient::deliver(const QByteArray &payload, const QString &taskId, const QString &messageId, bool offline)
{
    if (m_status == Status::Started && m_delegate)
        m_delegate->pushClientDidReceivePayload(payload, taskId, messageId, offline, m_appId);
}

} // namespace push
