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

} // namespace

Prosody::Prosody()
    : m_process(std::make_unique<QProcess>())
{
    std::tie(m_port, m_httpPort) = freePortPair();
    if (!QDir(m_dir.path()).mkpath("data") || !writeConfig())
        return;
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->setStandardOutputFile(QDir(m_dir.path()).filePath("prosody.out"));
    diesWithParent(*m_process);
    m_process->start(QStringLiteral("prosody"), {"--config", configPath()});
    if (!m_process->waitForStarted(10000) || !waitUntilListening())
        m_port = 0;
}

Prosody::~Prosody()
{
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(5000))
            m_process->kill();
        m_process->waitForFinished(3000);
    }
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
    return m_port != 0 && m_process->state() == QProcess::Running;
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

bool Prosody::waitUntilListening() const
{
    const QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired() && m_process->state() == QProcess::Running) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, m_port);
        if (probe.waitForConnected(500))
            return true;
        QThread::msleep(50);
    }
    return false;
}

bool Prosody::registerAccount(const QString &user, const QString &password) const
{
    QProcess ctl;
    ctl.setProcessChannelMode(QProcess::MergedChannels);
    ctl.start(QStringLiteral("prosodyctl"), {"--config", configPath(), "register", user, domain(), password});
    return ctl.waitForFinished(20000) && ctl.exitStatus() == QProcess::NormalExit && ctl.exitCode() == 0;
}

} // namespace testsupport
