#include "support/Prosody.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <csignal>

#include <sys/prctl.h>
#include <unistd.h>

namespace testsupport {
namespace {

// The environment the chat server's programs run in: the one captured when
// the fixture was made, without the script search paths the application
// sets for its own scripts once it has run (a fixture made after that would
// still carry them, and prosody, a Lua program, must find its own modules).
QProcessEnvironment chatServerEnvironment(QProcessEnvironment environment)
{
    environment.remove(QStringLiteral("LUA_PATH"));
    environment.remove(QStringLiteral("LUA_CPATH"));
    return environment;
}

// Two ports the system has just handed out; the listeners close at once, so
// prosody can take them.
std::pair<quint16, quint16> freePortPair()
{
    QTcpServer first;
    QTcpServer second;
    first.listen(QHostAddress::LocalHost, 0);
    second.listen(QHostAddress::LocalHost, 0);
    return {first.serverPort(), second.serverPort()};
}

void diesWithParent(QProcess &process)
{
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(1);
    });
}

// Whether `port` answers `request` with a reply holding `mark` within the
// time left; anything else listening there answers otherwise or not at all.
bool answers(quint16 port, const QByteArray &request, const QByteArray &mark, const QDeadlineTimer &deadline)
{
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, port);
    if (!probe.waitForConnected(500))
        return false;
    probe.write(request);
    QByteArray reply;
    while (!reply.contains(mark) && !deadline.hasExpired() && probe.waitForReadyRead(1000))
        reply += probe.readAll();
    return reply.contains(mark);
}

} // namespace

Prosody::Prosody(quint16 firstPort)
{
    // A port handed out here can be taken by another process before prosody
    // binds it; prosody then runs on without it, so a start counts only once
    // both ports answer as prosody, else it is tried again on fresh ports.
    constexpr int kAttempts = 5;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        if (launch(attempt == 1 ? firstPort : 0))
            return;
        qWarning("prosody fixture: start %d of %d failed on ports %u/%u:\n%s", attempt, kAttempts, m_port,
                 m_httpPort, qPrintable(logTail()));
        stop();
    }
    m_port = 0;
}

bool Prosody::launch(quint16 firstPort)
{
    std::tie(m_port, m_httpPort) = freePortPair();
    if (firstPort != 0)
        m_port = firstPort;
    if (!QDir(m_dir.path()).mkpath("data") || !writeConfig())
        return false;
    QFile::remove(QDir(m_dir.path()).filePath("prosody.log"));
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->setStandardOutputFile(QDir(m_dir.path()).filePath("prosody.out"));
    diesWithParent(*m_process);
    m_process->setProcessEnvironment(chatServerEnvironment(m_environment));
    m_process->start(QStringLiteral("prosody"), {"--config", configPath()});
    return m_process->waitForStarted(10000) && waitUntilServing() && !lostAPort();
}

void Prosody::stop()
{
    if (!m_process || m_process->state() == QProcess::NotRunning)
        return;
    m_process->terminate();
    if (!m_process->waitForFinished(5000))
        m_process->kill();
    m_process->waitForFinished(3000);
}

bool Prosody::lostAPort() const
{
    return logTail().contains("Failed to open server port");
}

QString Prosody::logTail() const
{
    QFile log(QDir(m_dir.path()).filePath("prosody.log"));
    if (!log.open(QIODevice::ReadOnly))
        return QStringLiteral("(no log)");
    const QByteArray text = log.readAll();
    return QString::fromUtf8(text.right(4000));
}

Prosody::~Prosody()
{
    stop();
}

Prosody &Prosody::shared()
{
    static Prosody server;
    static const bool pointed = [] {
        qputenv("KX_IM_SERVER", server.server().toUtf8());
        qputenv("KX_PROSODY_DIR", server.folder().toUtf8());
        qputenv("KX_IM_UPLOAD_BASE", QStringLiteral("http://127.0.0.1:%1/").arg(server.httpPort()).toUtf8());
        return true;
    }();
    (void)pointed;
    return server;
}

bool Prosody::isRunning() const
{
    return m_port != 0 && m_process && m_process->state() == QProcess::Running;
}

QString Prosody::server() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

QString Prosody::configPath() const
{
    return QDir(m_dir.path()).filePath("prosody.cfg.lua");
}

bool Prosody::writeConfig() const
{
    QFile in(QCoreApplication::applicationDirPath() + "/prosody/prosody.cfg.lua.in");
    QFile out(configPath());
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        return false;
    QByteArray text = in.readAll();
    text.replace("@DATA_DIR@", m_dir.path().toUtf8())
        .replace("@C2S_PORT@", QByteArray::number(m_port))
        .replace("@HTTP_PORT@", QByteArray::number(m_httpPort))
        .replace("@DOMAIN@", domain().toUtf8())
        .replace("@LOG_LEVEL@", "info");
    return out.write(text) == text.size();
}

bool Prosody::waitUntilServing() const
{
    const QByteArray stream = "<?xml version='1.0'?><stream:stream to='" + domain().toUtf8()
        + "' xmlns='jabber:client' xmlns:stream='http://etherx.jabber.org/streams' version='1.0'>";
    const QByteArray page = "GET / HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
    const QDeadlineTimer deadline(20000);
    bool c2s = false;
    while (!deadline.hasExpired() && m_process->state() == QProcess::Running && !lostAPort()) {
        c2s = c2s || answers(m_port, stream, "stream:features", deadline);
        if (c2s && answers(m_httpPort, page, "<title>Prosody", deadline))
            return true;
        QThread::msleep(50);
    }
    return false;
}

bool Prosody::registerAccount(const QString &user, const QString &password) const
{
    QProcess ctl;
    ctl.setProcessChannelMode(QProcess::MergedChannels);
    ctl.setProcessEnvironment(chatServerEnvironment(m_environment));
    ctl.start(QStringLiteral("prosodyctl"), {"--config", configPath(), "register", user, domain(), password});
    return ctl.waitForFinished(20000) && ctl.exitStatus() == QProcess::NormalExit && ctl.exitCode() == 0;
}

} // namespace testsupport
