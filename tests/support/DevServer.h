#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <utility>

namespace testsupport {

// The project's development server, started as a child process on a free
// loopback port. `shared()` starts one per test executable and points the
// application's server addresses at it (KX_SERVER_BASE); after
// Prosody::shared() it answers the IM actions on that chat server.
class DevServer {
public:
    explicit DevServer(const QStringList &extraArguments = {});
    ~DevServer();

    static DevServer &shared();

    bool isRunning() const;
    // Ends the server with SIGKILL, as a crash would, and waits for it.
    void kill();
    quint16 port() const { return m_port; }
    QString baseUrl() const; // "http://127.0.0.1:<port>"

    // Forgets every write the server keeps in memory (logins, posts, ...).
    void reset();
    // Synchronous helpers for tests that talk to the server directly.
    QByteArray get(const QString &path, int *status = nullptr) const;
    QByteArray post(const QString &path, const QByteArray &body,
                    const QByteArray &contentType = "application/x-www-form-urlencoded",
                    int *status = nullptr) const;

    using HeaderList = QList<std::pair<QByteArray, QByteArray>>;
    struct Response {
        int status = 0; // 0 when no reply came
        QByteArray body;
        HeaderList headers;
        QByteArray header(const QByteArray &name) const; // case-insensitive
        QJsonObject json() const;                        // the body as a JSON object
    };
    // Any method, with extra request headers ("Range", "Content-Type").
    Response send(const QByteArray &method, const QString &path, const QByteArray &body = {},
                  const HeaderList &headers = {}) const;

    // What the server received since the last reset(), oldest first: one
    // object per request with method, path, action, params, fields, files
    // (name, filename, contentType, size, url) and headers. Admin calls are
    // not listed, so an empty list means the app sent nothing.
    QJsonArray requests() const;
    // Those of them that asked for the action, oldest first.
    QList<QJsonObject> requestsFor(const QString &action) const;
    // Holds every reply of an action back (0 removes the delay).
    void setDelay(const QString &action, int ms);
    // Makes an action answer this fixed reply, whatever its sample or
    // handler says, until reset(): an HTML 500, a business error, a picture
    // (the body is answered byte for byte).
    void setReply(const QString &action, int status, const QByteArray &body,
                  const QByteArray &contentType = "application/json; charset=utf-8",
                  const HeaderList &headers = {});

private:
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
};

} // namespace testsupport
