/*
 * Connects an application to push messages in one of two ways, chosen in start(): over MQTT when a
 * valid broker is set, otherwise through the in-process PushService. On the broker, the client id,
 * aliases and device token each become a topic, subscribed again at each connect. In process, they
 * are registered with the service once the start completes. Both ways report to the same delegate,
 * and m_status decides whether a late callback still counts.
 */
#include "push/PushClient.h"

#include "push/DeliveredIds.h"
#include "push/MqttConnection.h"
#include "push/PushClientDelegate.h"
#include "push/PushService.h"

#include "foundation/Sandbox.h"

#include <QDir>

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
    // The connection's signals reach into the members below; it goes first.
    m_mqtt.reset();
    if (m_service)
        m_service->unregisterClient(this);
}

void PushClient::start(const QString &appId, const QString &appKey, const QString &appSecret,
                       PushClientDelegate *delegate)
{
    // A second start is ignored while one is under way or running; after fail() or destroy() the
    // client may start again.
    if (m_status == Status::Starting || m_status == Status::Started)
        return;
    m_appId = appId;
    m_delegate = delegate;
    m_status = Status::Starting;
    // Only whether they were given counts: the stand-in has no accounts.
    const bool given = !appId.isEmpty() && !appKey.isEmpty() && !appSecret.isEmpty();
    // The application id becomes a level of each topic, so an id such as "a/b" takes the
    // in-process way even with a broker set.
    if (given && m_broker.isValid() && MqttConnection::isTopicLevel(appId)) {
        startOnBroker(appKey, appSecret);
        return;
    }
    // Put off by one turn, so the delegate is not called from inside start().
    QTimer::singleShot(0, this, [this, given] { finishStart(given); });
}

void PushClient::finishStart(bool credentialsGiven)
{
    // destroy() may have run since start() queued this call; the status is then no longer
    // Starting.
    if (m_status != Status::Starting || !m_service)
        return;
    if (!credentialsGiven) {
        fail();
        return;
    }
    m_clientId = m_service->registerClient(this);
    m_status = Status::Started;
    // What was set before the start has waited for the client id, which exists only from here on.
    if (!m_deviceToken.isEmpty())
        m_service->setDeviceToken(m_clientId, m_deviceToken);
    for (const QString &alias : std::as_const(m_pendingBinds))
        m_service->bindAlias(m_clientId, alias);
    for (const QString &alias : std::as_const(m_pendingUnbinds))
        m_service->unbindAlias(m_clientId, alias);
    m_pendingBinds.clear();
    m_pendingUnbinds.clear();
    // The delegate learns its client id before any held message reaches it.
    if (m_delegate)
        m_delegate->pushClientDidRegisterClient(m_clientId);
    m_service->deliverHeld(this);
}

void PushClient::fail()
{
    // Missing credentials, a refused login and a failed open() all end here with the same error.
    // The status changes first, so the delegate may call start() again from its callback.
    m_status = Status::Stopped;
    if (m_delegate)
        m_delegate->pushClientDidOccurError(fnd::Error(ErrorDomain, ErrorInvalidCredentials, kInvalidCredentials));
}

