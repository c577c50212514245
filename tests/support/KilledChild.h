#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace testsupport {

// Re-runs this test executable as a child running one disabled test (the
// child's part of a test) with extra environment, waits until the child
// prints "ready", lets it run a while of up to maxPauseMicroseconds (chosen
// from seed) and kills it with SIGKILL: a phone that dies under a save.
class KilledChild {
public:
    struct Outcome {
        bool ready = false;   // the child said "ready"
        bool killed = false;  // it was still running and died of the kill
        QString output;       // what it printed, for a failure's message
    };
    static Outcome run(const QString &childTest, const QMap<QString, QString> &environment,
                       int maxPauseMicroseconds, quint32 seed);
    // In the child: says "ready" to the parent.
    static void announceReady();
    // The temporary files (".tmp", hidden ones too) a killed save may have
    // left in the folder.
    static QStringList temporariesIn(const QString &folder);
};

} // namespace testsupport
