#include "push/MqttConnection.h"

#include <QMetaObject>

#include <mosquitto.h>
#include <mqtt_protocol.h>

#include <chrono>
#include <mutex>

namespace push {
namespace {

constexpr int kKeepAliveSeconds = 30;
constexpr unsigned kReconnectFirstSeconds = 1;
constexpr unsigned kReconnectMaxSeconds = 30;
// How long the broker keeps a persistent session while its client is away.
constexpr int kSessionExpirySeconds = 30 * 24 * 3600;
constexpr int kQos = 1;

void initLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}

bool isRefusal(int reasonCode)
{
    return reasonCode == MQTT_RC_BAD_USERNAME_OR_PASSWORD || reasonCode == MQTT_RC_NOT_AUTHORIZED
           || reasonCode == CONNACK_REFUSED_BAD_USERNAME_PASSWORD || reasonCode == CONNACK_REFUSED_NOT_AUTHORIZED
           || reasonCode == MQTT_RC_BANNED || reasonCode == MQTT_RC_CLIENTID_NOT_VALID;
}

QHash<QString, QString> userProperties(const mosquitto_property *props)
{
    QHash<QString, QString> found;
    char *name = nullptr;
    char *value = nullptr;
    const mosquitto_property *at =
        mosquitto_property_read_string_pair(props, MQTT_PROP_USER_PROPERTY, &name, &value, false);
    while (at) {
        found.insert(QString::fromUtf8(name), QString::fromUtf8(value));
        free(name);
        free(value);
        name = value = nullptr;
        at = mosquitto_property_read_string_pair(at, MQTT_PROP_USER_PROPERTY, &name, &value, true);
    }
    return found;
}

} // namespace

struct MqttConnection::Callbacks {
    static void answered(void *self, int mid)
    {
        auto *connection = static_cast<MqttConnection *>(self);
        std::lock_guard lock(connection->m_mutex);
        if (!connection->m_unanswered.erase(mid))
            connection->m_answeredEarly.insert(mid);
    }
    static void onSubscribe(mosquitto *, void *self, int mid, int, const int *, const mosquitto_property *)
    {
        answered(self, mid);
    }
    static void onUnsubscribe(mosquitto *, void *self, int mid, const mosquitto_property *) { answered(self, mid); }

    static void onConnect(mosquitto *handle, void *self, int rc, int, const mosquitto_property *)
    {
        auto *connection = static_cast<MqttConnection *>(self);
        const bool refused = rc != 0 && isRefusal(rc);
        {
            std::lock_guard lock(connection->m_mutex);
            connection->m_connected = rc == 0;
            connection->m_refused = refused;
        }
        connection->m_changed.notify_all();
        if (rc == 0) {
            QMetaObject::invokeMethod(
                connection, [connection] { emit connection->connected(); }, Qt::QueuedConnection);
            return;
        }
        if (refused) {
            // Trying the same login again would only be refused again.
            mosquitto_disconnect(handle);
            QMetaObject::invokeMethod(
                connection, [connection, rc] { emit connection->refused(rc); }, Qt::QueuedConnection);
        }
    }

    static void onDisconnect(mosquitto *, void *self, int, const mosquitto_property *)
    {
        auto *connection = static_cast<MqttConnection *>(self);
        {
            std::lock_guard lock(connection->m_mutex);
            connection->m_connected = false;
            // A lost connection answers nothing more; the next one subscribes anew.
            connection->m_unanswered.clear();
            connection->m_answeredEarly.clear();
        }
        connection->m_changed.notify_all();
        QMetaObject::invokeMethod(
            connection, [connection] { emit connection->disconnected(); }, Qt::QueuedConnection);
    }

    static void onPublish(mosquitto *, void *self, int mid, int reason, const mosquitto_property *)
    {
        auto *connection = static_cast<MqttConnection *>(self);
        {
            std::lock_guard lock(connection->m_mutex);
            (reason < 0x80 ? connection->m_acked : connection->m_rejected).insert(mid);
        }
        connection->m_changed.notify_all();
    }

    static void onMessage(mosquitto *, void *self, const mosquitto_message *message, const mosquitto_property *props)
    {
        auto *connection = static_cast<MqttConnection *>(self);
        const QString topic = QString::fromUtf8(message->topic);
        const QByteArray payload(static_cast<const char *>(message->payload), message->payloadlen);
        const QHash<QString, QString> properties = userProperties(props);
        if (connection->m_filter && !connection->m_filter(topic, properties))
            return;
        QMetaObject::invokeMethod(
            connection,
            [connection, topic, payload, properties] { emit connection->messageReceived(topic, payload, properties); },
            Qt::QueuedConnection);
    }
};

MqttConnection::MqttConnection(QObject *parent)
    : QObject(parent)
{
    initLibrary();
}

MqttConnection::~MqttConnection()
{
    close();
}

