/*
 * Sends one push message per call over a short-lived MQTT 5 connection and reports whether the
 * broker acknowledged it. configure() has to succeed before publish() does anything; the settings
 * are shared by the whole process. The callbacks run inside mosquitto_loop() on the calling thread
 * and set flags in an Ack, which publish() polls, so the call blocks while it waits.
 */
#include "PushPublisher.h"

#include <QDateTime>
#include <QUuid>

#include <mosquitto.h>
#include <mqtt_protocol.h>

#include <mutex>

namespace pushpublisher {
namespace {

constexpr int kKeepAliveSeconds = 30;
// Bounds each of the two waits, for the connection and for the acknowledgement, at about ten
// seconds.
constexpr int kAckLoops = 100; // of 100 ms each
const QString kDefaultAppId = QStringLiteral("demoPushAppId0001");

struct Settings {
    QString host;
    int port = 0;
    QString user;
    QString secret;
    QString appId = kDefaultAppId;
};

Settings &settings()
{
    static Settings s;
    return s;
}

bool isLevel(const QString &text)
{
    // A slash would add topic levels, and MQTT doesn't allow the wildcards + and # in a topic that
    // is published to.
    return !text.isEmpty() && !text.contains('/') && !text.contains('+') && !text.contains('#');
}

// Lives on the stack of publish() and is handed to the callbacks as `obj`, so the handle must be
// destroyed before publish() returns.
struct Ack {
    bool connected = false;
    bool refused = false;
    bool published = false;
};

void onConnect(mosquitto *, void *obj, int rc, int, const mosquitto_property *)
{
    auto *ack = static_cast<Ack *>(obj);
    (rc == 0 ? ack->connected : ack->refused) = true;
}

void onPublish(mosquitto *, void *obj, int, int reason, const mosquitto_property *)
{
    auto *ack = static_cast<Ack *>(obj);
    // MQTT 5 reason codes from 0x80 up are failures. Lower ones count as published, including
    // 0x10, which says that nobody subscribes to the topic.
    ack->published = reason < 0x80;
    ack->refused = reason >= 0x80;
}

} // namespace

bool configure(const QString &broker, const QString &login)
{
    // The last colon ends the host, while the first one ends the user name, so a password may
    // contain colons: "u:a:b" gives user "u" and secret "a:b". Bad input returns before anything
    // is stored and leaves earlier settings in place.
    const qsizetype colon = broker.lastIndexOf(':');
    const qsizetype split = login.indexOf(':');
    bool ok = false;
    const int port = colon > 0 ? broker.mid(colon + 1).toInt(&ok) : 0;
    if (!ok || port <= 0 || port > 65535 || split <= 0)
        return false;
    settings().host = broker.left(colon);
    settings().port = port;
    settings().user = login.left(split);
    settings().secret = login.mid(split + 1);
    return true;
}

bool isConfigured() { return settings().port != 0; }

void setAppId(const QString &appId)
{
    if (isLevel(appId))
        settings().appId = appId;
}

bool publish(const QString &kind, const QString &name, const QByteArray &payload)
{
    const Settings &s = settings();
    // A null name means a topic without a last level; an empty but non-null name is refused.
    if (!isConfigured() || (!name.isNull() && !isLevel(name)))
        return false;
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
    Ack ack;
    // A null client id is only accepted together with a clean session, the `true` here.
    mosquitto *handle = mosquitto_new(nullptr, true, &ack);
    if (!handle)
        return false;
    mosquitto_int_option(handle, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
    mosquitto_username_pw_set(handle, s.user.toUtf8().constData(), s.secret.toUtf8().constData());
    mosquitto_connect_v5_callback_set(handle, &onConnect);
    mosquitto_publish_v5_callback_set(handle, &onPublish);
    QString topic = QStringLiteral("kx/%1/%2").arg(s.appId, kind);
    if (!name.isNull())
        topic += '/' + name;
    bool sent = false;
    if (mosquitto_connect_bind_v5(handle, s.host.toUtf8().constData(), s.port, kKeepAliveSeconds, nullptr, nullptr)
        == MOSQ_ERR_SUCCESS) {
        // A successful connect call only means the request went out; the broker's answer arrives
        // through the loop.
        for (int i = 0; i < kAckLoops && !ack.connected && !ack.refused; ++i)
            mosquitto_loop(handle, 100, 1);
        mosquitto_property *props = nullptr;
        const QByteArray id = QUuid::createUuid().toString(QUuid::Id128).toUtf8();
        const QByteArray when = QByteArray::number(QDateTime::currentMSecsSinceEpoch());
        mosquitto_property_add_string_pair(&props, MQTT_PROP_USER_PROPERTY, "id", id.constData());
        mosquitto_property_add_string_pair(&props, MQTT_PROP_USER_PROPERTY, "sent", when.constData());
        // Quality of service 1 makes the broker acknowledge the message, so success here isn't yet
        // delivery to it, and the second wait decides the result.
        if (ack.connected
            && mosquitto_publish_v5(handle, nullptr, topic.toUtf8().constData(), int(payload.size()),
                                    payload.constData(), 1, false, props)
                == MOSQ_ERR_SUCCESS) {
            for (int i = 0; i < kAckLoops && !ack.published && !ack.refused; ++i)
                mosquitto_loop(handle, 100, 1);
            sent = ack.published;
        }
        // The caller still owns the properties after publishing, so they are freed whether or not
        // the message was sent.
        mosquitto_property_free_all(&props);
        mosquitto_disconnect(handle);
    }
    mosquitto_destroy(handle);
    return sent;
}

} // namespace pushpublisher
