#include "push/PushService.h"

#include "push/MqttConnection.h"
#include "push/PushClient.h"

#include "foundation/UserDefaults.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QTimer>
#include <QUuid>

#include <algorithm>

namespace push {

namespace {

QString newClientId()
{
    return QUuid::createUuid().toString(QUuid::Id128);
}

// 128 random bits as 32 hex digits, like a client id. Drawn from the
// process's seeded generator: a system draw per message costs a hardware
// random instruction each time, slow on virtual machines, for an id that
// only has to be unique.
QString newMessageId()
{
    quint32 words[4];
    QRandomGenerator::global()->fillRange(words);
    return QString::fromLatin1(QByteArray::fromRawData(reinterpret_cast<const char *>(words), sizeof words).toHex());
}

constexpr int kPublishTimeoutMs = 10000;
constexpr int kEnvironmentConnectMs = 5000;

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
    if (!m_publisher && !m_brokerApps.isEmpty())
        connectFromEnvironment();
    if (m_publisher) {
        // Without an application: every one of this process on the broker.
        const QStringList apps = !appId.isEmpty() || !m_brokerAppId.isEmpty() ? QStringList{appId}
                                                                              : brokerApplications();
        for (const QString &app : apps)
            pushToAll(payload, app);
        return;
    }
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

QString PushService::installationClientId(const QString &appId)
{
    auto &defaults = fnd::UserDefaults::standard();
    QVariantMap ids = defaults.dictionaryForKey(ClientIdsDefaultsKey);
    QString id = ids.value(appId).toString();
    if (id.isEmpty()) {
        id = newClientId();
        ids.insert(appId, id);
        defaults.setObject(ids, ClientIdsDefaultsKey);
        defaults.synchronize();
    }
    return id;
}

QString PushService::registerClient(PushClient *client)
{
    const QString id = installationClientId(client->appId());
    if (!m_running.contains(client))
        m_running << client;
    return id;
}

bool PushService::connectToBroker(const BrokerAddress &broker, const QString &user, const QString &secret,
                                  const QString &appId, int timeoutMs)
{
    disconnectFromBroker();
    auto publisher = std::make_unique<MqttConnection>();
    const MqttConnection::Login login{QStringLiteral("kx-push-service-") + newClientId(), user, secret, false};
    if (!publisher->open(broker, login) || !publisher->waitForConnected(timeoutMs))
        return false;
    m_publisher = std::move(publisher);
    m_brokerAppId = appId;
    return true;
}

bool PushService::connectFromEnvironment()
{
    if (m_publisher)
        return true;
    if (m_triedEnvironment)
        return false;
    m_triedEnvironment = true;
    const BrokerAddress broker = BrokerAddress::fromEnvironment();
    const QString user = qEnvironmentVariable("KX_PUSH_SERVER_USER");
    const QString secret = qEnvironmentVariable("KX_PUSH_SERVER_SECRET");
    return broker.isValid() && !user.isEmpty() && !secret.isEmpty()
        && connectToBroker(broker, user, secret, QString(), kEnvironmentConnectMs);
}

void PushService::disconnectFromBroker()
{
    m_publisher.reset();
}

bool PushService::pushToAll(const QByteArray &payload, const QString &appId)
{
    return publish(appId, QStringLiteral("all"), {}, payload);
}

bool PushService::pushToClient(const QString &clientId, const QByteArray &payload, const QString &appId)
{
    return publish(appId, QStringLiteral("cid"), clientId, payload);
}

bool PushService::pushToAlias(const QString &alias, const QByteArray &payload, const QString &appId)
{
    return publish(appId, QStringLiteral("alias"), alias, payload);
}

bool PushService::pushNotification(const QString &deviceToken, const QByteArray &payload, const QString &appId)
{
    return publish(appId, QStringLiteral("apns"), deviceToken, payload);
}

bool PushService::publish(const QString &appId, const QString &kind, const QString &name, const QByteArray &payload)
{
    const QString app = appId.isEmpty() ? m_brokerAppId : appId;
    if (!m_publisher || !MqttConnection::isTopicLevel(app) || !(name.isNull() || MqttConnection::isTopicLevel(name)))
        return false;
    QString topic = QStringLiteral("kx/%1/%2").arg(app, kind);
    if (!name.isNull())
        topic += QLatin1Char('/') + name;
    const int number = m_nextMessage++;
    const QString messageId = newMessageId();
    const MqttConnection::Properties properties{
        {PushClient::MessageIdProperty, messageId},
        {PushClient::TaskIdProperty, QStringLiteral("task-%1").arg(number)},
        {PushClient::SentAtProperty, QString::number(QDateTime::currentMSecsSinceEpoch())},
    };
    if (!m_publisher->publish(topic, payload, properties, kPublishTimeoutMs))
        return false;
    m_lastMessageId = messageId;
    return true;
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
