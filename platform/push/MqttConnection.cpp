/*
 * Runs a libmosquitto client by hand from the Qt event loop. Socket notifiers and a one-second
 * timer call the library's read, write and misc functions, whose callbacks only record results in
 * the pending queue and the message id sets. afterIo() then matches the notifiers to the library's
 * current socket, arms the reconnect timer when there is none, and emits the queued events.
 * Blocking calls go through serveUntil(), which polls the same socket itself and holds the events
 * back until it has returned.
 */
#include "push/MqttConnection.h"

#include <QAbstractEventDispatcher>
#include <QDeadlineTimer>
#include <QMetaObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QtDebug>

#include <mosquitto.h>
#include <mqtt_protocol.h>

#include <poll.h>

#include <algorithm>
#include <mutex>

namespace push {
namespace {

constexpr int kKeepAliveSeconds = 30;
constexpr int kReconnectFirstSeconds = 1;
constexpr int kReconnectMaxSeconds = 30;
// Keep-alive pings and their answers are checked this often, as the
// library's own loop does.
constexpr int kHousekeepingMs = 1000;
// A blocking call looks at the keep-alive and the reconnect time at least
// this often while its socket is quiet.
constexpr int kServeSliceMs = 100;
// How long the broker keeps a persistent session while its client is away.
constexpr int kSessionExpirySeconds = 30 * 24 * 3600;
// At least once: a message can arrive twice, so a receiver that cares must recognise repeats
// itself.
constexpr int kQos = 1;

void initLibrary()
{
    // The library's set-up is global and not thread-safe, while connections may be made on several
    // threads.
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}

bool isRefusal(int reasonCode)
{
    // Covers both the MQTT 5 reason codes and the older CONNACK numbers for the same answers.
    // Codes outside this list count as passing trouble and are retried.
    return reasonCode == MQTT_RC_BAD_USERNAME_OR_PASSWORD || reasonCode == MQTT_RC_NOT_AUTHORIZED
           || reasonCode == CONNACK_REFUSED_BAD_USERNAME_PASSWORD || reasonCode == CONNACK_REFUSED_NOT_AUTHORIZED
           || reasonCode == MQTT_RC_BANNED || reasonCode == MQTT_RC_CLIENTID_NOT_VALID;
}

QHash<QString, QString> userProperties(const mosquitto_property *props)
{
    // MQTT 5 lets a property name occur more than once; insert() replaces, so the last value wins.
    QHash<QString, QString> found;
    char *name = nullptr;
    char *value = nullptr;
    const mosquitto_property *at =
        mosquitto_property_read_string_pair(props, MQTT_PROP_USER_PROPERTY, &name, &value, false);
    // The library allocates both strings for each pair it finds, and the caller has to free them.
    while (at) {
        found.insert(QString::fromUtf8(name), QString::fromUtf8(value));
        free(name);
        free(value);
        name = value = nullptr;
        // The final true skips the pair that "at" already points to; with false the loop would
        // read the same pair for ever.
        at = mosquitto_property_read_string_pair(at, MQTT_PROP_USER_PROPERTY, &name, &value, true);
    }
    return found;
}

} // namespace

// Called inside the library's read, write and housekeeping calls: they note
// what happened, and the connection emits it once the library has returned,
// so that a receiver may call back into the connection, or delete it.
struct MqttConnection::Callbacks {
    static MqttConnection *of(void *self) { return static_cast<MqttConnection *>(self); }
    static void answered(void *self, int mid)
    {
        // An id that sent() has not recorded yet is parked in m_answeredEarly, so that sent() does
        // not wait for an answer that has already come.
        auto *connection = of(self);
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
        auto *connection = of(self);
        connection->m_connected = rc == 0;
        if (rc == 0) {
            // A working login resets the delay, so the next loss is retried after one second
            // again.
            connection->m_reconnectDelayS = 0;
            connection->m_pending.emplace_back(Connected{});
            return;
        }
        // Other failure codes queue no event here; once the socket is gone, lost() schedules
        // another try.
        if (isRefusal(rc)) {
            // Trying the same login again would only be refused again.
            connection->m_refused = true;
            mosquitto_disconnect(handle);
            connection->m_pending.emplace_back(Refused{rc});
        }
    }

