#include "push/PushService.h"

#include "push/PushClient.h"

#include "foundation/UserDefaults.h"

#include <QTimer>
#include <QUuid>

#include <algorithm>

namespace push {

namespace {

QString newClientId()
{
    return QUuid::createUuid().toString(QUuid::Id128);
}

bool isFor(const QString &messageAppId, const PushClient *client)
{
    return messageAppId.isEmpty() || messageAppId == client->appId();
}

} // namespace

PushService &PushService::shared()
{
    static PushService *service = new PushService;
    return *service;
}

PushService::PushService(QObject *parent) : QObject(parent) {}

PushService::~PushService() = default;

void PushService::pushMessage(const QByteArray &payload, const QString &appId)
{
    const int number = m_nextMessage++;
    const Message message{appId, payload, QStringLiteral("task-%1").arg(number), QStringLiteral("msg-%1").arg(number)};
    bool delivered = false;
    for (PushClient *client : runningClients()) {
        if (!isFor(appId, client))
            continue;
        send(client, message, false);
        delivered = true;
    }
    if (!delivered)
        m_held.push_back(message);
}

QString PushService::deviceToken(const QString &clientId) const
{
    return m_tokens.value(clientId);
}

QStringList PushService::aliases(const QString &clientId) const
{
    const QSet<QString> bound = m_aliases.value(clientId);
    QStringList sorted(bound.begin(), bound.end());
    sorted.sort();
    return sorted;
}

QList<PushClient *> PushService::runningClients() const
{
    QList<PushClient *> clients;
    for (const QPointer<PushClient> &client : m_running) {
        if (client)
            clients << client.data();
    }
    return clients;
}

void PushService::reset()
{
    m_held.clear();
    m_tokens.clear();
    m_aliases.clear();
}

QString PushService::registerClient(PushClient *client)
{
    auto &defaults = fnd::UserDefaults::standard();
    QVariantMap ids = defaults.dictionaryForKey(ClientIdsDefaultsKey);
    QString id = ids.value(client->appId()).toString();
    if (id.isEmpty()) {
        id = newClientId();
        ids.insert(client->appId(), id);
        defaults.setObject(ids, ClientIdsDefaultsKey);
    }
    if (!m_running.contains(client))
        m_running << client;
    return id;
}

void PushService::unregisterClient(PushClient *client)
{
    m_running.removeAll(client);
    m_running.removeAll(nullptr);
}

void PushService::deliverHeld(PushClient *client)
{
    std::vector<Message> kept;
    for (const Message &message : m_held) {
        if (isFor(message.appId, client))
            send(client, message, true);
        else
            kept.push_back(message);
    }
    m_held = std::move(kept);
}

void PushService::send(PushClient *client, const Message &message, bool offline)
{
    // Later, as a message from afar would come: never inside the sender's call.
    QPointer<PushClient> target(client);
    QTimer::singleShot(0, client, [target, message, offline] {
        if (target)
            target->deliver(message.payload, message.taskId, message.messageId, offline);
    });
}

} // namespace push
