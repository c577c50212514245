#pragma once

#include <QString>
#include <QStringList>

#include <chrono>

namespace fnd {

// Names, finds and prunes the files of a log-file output (fnd::log::addFileOutput).
// Subclasses change how files are named and recognised; where they lie and
// when they roll over are settings of this class.
//
// A file output appends to the newest file while it is smaller than
// maximumFileSize() and younger than rollingFrequency(); otherwise it creates
// a new one, after which only the newest maximumNumberOfLogFiles() are kept.
class LogFileManager {
public:
    // An empty folder means <sandbox>/Library/Caches/Logs.
    explicit LogFileManager(QString logsDirectory = {});
    virtual ~LogFileManager();

    QString logsDirectory() const;

    // The name of a new file: "<application name> <yyyy-MM-dd--HH-mm-ss-zzz>.log".
    virtual QString newLogFileName() const;
    // Whether a file of the logs folder is one of ours (and so may be pruned).
    virtual bool isLogFile(const QString &fileName) const;

    qint64 maximumFileSize() const { return m_maximumFileSize; }          // default 1 MiB; 0: no limit
    void setMaximumFileSize(qint64 bytes) { m_maximumFileSize = bytes; }
    std::chrono::seconds rollingFrequency() const { return m_rollingFrequency; } // default 24 h; 0: never
    void setRollingFrequency(std::chrono::seconds age) { m_rollingFrequency = age; }
    int maximumNumberOfLogFiles() const { return m_maximumNumberOfLogFiles; } // default 5; 0: no limit
    void setMaximumNumberOfLogFiles(int count) { m_maximumNumberOfLogFiles = count; }

    // Paths of our files in the logs folder, newest first.
    QStringList sortedLogFilePaths() const;
    // Creates an empty file named by newLogFileName() (with " 2", " 3", ...
    // before the extension when that name is taken), prunes old files and
    // answers its path; empty when the folder cannot be written.
    QString createNewLogFile();

private:
    void pruneOldFiles(const QString &keep);

    QString m_logsDirectory;
    qint64 m_maximumFileSize = 1024 * 1024;
    std::chrono::seconds m_rollingFrequency = std::chrono::hours(24);
    int m_maximumNumberOfLogFiles = 5;
};

} // namespace fnd
