#pragma once

#include "foundation/LogFileManager.h"

#include <QDate>

#include <memory>

// Names the application's log files by day ("ViDozu_2024-05-01.log") and
// recognises them; where they lie, when they roll over and how many are kept
// stay the log-file manager's defaults. No output attaches it at present.
class TDDCustomLogFileManager : public fnd::LogFileManager {
public:
    static std::shared_ptr<TDDCustomLogFileManager> sharedInstance();

    using fnd::LogFileManager::LogFileManager;

    // "ViDozu_" and today's date.
    QString newLogFileName() const override;
    // Begins with "ViDozu_", ends with ".log", and what lies between has at
    // least ten characters and reads as a date "yyyy-MM-dd".
    bool isLogFile(const QString &fileName) const override;

    static QString logFileName(const QDate &date);
    // The pattern of the date in a file's name, "yyyy-MM-dd". Qt's date
    // formatting keeps no state, so one pattern serves every thread.
    static const QString &logFileDateFormatter();
};