    static void onDisconnect(mosquitto *, void *self, int, const mosquitto_property *)
    {
        auto *connection = of(self);
        connection->m_connected = false;
        // A lost connection answers nothing more; the next one subscribes anew.
        connection->m_unanswered.clear();
        connection->m_answeredEarly.clear();
        // m_acked and m_rejected stay: the library sends an unacknowledged QoS 1 message again
        // after a reconnect, so a waiting publish() can still get its answer.
        connection->m_pending.emplace_back(Disconnected{});
    }

    static void onPublish(mosquitto *, void *self, int mid, int reason, const mosquitto_property *)
    {
        // In MQTT 5, reason codes from 0x80 up are failures. 0x10 (no matching subscribers)
        // therefore counts as acknowledged, 0x87 (not authorized) as rejected.
        auto *connection = of(self);
        (reason < 0x80 ? connection->m_acked : connection->m_rejected).insert(mid);
    }

    static void onMessage(mosquitto *, void *self, const mosquitto_message *message, const mosquitto_property *props)
    {
        auto *connection = of(self);
        // Topic, payload and properties are copied, because the library frees its own message once
        // the callback returns.
        Message event{QString::fromUtf8(message->topic),
                      QByteArray(static_cast<const char *>(message->payload), message->payloadlen),
                      userProperties(props)};
        // The filter runs on arrival, not on emission, so it has already seen messages that a
        // blocking call is holding back in m_pending.
        if (connection->m_filter && !connection->m_filter(event.topic, event.properties))
            return;
        connection->m_pending.emplace_back(std::move(event));
    }
};

MqttConnection::MqttConnection(QObject *parent)
    : QObject(parent)
    , m_housekeeping(this)
    , m_reconnectTimer(this)
{
    initLibrary();
    // Both timers are children of this object, so moveToThread() takes them along.
    m_housekeeping.setInterval(kHousekeepingMs);
    connect(&m_housekeeping, &QTimer::timeout, this, &MqttConnection::housekeep);
    m_reconnectTimer.setSingleShot(true);
    connect(&m_reconnectTimer, &QTimer::timeout, this, &MqttConnection::reconnect);
}

MqttConnection::~MqttConnection()
{
    close();
}

bool MqttConnection::open(const BrokerAddress &broker, const Login &login)
{
    // An earlier connection ends here, even when the new set-up then fails.
    close();
    if (thread() != QThread::currentThread() || !QAbstractEventDispatcher::instance(thread())) {
        qWarning("MqttConnection: opened on a thread that does not own it or runs no event loop; refused");
        return false;
    }
    const QByteArray id = login.clientId.toUtf8();
    // With a null id the library makes up a random one, which it allows only for a clean session:
    // an empty clientId with persistentSession set makes open() fail. The last argument comes back
    // as "self" in each callback.
    m_handle = mosquitto_new(id.isEmpty() ? nullptr : id.constData(), !login.persistentSession, this);
    if (!m_handle)
        return false;
    mosquitto_int_option(m_handle, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
    // Messages are small and wanted at once: no coalescing of packets.
    mosquitto_int_option(m_handle, MOSQ_OPT_TCP_NODELAY, 1);
    mosquitto_username_pw_set(m_handle, login.user.toUtf8().constData(), login.password.toUtf8().constData());
    mosquitto_connect_v5_callback_set(m_handle, &Callbacks::onConnect);
    mosquitto_disconnect_v5_callback_set(m_handle, &Callbacks::onDisconnect);
    mosquitto_publish_v5_callback_set(m_handle, &Callbacks::onPublish);
    mosquitto_message_v5_callback_set(m_handle, &Callbacks::onMessage);
    mosquitto_subscribe_v5_callback_set(m_handle, &Callbacks::onSubscribe);
    mosquitto_unsubscribe_v5_callback_set(m_handle, &Callbacks::onUnsubscribe);
    // In MQTT 5 a session ends with its connection unless an expiry interval is sent, so turning
    // off the clean start is not enough to keep it.
    mosquitto_property *props = nullptr;
    if (login.persistentSession)
        mosquitto_property_add_int32(&props, MQTT_PROP_SESSION_EXPIRY_INTERVAL, kSessionExpirySeconds);
    // The library keeps the address and the properties for the reconnects.
    const int rc = mosquitto_connect_bind_v5(m_handle, broker.host.toUtf8().constData(), broker.port, kKeepAliveSeconds,
                                             nullptr, props);
    mosquitto_property_free_all(&props);
    // Only a set-up that can never work fails here. Other errors, such as a refused TCP
    // connection, leave the handle in place for lost() to retry, so true does not mean connected.
    if (rc == MOSQ_ERR_INVAL || rc == MOSQ_ERR_NOMEM) {
        mosquitto_destroy(m_handle);
        m_handle = nullptr;
        return false;
    }
    // Connected, or a broker that is down now: retried after a delay.
    afterIo();
    return true;
}

void MqttConnection::close()
{
    if (!m_handle)
        return;
    // The notifiers go before the socket is closed, so that none watches a descriptor that is
    // closed or already reused.
    unwatchSocket();
    m_reconnectTimer.stop();
    if (mosquitto_socket(m_handle) >= 0)
        mosquitto_disconnect(m_handle);
    mosquitto_destroy(m_handle);
    m_handle = nullptr;
    m_reconnectDelayS = 0;
    // Closing is silent: events not yet emitted are dropped, including a Disconnected queued by
    // the disconnect above.
    m_pending.clear();
    m_connected = false;
    m_refused = false;
    m_acked.clear();
    m_rejected.clear();
    m_unanswered.clear();
    m_answeredEarly.clear();
}

void MqttConnection::watchSocket()
{
    // m_socket is the descriptor the notifiers belong to; afterIo() compares it with the library's
    // to notice a change.
    m_socket = mosquitto_socket(m_handle);
    m_readWatch = std::make_unique<QSocketNotifier>(m_socket, QSocketNotifier::Read, this);
    connect(m_readWatch.get(), &QSocketNotifier::activated, this, &MqttConnection::readReady);
    m_writeWatch = std::make_unique<QSocketNotifier>(m_socket, QSocketNotifier::Write, this);
    // An idle socket is nearly always writable, so this notifier would fire without pause.
    // updateWriteWatch() enables it only while the library has bytes to send.
    m_writeWatch->setEnabled(false);
    connect(m_writeWatch.get(), &QSocketNotifier::activated, this, &MqttConnection::writeReady);
    m_housekeeping.start();
}

void MqttConnection::unwatchSocket()
{
    // Possibly from inside a notifier's own signal: deleted at the next turn.
    for (std::unique_ptr<QSocketNotifier> *watch : {&m_readWatch, &m_writeWatch}) {
        if (*watch) {
            (*watch)->setEnabled(false);
            // release() empties the pointer without deleting the notifier, which leaves room for
            // watchSocket() to put a new one there.
            watch->release()->deleteLater();
        }
    }
    m_socket = -1;
    m_housekeeping.stop();
}

void MqttConnection::readReady()
{
    if (!m_handle)
        return;
    // The read may close the socket. The library's descriptor then differs from m_socket, and the
    // write below is skipped.
    mosquitto_loop_read(m_handle, 1);
    // Whatever the callbacks queued (a puback, a subscribe) goes out now,
    // rather than a turn later when the write notifier would see it.
    if (m_handle && mosquitto_socket(m_handle) == m_socket && mosquitto_want_write(m_handle))
        mosquitto_loop_write(m_handle, 1);
    afterIo();
}

void MqttConnection::writeReady()
{
    if (!m_handle)
        return;
    mosquitto_loop_write(m_handle, 1);
    afterIo();
}

void MqttConnection::housekeep()
{
    if (!m_handle)
        return;
    // Sends a ping when one is due and closes the socket when the last one went unanswered;
    // afterIo() then sees the loss.
    mosquitto_loop_misc(m_handle);
    afterIo();
}

void MqttConnection::afterIo()
{
    if (!m_handle)
        return;
    // Follows each round of library I/O. If the library closed socket 12, it reports -1 here: the
    // notifiers for 12 go and lost() arms the timer. Emission comes last because a receiver may
    // delete this object, so no member may be touched after it.
    const int socket = mosquitto_socket(m_handle);
    if (socket != m_socket) {
        unwatchSocket();
        if (socket >= 0)
            watchSocket();
    }
    updateWriteWatch();
    if (m_socket < 0)
        lost();
    if (m_waiting == 0)
        emitPending();
}

void MqttConnection::updateWriteWatch()
{
    if (m_writeWatch)
        m_writeWatch->setEnabled(m_handle && mosquitto_want_write(m_handle));
}

void MqttConnection::lost()
{
    // afterIo() comes here whenever there is no socket; without the timer check, each such call
    // would double the delay and start the wait afresh.
    if (m_refused || m_reconnectTimer.isActive())
        return;
    // Failed tries in a row wait 1, 2, 4, 8, 16 and then 30 seconds, as 32 is cut to the maximum.
    m_reconnectDelayS =
        m_reconnectDelayS == 0 ? kReconnectFirstSeconds : std::min(2 * m_reconnectDelayS, kReconnectMaxSeconds);
    m_reconnectTimer.start(m_reconnectDelayS * 1000);
}

void MqttConnection::reconnect()
{
    if (!m_handle || m_socket >= 0)
        return;
    // serveOnce() may get here before the timer has fired. Left active, it would make lost()
    // return early and keep the old delay if this try fails.
    m_reconnectTimer.stop();
    // The socket connects without blocking: the connect packet waits in the
    // library until the write notifier sees the socket writable, so a broker
    // that does not answer never holds up the thread that serves us.
    mosquitto_reconnect_async(m_handle);
    afterIo();
}

void MqttConnection::emitPending()
{
    // Taken one at a time: a receiver may run a nested event loop that
    // emits the next ones, or delete the connection.
    const QPointer<MqttConnection> alive(this);
    while (alive && !m_pending.empty()) {
        // Taken off the queue before the signal, so a nested event loop goes on with the next
        // event and never repeats this one.
        Event event = std::move(m_pending.front());
        m_pending.pop_front();
        if (const auto *message = std::get_if<Message>(&event))
            emit messageReceived(message->topic, message->payload, message->properties);
        else if (std::holds_alternative<Connected>(event))
            emit connected();
        else if (const auto *refusal = std::get_if<Refused>(&event))
            emit refused(refusal->reasonCode);
        else
            emit disconnected();
    }
}

void MqttConnection::emitLater()
{
    if (m_emitQueued || m_pending.empty())
        return;
    m_emitQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before emitting, so that a blocking call made by a receiver can queue
            // another round.
            m_emitQueued = false;
            emitPending();
        },
        Qt::QueuedConnection);
}

