#pragma once

#include "push/BrokerAddress.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

namespace push {

class DeliveredIds;
class MqttConnection;
class PushClientDelegate;
class PushService;

// The application's side of the push service: started with the application's
// id, key and secret, it registers the installation (a client id), hands
// the service the device token and the aliases it binds, and reports the
// transparent messages the service delivers while it runs. Calls made
// before the registration are kept and sent once it is done. The key and
// the secret are only checked, never kept or logged. Main thread only.
//
// With a broker address (KX_PUSH_BROKER, or setBroker()) the client talks
// MQTT 5 to that broker instead: it logs in with the key and secret, keeps a
// persistent session under the installation's client id, subscribes to its
// application's topics (kx/<appId>/cid/<id>, kx/<appId>/all,
// kx/<appId>/alias/<alias> for each bound alias and, once the device token
// is registered, kx/<appId>/apns/<token> for remote notifications) and
// reconnects after a loss. A message whose id was already delivered is dropped.
class PushClient : public QObject {
    Q_OBJECT

public:
    enum class Status { Stopped, Starting, Started, Offline };

    explicit PushClient(PushService *service = nullptr, QObject *parent = nullptr);
    ~PushClient() override;

    // Takes effect at the next start; an invalid address means in-process.
    void setBroker(const BrokerAddress &broker) { m_broker = broker; }
    BrokerAddress broker() const { return m_broker; }
    // The topics a broker session of this client listens to now.
    QStringList topics() const;
    // Connected to the broker, which has answered every subscription change.
    bool isSettled() const;

    // Ignored while starting or started. The delegate is not owned.
    void start(const QString &appId, const QString &appKey, const QString &appSecret, PushClientDelegate *delegate);
    void runBackgroundEnable(bool enable) { m_background = enable; }
    bool isBackgroundEnabled() const { return m_background; }
    // On the broker the token's notifications are listened to from now on (a
    // token that is no topic level is kept but not listened to).
    void registerDeviceToken(const QString &deviceToken);
    void bindAlias(const QString &alias);
    void unbindAlias(const QString &alias);
    // Collects what the service held while the client was away.
    void resume();
    // Leaves the service for the rest of the run; nothing more is reported.
    void destroy();

    Status status() const { return m_status; }
    QString appId() const { return m_appId; }
    // Null until registered.
    QString clientId() const { return m_clientId; }

    // Error domain and code of a refused start.
    static inline const QString ErrorDomain = QStringLiteral("PushClientErrorDomain");
    static constexpr int ErrorInvalidCredentials = 10001;
    // How many delivered message ids are remembered, and where.
    static constexpr int RememberedMessageIds = 100;
    static inline const QString DeliveredIdsFileName = QStringLiteral("PushDeliveredMessageIds.txt");
    // The user properties a broker message carries.
    static inline const QString MessageIdProperty = QStringLiteral("id");
    static inline const QString TaskIdProperty = QStringLiteral("task");
    static inline const QString SentAtProperty = QStringLiteral("sent");

private:
    friend class PushService;
    void finishStart(bool credentialsGiven);
    void fail();
    void closeLater();
    void startOnBroker(const QString &appKey, const QString &appSecret);
    void brokerConnected();
    void brokerMessage(const QString &topic, const QByteArray &payload, const QHash<QString, QString> &properties);
    QString topic(const QString &kind, const QString &name = {}) const;
    // The notification topic of the registered token, or nothing.
    QString notificationTopic() const;
    bool onBroker() const { return m_mqtt != nullptr; }
    // From the service: a message for this client.
    void deliver(const QByteArray &payload, const QString &taskId, const QString &messageId, bool offline);

    QPointer<PushService> m_service;
    PushClientDelegate *m_delegate = nullptr;
    Status m_status = Status::Stopped;
    QString m_appId;
    QString m_clientId;
    QString m_deviceToken;
    QSet<QString> m_pendingBinds;
    QSet<QString> m_pendingUnbinds;
    bool m_background = false;
    BrokerAddress m_broker = BrokerAddress::fromEnvironment();
    // Outlives the connection, whose message filter writes to it.
    std::unique_ptr<DeliveredIds> m_delivered; // made at the first broker start
    std::unique_ptr<MqttConnection> m_mqtt;
    QSet<QString> m_aliases; // bound on the broker session
    QDateTime m_connectedAt;
    bool m_reported = false;
};

} // namespace push