void PushClient::startOnBroker(const QString &appKey, const QString &appSecret)
{
    // The login needs the id, so it is set before connecting; the delegate hears of it only once
    // the broker has accepted the client.
    m_clientId = PushService::installationClientId(m_appId);
    if (m_service)
        m_service->noteBrokerApplication(m_appId);
    m_mqtt = std::make_unique<MqttConnection>();
    // Saved before the message is handed on: a crash in between loses the
    // message rather than showing it twice after the broker sends it again.
    if (!m_delivered)
        m_delivered = std::make_unique<DeliveredIds>(
            QDir(fnd::Sandbox::preferences()).filePath(DeliveredIdsFileName), RememberedMessageIds);
    // The filter holds a bare pointer. m_delivered is made once and kept for later starts, and the
    // destructor drops the connection before the members go.
    m_mqtt->setMessageFilter([delivered = m_delivered.get()](const QString &, const QHash<QString, QString> &properties) {
        const QString messageId = properties.value(MessageIdProperty);
        // A message without an id cannot be recognised and passes each time. Id "m1" passes once;
        // its second arrival makes remember() return false and is dropped.
        return messageId.isEmpty() || delivered->remember(messageId);
    });
    connect(m_mqtt.get(), &MqttConnection::connected, this, &PushClient::brokerConnected);
    connect(m_mqtt.get(), &MqttConnection::messageReceived, this, &PushClient::brokerMessage);
    connect(m_mqtt.get(), &MqttConnection::refused, this, [this] {
        // Closed later: the connection is still inside its own signal.
        closeLater();
        if (m_status == Status::Starting || m_status == Status::Started)
            fail();
    });
    connect(m_mqtt.get(), &MqttConnection::disconnected, this, [this] {
        // The status stays Started, because the connection retries by itself; only the connect
        // time is void until the next connect.
        if (m_status == Status::Started)
            m_connectedAt = QDateTime();
    });
    // The final true asks for a persistent session, so messages sent while the client is away
    // arrive at the next connect.
    const MqttConnection::Login login{m_clientId, appKey, appSecret, true};
    if (!m_mqtt->open(m_broker, login)) {
        closeLater();
        QTimer::singleShot(0, this, [this] { fail(); });
    }
}

void PushClient::closeLater()
{
    QTimer::singleShot(0, this, [this, closing = m_mqtt.get()] {
        // start() may have put a new connection in place by now; only the one meant is closed.
        if (m_mqtt.get() == closing)
            m_mqtt.reset();
    });
}

void PushClient::brokerConnected()
{
    if (!m_mqtt || m_status == Status::Offline)
        return;
    m_status = Status::Started;
    // Messages stamped earlier than this moment count as sent while the client was offline.
    m_connectedAt = QDateTime::currentDateTimeUtc();
    // The session keeps what was subscribed before; asking again is harmless
    // and covers a session the broker dropped.
    for (const QString &topic : topics())
        m_mqtt->subscribe(topic);
    for (const QString &alias : std::as_const(m_pendingUnbinds))
        m_mqtt->unsubscribe(topic(QStringLiteral("alias"), alias));
    m_pendingUnbinds.clear();
    // Reconnects run through here too, but the delegate is told its client id just once.
    if (!m_reported) {
        m_reported = true;
        if (m_delegate)
            m_delegate->pushClientDidRegisterClient(m_clientId);
    }
}

QString PushClient::topic(const QString &kind, const QString &name) const
{
    // For application "app1", kind "alias" and name "bob" this gives "kx/app1/alias/bob"; kind
    // "all" without a name gives "kx/app1/all". Both values go in with one arg() call, so a "%2"
    // inside the application id is left alone.
    QString text = QStringLiteral("kx/%1/%2").arg(m_appId, kind);
    if (!name.isEmpty())
        text += QLatin1Char('/') + name;
    return text;
}

QStringList PushClient::topics() const
{
    if (!onBroker())
        return {};
    QStringList list{topic(QStringLiteral("cid"), m_clientId), topic(QStringLiteral("all"))};
    QStringList aliases(m_aliases.begin(), m_aliases.end());
    // A set has no fixed order; sorting gives the same list for the same aliases.
    aliases.sort();
    for (const QString &alias : std::as_const(aliases))
        list << topic(QStringLiteral("alias"), alias);
    if (const QString notifications = notificationTopic(); !notifications.isEmpty())
        list << notifications;
    return list;
}

QString PushClient::notificationTopic() const
{
    // An empty token, or one that cannot be a topic level, has no topic; callers test for the
    // empty result.
    if (!MqttConnection::isTopicLevel(m_deviceToken))
        return {};
    return topic(QStringLiteral("apns"), m_deviceToken);
}

bool PushClient::isSettled() const
{
    // The connection alone also counts as settled before anything was sent. On the first connect
    // the Started test covers that gap, since brokerConnected() sets it as it subscribes.
    return m_mqtt && m_mqtt->isConnected() && m_status == Status::Started && m_mqtt->isSettled();
}