bool MqttConnection::serveUntil(const std::function<bool()> &done, int timeoutMs)
{
    // While m_waiting is above zero, afterIo() leaves events in m_pending. done() is tested before
    // any serving, so a condition already met returns at once.
    const QDeadlineTimer deadline(timeoutMs);
    ++m_waiting;
    while (m_handle && !done() && !deadline.hasExpired()) {
        if (m_socket < 0 && !m_reconnectTimer.isActive())
            break; // refused: nothing will come
        // With 250 ms left, the slices are at most 100, 100 and 50 ms.
        serveOnce(int(std::min<qint64>(deadline.remainingTime(), kServeSliceMs)));
    }
    --m_waiting;
    if (m_waiting == 0)
        emitLater();
    // Asked once more, so an answer read in the last slice counts although the deadline has
    // passed.
    return done();
}

void MqttConnection::serveOnce(int waitMs)
{
    if (m_socket < 0) {
        // The timer cannot fire while this thread is blocked, so its work is done here. With 250
        // ms due and slices of 100, two calls sleep 100 ms each and the third sleeps the remaining
        // 50 and reconnects.
        const int due = m_reconnectTimer.remainingTime();
        if (due > waitMs) {
            QThread::msleep(waitMs);
            return;
        }
        QThread::msleep(std::max(due, 0));
        reconnect();
        return;
    }
    // Writability is asked for only when there is something to send; otherwise poll() would return
    // at once and the wait would spin.
    pollfd watched{m_socket, short(POLLIN | (mosquitto_want_write(m_handle) ? POLLOUT : 0)), 0};
    if (::poll(&watched, 1, waitMs) > 0) {
        // Hang-ups and errors go to the read as well, since that is where the library notices the
        // loss and closes the socket.
        if (watched.revents & (POLLIN | POLLHUP | POLLERR))
            mosquitto_loop_read(m_handle, 1);
        if ((watched.revents & POLLOUT) && mosquitto_socket(m_handle) == m_socket)
            mosquitto_loop_write(m_handle, 1);
    }
    // The housekeeping timer stands still during a blocking call, so keep-alive is checked on each
    // pass.
    if (mosquitto_socket(m_handle) == m_socket)
        mosquitto_loop_misc(m_handle);
    afterIo();
}

