#pragma once

#include "push/BrokerAddress.h"
#include <QByteArray>
#include <QHash>
#include <QList>

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace push {

class MqttConnection;
class PushClient;

// Stands in for the remote push service, inside the process: it registers
// the clients that start (one client id per application id and
// installation, kept across runs), records their device tokens and
// aliases, and delivers transparent messages. Tests and the run command
// send those messages with pushMessage(). Main thread only.
//
// Connected to a broker (connectToBroker()) it is the publisher instead:
// every message goes to the broker at QoS 1 with a fresh message id, and the
// broker hands it to the subscribed clients, holding it for those away.
class PushService : public QObject {
    Q_OBJECT

public:
    static PushService &shared();
    explicit PushService(QObject *parent = nullptr);
    ~PushService() override;

    // A transparent message for the application id (for every application
    // when empty). Each running client of it receives it at a later turn of
    // the main loop; while none runs it is held and goes, marked offline, to
    // the next one that registers or resumes.
    void pushMessage(const QByteArray &payload, const QString &appId = {});

    // Logs in to the broker as the server; messages are published there from
    // now on. `appId` is the application a message without one goes to.
    // Waits for the broker's answer; false when it refused or did not answer.
    bool connectToBroker(const BrokerAddress &broker, const QString &user, const QString &secret, const QString &appId,
                         int timeoutMs = 10000);
    void disconnectFromBroker();
    // Connects as the server named by the environment, once: the broker of
    // KX_PUSH_BROKER with the login of KX_PUSH_SERVER_USER and
    // KX_PUSH_SERVER_SECRET. False when they are not all set or the broker
    // refused; the run command's messages then stay in-process.
    bool connectFromEnvironment();
    bool usesBroker() const { return m_publisher != nullptr; }
    // Broker only; each answers whether the broker accepted the message.
    bool pushToAll(const QByteArray &payload, const QString &appId = {});
    bool pushToClient(const QString &clientId, const QByteArray &payload, const QString &appId = {});
    bool pushToAlias(const QString &alias, const QByteArray &payload, const QString &appId = {});
    bool pushNotification(const QString &deviceToken, const QByteArray &payload, const QString &appId = {});
    // The applications whose clients of this service run on the broker.
    QStringList brokerApplications() const { return QStringList(m_brokerApps.begin(), m_brokerApps.end()); }
    // The message id the last accepted publication carried.
    QString lastMessageId() const { return m_lastMessageId; }

    // This installation's client id for the application, made at the first
    // call and kept in the user defaults.
    static QString installationClientId(const QString &appId);

    // What the service knows of a client id; empty for an unknown one.
    QString deviceToken(const QString &clientId) const;
    QStringList aliases(const QString &clientId) const;
    int heldMessageCount() const { return int(m_held.size()); }
    QList<PushClient *> runningClients() const;
    // Forgets held messages, tokens and aliases (not the client ids).
    void reset();

    // Where the client ids are kept, in the standard user defaults.
    static inline const QString ClientIdsDefaultsKey = QStringLiteral("PushServiceClientIds");

private:
    friend class PushClient;
    struct Message {
        QString appId;
        QByteArray payload;
        QString taskId;
        QString messageId;
    };
    QString registerClient(PushClient *client);
    void unregisterClient(PushClient *client);
    void noteBrokerApplication(const QString &appId) { m_brokerApps.insert(appId); }
    void setDeviceToken(const QString &clientId, const QString &token) { m_tokens[clientId] = token; }
    void bindAlias(const QString &clientId, const QString &alias) { m_aliases[clientId].insert(alias); }
    void unbindAlias(const QString &clientId, const QString &alias) { m_aliases[clientId].remove(alias); }
    // Hands the client every held message of its application.
    void deliverHeld(PushClient *client);
    void send(PushClient *client, const Message &message, bool offline);
    bool publish(const QString &appId, const QString &kind, const QString &name, const QByteArray &payload);

    QList<QPointer<PushClient>> m_running;
    std::vector<Message> m_held;
    QHash<QString, QString> m_tokens;
    QHash<QString, QSet<QString>> m_aliases;
    int m_nextMessage = 1;
    std::unique_ptr<MqttConnection> m_publisher;
    QString m_brokerAppId;
    QSet<QString> m_brokerApps;
    bool m_triedEnvironment = false;
    QString m_lastMessageId;
};

} // namespace push