void PushClient::brokerMessage(const QString &topic, const QByteArray &payload,
                               const QHash<QString, QString> &properties)
{
    if (m_status != Status::Started || !m_delegate)
        return;
    // A redelivered id was dropped by the connection's filter already.
    const QString messageId = properties.value(MessageIdProperty);
    // A token registered again may leave an earlier one's topic in the
    // broker's session: only the current token's notifications count.
    if (topic.startsWith(this->topic(QStringLiteral("apns")) + QLatin1Char('/'))) {
        if (topic == notificationTopic())
            m_delegate->pushClientDidReceiveNotification(payload, messageId);
        return;
    }
    // A missing or unreadable time becomes 0 and counts as not offline. With a connect at 10000
    // ms, a message stamped 9000 is offline and one stamped 10500 is not.
    const qint64 sentAt = properties.value(SentAtProperty).toLongLong();
    const bool offline = sentAt > 0 && m_connectedAt.isValid() && sentAt < m_connectedAt.toMSecsSinceEpoch();
    m_delegate->pushClientDidReceivePayload(payload, properties.value(TaskIdProperty), messageId, offline, m_appId);
}

void PushClient::registerDeviceToken(const QString &deviceToken)
{
    if (onBroker() && deviceToken != m_deviceToken) {
        // notificationTopic() reads m_deviceToken, so the old topic has to be taken before the
        // token changes. While disconnected nothing is sent, and the next connect subscribes the
        // new topic through topics().
        const QString before = notificationTopic();
        m_deviceToken = deviceToken;
        const QString after = notificationTopic();
        if (m_mqtt->isConnected() && !before.isEmpty())
            m_mqtt->unsubscribe(before);
        if (m_mqtt->isConnected() && !after.isEmpty())
            m_mqtt->subscribe(after);
        return;
    }
    m_deviceToken = deviceToken;
    if (m_status == Status::Started && m_service)
        m_service->setDeviceToken(m_clientId, deviceToken);
}

void PushClient::bindAlias(const QString &alias)
{
    if (alias.isEmpty())
        return;
    if (onBroker()) {
        if (!MqttConnection::isTopicLevel(alias))
            return;
        m_aliases.insert(alias);
        // Cancels an unbind made while disconnected; otherwise the next connect would subscribe
        // the alias and then unsubscribe it again.
        m_pendingUnbinds.remove(alias);
        if (m_mqtt->isConnected())
            m_mqtt->subscribe(topic(QStringLiteral("alias"), alias));
        return;
    }
    if (m_status == Status::Started && m_service) {
        m_service->bindAlias(m_clientId, alias);
        return;
    }
    // Before the start the later call wins: an alias leaves one set as it enters the other, so
    // finishStart() does not both bind and unbind it.
    m_pendingUnbinds.remove(alias);
    m_pendingBinds.insert(alias);
}

void PushClient::unbindAlias(const QString &alias)
{
    if (alias.isEmpty())
        return;
    if (onBroker()) {
        if (!MqttConnection::isTopicLevel(alias))
            return;
        // Taken out of the set first, or the next connect would subscribe it again.
        m_aliases.remove(alias);
        // The broker's session may hold it from an earlier run, so it is
        // unsubscribed even when this run never bound it.
        if (m_mqtt->isConnected())
            m_mqtt->unsubscribe(topic(QStringLiteral("alias"), alias));
        else
            m_pendingUnbinds.insert(alias);
        return;
    }
    if (m_status == Status::Started && m_service) {
        m_service->unbindAlias(m_clientId, alias);
        return;
    }
    m_pendingBinds.remove(alias);
    m_pendingUnbinds.insert(alias);
}

void PushClient::resume()
{
    // Does nothing before the start is complete; finishStart() makes the same call itself.
    if (m_status == Status::Started && m_service)
        m_service->deliverHeld(this);
}

void PushClient::destroy()
{
    // With the status and delegate cleared first, a queued finishStart() returns at once and a
    // late deliver() is dropped. The broker keeps its session, so subscriptions outlive this call.
    m_status = Status::Offline;
    m_delegate = nullptr;
    m_mqtt.reset();
    if (m_service)
        m_service->unregisterClient(this);
}

void PushClient::deliver(const QByteArray &payload, const QString &taskId, const QString &messageId, bool offline)
{
    // Makes the same delegate call as brokerMessage(), but the caller decides whether the message
    // counts as offline.
    if (m_status == Status::Started && m_delegate)
        m_delegate->pushClientDidReceivePayload(payload, taskId, messageId, offline, m_appId);
}

} // namespace push