bool MqttConnection::waitForConnected(int timeoutMs)
{
    // A refusal ends the wait early, and the last test turns it into false.
    return serveUntil([this] { return m_connected || m_refused; }, timeoutMs) && m_connected;
}

bool MqttConnection::subscribe(const QString &topic)
{
    // True means only that the library took the request. The broker's answer comes later and shows
    // in isSettled().
    int mid = 0;
    if (!m_handle
        || mosquitto_subscribe_v5(m_handle, &mid, topic.toUtf8().constData(), kQos, 0, nullptr) != MOSQ_ERR_SUCCESS)
        return false;
    sent(mid);
    updateWriteWatch();
    return true;
}

bool MqttConnection::unsubscribe(const QString &topic)
{
    int mid = 0;
    if (!m_handle || mosquitto_unsubscribe(m_handle, &mid, topic.toUtf8().constData()) != MOSQ_ERR_SUCCESS)
        return false;
    sent(mid);
    updateWriteWatch();
    return true;
}

// If the answer to id 7 came first, 7 sits in m_answeredEarly and is just removed; otherwise it
// waits in m_unanswered until answered() erases it.
void MqttConnection::sent(int mid)
{
    // A blocking call elsewhere may have read the answer already.
    if (!m_answeredEarly.erase(mid))
        m_unanswered.insert(mid);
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
    updateWriteWatch();
    if (rc != MOSQ_ERR_SUCCESS)
        return false;
    // Only this message's id ends the wait. After a timeout the result is false, although the
    // broker may still have accepted the message.
    const bool answered = serveUntil([this, mid] { return m_acked.count(mid) || m_rejected.count(mid); }, timeoutMs);
    const bool accepted = answered && m_acked.count(mid);
    // Message ids are 16 bits wide and get reused, so an old entry must not answer for a later
    // message.
    m_acked.erase(mid);
    m_rejected.erase(mid);
    return accepted;
}

bool MqttConnection::isTopicLevel(const QString &level)
{
    // "a/b" would span two levels and "+" would match any name. A null character is not allowed in
    // MQTT strings and would cut short the C string given to the library.
    return !level.isEmpty() && !level.contains(QLatin1Char('/')) && !level.contains(QLatin1Char('+'))
           && !level.contains(QLatin1Char('#')) && !level.contains(QChar(0));
}

} // namespace push
