/*
 * Runs a mosquitto process for tests from files written into a temporary folder. The constructor
 * picks a free port, writes the passwords, access list and configuration, launches the broker and
 * probes it until it answers; a failed try is stopped and repeated on another port. If every try
 * fails, m_port becomes 0 and isRunning() stays false. A restart reuses the existing files and
 * port, so it depends on a constructor that succeeded.
 */
#include "support/PushBroker.h"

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

constexpr int kBrokerAttempts = 5;
constexpr int kBrokerStartMs = 20000;

quint16 freeBrokerPort()
{
    // Port 0 lets the system choose; the probe closes on return, which frees the number for
    // mosquitto.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

void brokerDiesWithParent(QProcess &process)
{
    // Taken before the fork, since getpid() in the child would give the child's own pid.
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl() took effect, no signal will come; the changed parent
        // pid shows this and the child exits.
        if (::getppid() != parent)
            ::_exit(1);
    });
}

bool writeBrokerFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

bool setPassword(const QString &file, const QString &user, const QString &password)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments{QStringLiteral("-b"), file, user, password};
    // With -c the tool creates the file anew and would drop accounts already in it, so it is
    // passed only for the first account.
    if (!QFile::exists(file))
        arguments.prepend(QStringLiteral("-c"));
    tool.start(QStringLiteral("mosquitto_passwd"), arguments);
    return tool.waitForFinished(20000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

// An MQTT CONNECT without credentials: a running mosquitto answers with a
// CONNACK (refusing it), anything else listening there does not.
bool answersAsBroker(quint16 port)
{
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, port);
    if (!probe.waitForConnected(500))
        return false;
    static const QByteArray connect = QByteArray::fromHex("101000044d5154540402003c0004"
                                                          "70726f62");
    probe.write(connect);
    QByteArray reply;
    // The reply may come in pieces, so reading goes on until the four bytes checked below are
    // there or a second passes without data.
    while (reply.size() < 4 && probe.waitForReadyRead(1000))
        reply += probe.readAll();
    // The refusal code is not looked at: even a refused login shows that a broker is listening.
    return reply.size() >= 4 && quint8(reply.at(0)) == 0x20;
}

} // namespace

PushBroker::PushBroker(Accounts accounts)
    : m_accounts(std::move(accounts))
{
    // A port handed out here can be taken by someone else before mosquitto
    // binds it; then it exits, and the start is tried again on a fresh port.
    for (int attempt = 1; attempt <= kBrokerAttempts; ++attempt) {
        m_port = freeBrokerPort();
        // The configuration names the port, so the files are written again for each try.
        if (writeFiles() && launch())
            return;
        qWarning("push broker fixture: start %d of %d failed on port %u:\n%s", attempt, kBrokerAttempts, m_port,
                 qPrintable(logTail()));
        stop();
    }
    m_port = 0;
}

PushBroker::~PushBroker()
{
    stop();
}

bool PushBroker::isRunning() const
{
    return m_port != 0 && m_process && m_process->state() == QProcess::Running;
}

QString PushBroker::address() const
{
    return QStringLiteral("%1:%2").arg(host()).arg(m_port);
}

bool PushBroker::writeFiles() const
{
    const QDir dir(m_dir.path());
    if (!dir.mkpath(QStringLiteral("data")))
        return false;
    const QString passwords = dir.filePath(QStringLiteral("passwd"));
    // A retry then starts from an empty password file, and the first account is again the one that
    // creates it.
    QFile::remove(passwords);
    if (!setPassword(passwords, m_accounts.appKey, m_accounts.appSecret)
        || !setPassword(passwords, m_accounts.serverUser, m_accounts.serverSecret))
        return false;
    const QByteArray acl = "user " + m_accounts.appKey.toUtf8() + "\ntopic read kx/" + m_accounts.appId.toUtf8()
                           + "/#\n\nuser " + m_accounts.serverUser.toUtf8() + "\ntopic readwrite kx/#\n";
    // Saving every second limits what a sudden kill can lose. The "user root" line matters when
    // the tests run as root: mosquitto would otherwise switch to an account that cannot enter the
    // private temporary folder.
    const QByteArray config =
        "listener " + QByteArray::number(m_port) + " 127.0.0.1\n" + "allow_anonymous false\n" + "password_file "
        + passwords.toUtf8() + "\n" + "acl_file " + dir.filePath(QStringLiteral("acl")).toUtf8() + "\n"
        + "persistence true\n" + "persistence_location " + dir.filePath(QStringLiteral("data")).toUtf8() + "/\n"
        + "autosave_interval 1\n" + "log_dest file " + dir.filePath(QStringLiteral("mosquitto.log")).toUtf8() + "\n"
        + "log_type error\nlog_type warning\nlog_type notice\n" + "user root\n";
    return writeBrokerFile(dir.filePath(QStringLiteral("acl")), acl)
           && writeBrokerFile(dir.filePath(QStringLiteral("mosquitto.conf")), config);
}

bool PushBroker::launch()
{
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    // Appending keeps the output of earlier tries and restarts.
    m_process->setStandardOutputFile(QDir(m_dir.path()).filePath(QStringLiteral("mosquitto.out")), QIODevice::Append);
    brokerDiesWithParent(*m_process);
    m_process->start(QStringLiteral("mosquitto"),
                     {QStringLiteral("-c"), QDir(m_dir.path()).filePath(QStringLiteral("mosquitto.conf"))});
    return m_process->waitForStarted(10000) && waitUntilServing();
}

bool PushBroker::waitUntilServing() const
{
    const QDeadlineTimer deadline(kBrokerStartMs);
    // Gives up as soon as mosquitto exits, for instance because its port is taken, instead of
    // waiting out the full 20 seconds.
    while (!deadline.hasExpired() && m_process->state() == QProcess::Running) {
        if (answersAsBroker(m_port))
            return true;
        QThread::msleep(50);
    }
    return false;
}

void PushBroker::stop()
{
    if (!m_process || m_process->state() == QProcess::NotRunning)
        return;
    // A clean end lets mosquitto save its state; it is killed only if it is still running after
    // five seconds. The last wait collects the killed process.
    m_process->terminate();
    if (!m_process->waitForFinished(5000))
        m_process->kill();
    m_process->waitForFinished(3000);
}

bool PushBroker::restart()
{
    stop();
    for (int attempt = 1; attempt <= kBrokerAttempts; ++attempt) {
        if (launch())
            return true;
        stop();
        // The port is fixed here, as clients already know it, so a retry waits a little for it to
        // come free.
        QThread::msleep(200);
    }
    return false;
}

QString PushBroker::logTail() const
{
    QFile log(QDir(m_dir.path()).filePath(QStringLiteral("mosquitto.log")));
    if (!log.open(QIODevice::ReadOnly))
        return QStringLiteral("(no log)");
    return QString::fromUtf8(log.readAll().right(4000));
}

} // namespace testsupport
