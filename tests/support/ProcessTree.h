#pragma once

#include <QList>
#include <QString>

namespace testsupport {

// A process and everything it started that is still alive, read from
// /proc: what the start-up test and benchmark look at to see which helper
// processes a program runs and what they cost.
class ProcessTree {
public:
    struct Process {
        qint64 pid = 0;
        QString program;        // the executable's file name ("QtWebEngineProcess")
        double cpuSeconds = 0;  // user and system time so far
        qint64 pssKiB = 0;      // proportional set size: shared pages split among their users
        qint64 rssKiB = 0;
    };
    // The process itself first, then its descendants; empty when it is gone.
    static QList<Process> of(qint64 pid);
    // How many of the descendants run the named program.
    static int countRunning(qint64 pid, const QString &program);
};

} // namespace testsupport
