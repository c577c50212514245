/*
 * Lists a process and its live descendants from /proc, with their CPU time and memory. The tree
 * walk first maps parents to children from the numeric /proc entries, then goes breadth-first from
 * the given pid and reads each process's details on the way. Processes can exit between these
 * reads, so a missing file leads to a skipped entry, not an error.
 */
#include "support/ProcessTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <unistd.h>

#include <algorithm>
#include <optional>

namespace testsupport {
namespace {

// The fields of /proc/<pid>/stat after the program name, which may itself
// hold spaces and parentheses: [0] is the state, [1] the parent.
QList<QByteArray> statFieldsOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = stat.readAll();
    // The last ')' ends the name even when the name holds one: "7 (a) b) S 1" gives "S" and "1".
    // The + 2 skips the bracket and the space.
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0)
        return {};
    return line.mid(close + 2).trimmed().split(' ');
}

QHash<qint64, QList<qint64>> childrenByParent()
{
    QHash<qint64, QList<qint64>> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric)
            continue;
        const QList<QByteArray> fields = statFieldsOf(pid);
        if (fields.size() > 1)
            children[fields.at(1).toLongLong()].append(pid);
    }
    return children;
}

qint64 rollupKiB(const QByteArray &rollup, const QByteArray &key)
{
    // The newline ties the key to a line start, so "Pss" does not match inside "SwapPss:". From
    // "\nPss:  120 kB" the result is 120; a missing key gives 0.
    const qsizetype at = rollup.indexOf("\n" + key + ":");
    if (at < 0)
        return 0;
    const qsizetype end = rollup.indexOf('\n', at + 1);
    return rollup.mid(at + key.size() + 2, end - at - key.size() - 2).trimmed().split(' ').value(0).toLongLong();
}

std::optional<ProcessTree::Process> processOf(qint64 pid)
{
    const QList<QByteArray> fields = statFieldsOf(pid);
    // utime and stime are the 14th and 15th fields of the whole line.
    if (fields.size() < 13 || fields.at(0) == "Z")
        return std::nullopt;
    ProcessTree::Process process;
    process.pid = pid;
    process.program = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid))).fileName();
    // Index 0 is the line's third field, so fields 14 and 15 are at 11 and 12. With 100 ticks a
    // second, 150 + 50 ticks give 2.0 seconds.
    process.cpuSeconds = double(fields.at(11).toLongLong() + fields.at(12).toLongLong()) / double(sysconf(_SC_CLK_TCK));
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (rollup.open(QIODevice::ReadOnly)) {
        const QByteArray text = "\n" + rollup.readAll();
        process.pssKiB = rollupKiB(text, "Pss");
        process.rssKiB = rollupKiB(text, "Rss");
    }
    return process;
}

} // namespace

QList<ProcessTree::Process> ProcessTree::of(qint64 pid)
{
    QList<Process> tree;
    const QHash<qint64, QList<qint64>> children = childrenByParent();
    QList<qint64> pending{pid};
    while (!pending.isEmpty()) {
        const qint64 next = pending.takeFirst();
        if (const std::optional<Process> process = processOf(next)) {
            tree.append(*process);
            pending.append(children.value(next));
        }
    }
    return tree;
}

int ProcessTree::countRunning(qint64 pid, const QString &program)
{
    const QList<Process> tree = of(pid);
    // Skips the root, which comes first; the min keeps the start within an empty list.
    return int(std::count_if(tree.begin() + std::min<qsizetype>(1, tree.size()), tree.end(),
                             [&](const Process &p) { return p.program == program; }));
}

} // namespace testsupport
