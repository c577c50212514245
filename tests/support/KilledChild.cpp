/*
 * Runs one test of this same executable in a child process, waits for its ready line and kills it
 * after a random pause. run() is the parent's side and announceReady() the child's, with standard
 * output as the channel between them.
 */
#include "support/KilledChild.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

namespace testsupport {

KilledChild::Outcome KilledChild::run(const QString &childTest, const QMap<QString, QString> &environment,
                                      int maxPauseMicroseconds, quint32 seed)
{
    Outcome outcome;
    // The child's temporary files (its test's sandbox among them) go into a
    // folder of the parent's: killed, the child removes nothing itself.
    QTemporaryDir childTemp;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (childTemp.isValid())
        env.insert("TMPDIR", childTemp.path());
    // The caller's entries go in last and can override even TMPDIR. childTemp is deleted on
    // return, so files to be examined afterwards must lie elsewhere.
    for (auto it = environment.cbegin(); it != environment.cend(); ++it)
        env.insert(it.key(), it.value());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=" + childTest, "--gtest_also_run_disabled_tests"});
    if (!child.waitForStarted(20000))
        return outcome;
    QByteArray said;
    while (!said.contains("ready\n") && child.state() == QProcess::Running && child.waitForReadyRead(60000))
        said += child.readAll();
    outcome.ready = said.contains("ready\n");
    // bounded() excludes its limit, hence the + 1: a maximum of 500 pauses 0 to 500 microseconds.
    // The same seed repeats the same pause.
    if (outcome.ready && maxPauseMicroseconds > 0)
        QThread::usleep(QRandomGenerator(seed).bounded(maxPauseMicroseconds + 1));
    outcome.killed = child.state() == QProcess::Running;
    child.kill();
    child.waitForFinished(20000);
    // A child that finished normally just before the signal does not count as killed.
    outcome.killed = outcome.killed && child.exitStatus() == QProcess::CrashExit;
    outcome.output = QString::fromLocal8Bit(said + child.readAll());
    return outcome;
}

void KilledChild::announceReady()
{
    std::fputs("ready\n", stdout);
    // Piped output is buffered, so without the flush the parent could keep waiting.
    std::fflush(stdout);
}

QStringList KilledChild::temporariesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(QRegularExpression(R"(\.tmp$)"));
}

} // namespace testsupport
