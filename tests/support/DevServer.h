#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QVariantMap>
#include <memory>

namespace testsupport {

// The project's development server, started as a child process on a free
// loopback port. `shared()` starts one per test executable and points the
// application's server addresses at it (KX_SERVER_BASE).
class DevServer {
public:
    explicit DevServer(const QStringList &extraArguments = {});
    ~DevServer();

    static DevServer &shared();

    bool isRunning() const;
    quint16 port() const { return m_port; }
    QString baseUrl() const; // "http://127.0.0.1:<port>"

    // Forgets every write the server keeps in memory (logins, posts, ...).
    void reset();
    // Synchronous helpers for tests that talk to the server directly.
    QByteArray get(const QString &path, int *status = nullptr) const;
    QByteArray post(const QString &path, const QByteArray &body,
                    const QByteArray &contentType = "application/x-www-form-urlencoded",
                    int *status = nullptr) const;

private:
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
};

} // namespace testsupport
