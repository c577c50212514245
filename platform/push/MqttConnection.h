#pragma once

#include "push/BrokerAddress.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>

struct mosquitto;

namespace push {

// One MQTT 5 connection to the push broker (libmosquitto), run by the
// library's own network thread: it connects in the background, reconnects
// with a growing delay after a loss, and stops for good when the broker
// refuses the login. What the network thread sees is re-emitted on the
// thread the object lives on, at a later turn of its event loop.
class MqttConnection : public QObject {
    Q_OBJECT

public:
    struct Login {
        QString clientId;
        QString user;
        QString password;
        // Kept by the broker across disconnects: subscriptions stay, and
        // QoS 1 messages sent meanwhile are handed over at the next connect.
        bool persistentSession = false;
    };
    using Properties = QList<QPair<QString, QString>>;

    // Runs on the network thread as a message comes in, before it is
    // re-emitted: false drops it. Lets a receiver do its disk work there,
    // off the thread that shows the message. Set before open().
    using MessageFilter = std::function<bool(const QString &topic, const QHash<QString, QString> &properties)>;

    explicit MqttConnection(QObject *parent = nullptr);
    ~MqttConnection() override;

    void setMessageFilter(MessageFilter filter) { m_filter = std::move(filter); }

    // Starts connecting; false when the library rejects the set-up or the
    // first connection attempt fails to start (it then keeps trying).
    bool open(const BrokerAddress &broker, const Login &login);
    void close();
    bool isConnected() const;
    // Blocks the calling thread; for publishers that must be online first.
    bool waitForConnected(int timeoutMs);

    // QoS 1. The broker keeps subscriptions of a persistent session itself.
    bool subscribe(const QString &topic);
    bool unsubscribe(const QString &topic);
    // Whether the broker has answered every subscribe and unsubscribe sent.
    bool isSettled() const;
    // QoS 1, with user properties; waits for the broker's acknowledgement and
    // answers whether it accepted the message.
    bool publish(const QString &topic, const QByteArray &payload, const Properties &properties, int timeoutMs);

    // A topic level: not empty, and free of the separators and wildcards.
    static bool isTopicLevel(const QString &level);

signals:
    void connected();
    // The broker refused the login (the MQTT reason code); nothing more is tried.
    void refused(int reasonCode);
    void disconnected();
    void messageReceived(const QString &topic, const QByteArray &payload, const QHash<QString, QString> &properties);

private:
    // The library's callbacks, on its network thread.
    struct Callbacks;
    void sent(int mid);
    friend struct Callbacks;

    mosquitto *m_handle = nullptr;
    bool m_looping = false;
    MessageFilter m_filter;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_connected = false;
    bool m_refused = false;
    std::set<int> m_acked;
    std::set<int> m_rejected;
    std::set<int> m_unanswered; // subscribe and unsubscribe requests
    std::set<int> m_answeredEarly;
};

} // namespace push
