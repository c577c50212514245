#pragma once

#include "support/TempSandbox.h"

#include <QProcess>
#include <QString>
#include <memory>

namespace testsupport {

// The project's chat server (prosody) on two free loopback ports, its
// configuration and accounts in a fresh folder. `shared()` starts one per
// test executable, points the chat client at it (KX_IM_SERVER,
// KX_IM_UPLOAD_BASE) and stops it
// when the executable ends.
class Prosody {
public:
    // `firstPort`, when given, is the client port of the first try.
    explicit Prosody(quint16 firstPort = 0);
    ~Prosody();
    Prosody(const Prosody &) = delete;
    Prosody &operator=(const Prosody &) = delete;

    static Prosody &shared();

    bool isRunning() const;
    quint16 port() const { return m_port; }         // client connections
    quint16 httpPort() const { return m_httpPort; } // file upload
    QString domain() const { return QStringLiteral("kx.test"); }
    QString server() const; // "127.0.0.1:<port>"
    // The folder holding prosody.cfg.lua, what the development server's
    // --prosody takes.
    QString folder() const { return m_dir.path(); }
    QString configPath() const;
    // Makes the account (or sets its password) with prosodyctl.
    bool registerAccount(const QString &user, const QString &password) const;

private:
    bool launch(quint16 firstPort);
    void stop();
    bool writeConfig() const;
    bool waitUntilServing() const;
    bool lostAPort() const; // prosody says a port was taken
    QString logTail() const;

    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process; // null until the first start
    quint16 m_port = 0;
    quint16 m_httpPort = 0;
    // The environment prosody was made in: an application the test launched
    // afterwards may have changed the process's (its scripts set LUA_PATH),
    // and prosodyctl must find its own Lua modules.
    QProcessEnvironment m_environment = QProcessEnvironment::systemEnvironment();
};

} // namespace testsupport
