#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

namespace push {

class PushClientDelegate;
class PushService;

// The application's side of the push service: started with the application's
// id, key and secret, it registers the installation (a client id), hands
// the service the device token and the aliases it binds, and reports the
// transparent messages the service delivers while it runs. Calls made
// before the registration are kept and sent once it is done. The key and
// the secret are only checked, never kept or logged. Main thread only.
class PushClient : public QObject {
    Q_OBJECT

public:
    enum class Status { Stopped, Starting, Started, Offline };

    explicit PushClient(PushService *service = nullptr, QObject *parent = nullptr);
    ~PushClient() override;

    // Ignored while starting or started. The delegate is not owned.
    void start(const QString &appId, const QString &appKey, const QString &appSecret, PushClientDelegate *delegate);
    void runBackgroundEnable(bool enable) { m_background = enable; }
    bool isBackgroundEnabled() const { return m_background; }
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

private:
    friend class PushService;
    void finishStart(bool credentialsGiven);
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
};

} // namespace push
