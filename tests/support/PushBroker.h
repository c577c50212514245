#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace testsupport {

// The project's push broker (mosquitto) on a free loopback port, with its
// configuration, passwords, access list and persistence in a fresh folder.
// Two accounts: the application's key, which may only read its own
// application's topics, and the server's, which writes them. `restart()`
// keeps the folder, so held messages and sessions survive as they would a
// broker restart.
class PushBroker {
public:
    struct Accounts {
        QString appId = QStringLiteral("demoPushAppId0001");
        QString appKey = QStringLiteral("demoPushAppKey0001");
        QString appSecret = QStringLiteral("demoPushSecret0001");
        QString serverUser = QStringLiteral("kx-push-server");
        QString serverSecret = QStringLiteral("kx-push-server-secret");
    };

    PushBroker()
        : PushBroker(Accounts{})
    {
    }
    explicit PushBroker(Accounts accounts);
    ~PushBroker();
    PushBroker(const PushBroker &) = delete;
    PushBroker &operator=(const PushBroker &) = delete;

    bool isRunning() const;
    quint16 port() const { return m_port; }
    QString host() const { return QStringLiteral("127.0.0.1"); }
    QString address() const; // "127.0.0.1:<port>", what KX_PUSH_BROKER takes
    const Accounts &accounts() const { return m_accounts; }
    QString folder() const { return m_dir.path(); }

    // Stops the broker the way a crash would (SIGKILL) or cleanly, then
    // starts it again on the same port and folder.
    bool restart();
    void stop();

private:
    bool launch();
    bool writeFiles() const;
    bool waitUntilServing() const;
    QString logTail() const;

    Accounts m_accounts;
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
};

} // namespace testsupport
