#pragma once

#include "push/BrokerAddress.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <variant>

struct mosquitto;
class QSocketNotifier;

namespace push {

// One MQTT 5 connection to the push broker (libmosquitto), served on the
// event loop of the thread that opens it: its socket is watched there, so a
// message or an acknowledgement is handled where it is used, without a
// thread of its own or a hop between threads. It reconnects with a growing
// delay after a loss, and stops for good when the broker refuses the login.
//
// The thread must run an event loop: open() refuses a thread that has none.
// The blocking calls (waitForConnected(), publish()) serve the socket
// themselves while they wait; what they see is emitted at a later turn of
// the event loop, never inside them.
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

    // Runs as a message comes in, before it is emitted: false drops it.
    using MessageFilter = std::function<bool(const QString &topic, const QHash<QString, QString> &properties)>;

    explicit MqttConnection(QObject *parent = nullptr);
    ~MqttConnection() override;

    void setMessageFilter(MessageFilter filter) { m_filter = std::move(filter); }

    // Starts connecting; false when the library rejects the set-up, or when
    // called on a thread other than the object's or one without an event
    // loop. A broker that is down is retried.
    bool open(const BrokerAddress &broker, const Login &login);
    void close();
    bool isConnected() const { return m_connected; }
    // Blocks the calling thread; for publishers that must be online first.
    bool waitForConnected(int timeoutMs);

    // QoS 1. The broker keeps subscriptions of a persistent session itself.
    bool subscribe(const QString &topic);
    bool unsubscribe(const QString &topic);
    // Whether the broker has answered every subscribe and unsubscribe sent.
    bool isSettled() const { return m_unanswered.empty(); }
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
    // The library's callbacks, inside its read and write calls.
    struct Callbacks;
    friend struct Callbacks;
    struct Connected {};
    struct Refused {
        int reasonCode;
    };
    struct Disconnected {};
    struct Message {
        QString topic;
        QByteArray payload;
        QHash<QString, QString> properties;
    };
    using Event = std::variant<Connected, Refused, Disconnected, Message>;

    void sent(int mid);
    void watchSocket();
    void unwatchSocket();
    void readReady();
    void writeReady();
    void housekeep();
    void afterIo();
    void updateWriteWatch();
    void emitPending();
    void emitLater();
    void lost();
    void reconnect();
    bool serveUntil(const std::function<bool()> &done, int timeoutMs);
    void serveOnce(int waitMs);

    mosquitto *m_handle = nullptr;
    int m_socket = -1;
    std::unique_ptr<QSocketNotifier> m_readWatch;
    std::unique_ptr<QSocketNotifier> m_writeWatch;
    QTimer m_housekeeping;
    QTimer m_reconnectTimer;
    int m_reconnectDelayS = 0;
    int m_waiting = 0; // blocking calls under way
    bool m_emitQueued = false;
    MessageFilter m_filter;
    std::deque<Event> m_pending;
    bool m_connected = false;
    bool m_refused = false;
    std::set<int> m_acked;
    std::set<int> m_rejected;
    std::set<int> m_unanswered; // subscribe and unsubscribe requests
    std::set<int> m_answeredEarly;
};

} // namespace push