bool MqttConnection::open(const BrokerAddress &broker, const Login &login)
{
    close();
    const QByteArray id = login.clientId.toUtf8();
    m_handle = mosquitto_new(id.isEmpty() ? nullptr : id.constData(), !login.persistentSession, this);
    if (!m_handle)
        return false;
    mosquitto_int_option(m_handle, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
    // Messages are small and wanted at once: no coalescing of packets.
    mosquitto_int_option(m_handle, MOSQ_OPT_TCP_NODELAY, 1);
    mosquitto_username_pw_set(m_handle, login.user.toUtf8().constData(), login.password.toUtf8().constData());
    mosquitto_reconnect_delay_set(m_handle, kReconnectFirstSeconds, kReconnectMaxSeconds, true);
    mosquitto_connect_v5_callback_set(m_handle, &Callbacks::onConnect);
    mosquitto_disconnect_v5_callback_set(m_handle, &Callbacks::onDisconnect);
    mosquitto_publish_v5_callback_set(m_handle, &Callbacks::onPublish);
    mosquitto_message_v5_callback_set(m_handle, &Callbacks::onMessage);
    mosquitto_subscribe_v5_callback_set(m_handle, &Callbacks::onSubscribe);
    mosquitto_unsubscribe_v5_callback_set(m_handle, &Callbacks::onUnsubscribe);
    mosquitto_property *props = nullptr;
    if (login.persistentSession)
        mosquitto_property_add_int32(&props, MQTT_PROP_SESSION_EXPIRY_INTERVAL, kSessionExpirySeconds);
    // A broker that is down now is retried by the network thread below.
    const int rc = mosquitto_connect_bind_v5(m_handle, broker.host.toUtf8().constData(), broker.port, kKeepAliveSeconds,
                                             nullptr, props);
    mosquitto_property_free_all(&props);
    if (rc == MOSQ_ERR_INVAL || rc == MOSQ_ERR_NOMEM || mosquitto_loop_start(m_handle) != MOSQ_ERR_SUCCESS) {
        mosquitto_destroy(m_handle);
        m_handle = nullptr;
        return false;
    }
    m_looping = true;
    return true;
}

void MqttConnection::close()
{
    if (!m_handle)
        return;
    mosquitto_disconnect(m_handle);
    if (m_looping)
        mosquitto_loop_stop(m_handle, false);
    m_looping = false;
    mosquitto_destroy(m_handle);
    m_handle = nullptr;
    std::lock_guard lock(m_mutex);
    m_connected = false;
    m_refused = false;
    m_acked.clear();
    m_rejected.clear();
    m_unanswered.clear();
    m_answeredEarly.clear();
}

bool MqttConnection::isConnected() const
{
    std::lock_guard lock(m_mutex);
    return m_connected;
}

bool MqttConnection::waitForConnected(int timeoutMs)
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_connected || m_refused; })
           && m_connected;
}

bool MqttConnection::subscribe(const QString &topic)
{
    int mid = 0;
    if (!m_handle
        || mosquitto_subscribe_v5(m_handle, &mid, topic.toUtf8().constData(), kQos, 0, nullptr) != MOSQ_ERR_SUCCESS)
        return false;
    sent(mid);
    return true;
}

bool MqttConnection::unsubscribe(const QString &topic)
{
    int mid = 0;
    if (!m_handle || mosquitto_unsubscribe(m_handle, &mid, topic.toUtf8().constData()) != MOSQ_ERR_SUCCESS)
        return false;
    sent(mid);
    return true;
}

void MqttConnection::sent(int mid)
{
    // The answer can come before the call that sent the request returns.
    std::lock_guard lock(m_mutex);
    if (!m_answeredEarly.erase(mid))
        m_unanswered.insert(mid);
}

bool MqttConnection::isSettled() const
{
    std::lock_guard lock(m_mutex);
    return m_unanswered.empty();
}

bool MqttConnection::publish(const QString &topic, const QByteArray &payload, const Properties &properties,
                             int timeoutMs)
{
    if (!m_handle)
        return false;
    mosquitto_property *props = nullptr;
    for (const auto &[name, value] : properties)
        mosquitto_property_add_string_pair(&props, MQTT_PROP_USER_PROPERTY, name.toUtf8().constData(),
                                           value.toUtf8().constData());
    int mid = 0;
    const int rc = mosquitto_publish_v5(m_handle, &mid, topic.toUtf8().constData(), int(payload.size()),
                                        payload.constData(), kQos, false, props);
    mosquitto_property_free_all(&props);
    if (rc != MOSQ_ERR_SUCCESS)
        return false;
    std::unique_lock lock(m_mutex);
    const bool answered = m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                             [this, mid] { return m_acked.count(mid) || m_rejected.count(mid); });
    const bool accepted = answered && m_acked.count(mid);
    m_acked.erase(mid);
    m_rejected.erase(mid);
    return accepted;
}

bool MqttConnection::isTopicLevel(const QString &level)
{
    return !level.isEmpty() && !level.contains(QLatin1Char('/')) && !level.contains(QLatin1Char('+'))
           && !level.contains(QLatin1Char('#')) && !level.contains(QChar(0));
}

} // namespace push
