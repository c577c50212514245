#pragma once

#include "foundation/Log.h"

#include <QDateTime>
#include <QString>

#include <atomic>
#include <memory>

// The line of the application's log files:
//   "2024-05-01 12:00:00:123 [main:4711] INFO|ViDozu|KXAppEngine:42|text"
// time, thread name and id, level tag, context name, source file (no folder,
// no extension), line, text. No output attaches it at present.
class TDDCustomLogFormatter : public fnd::log::Formatter {
public:
    static std::shared_ptr<TDDCustomLogFormatter> sharedInstance();

    QString format(const fnd::log::Message &message) override { return formatLogMessage(message); }
    QString formatLogMessage(const fnd::log::Message &message) const;

    // "yyyy-MM-dd HH:mm:ss:SSS", local time, Gregorian calendar.
    static QString stringFromDate(const QDateTime &time);
    // By level flag: 1 "EVEN", 2 "WARN", 4 "INFO", 8 "DEBU", 16 "VERB", else "UNKN".
    static QString getLogLevelDes(int levelFlag);
    // 0 "ViDozu", 1 "IMSDK"; any other context is written as its number.
    static QString contextName(int context);

    void didAddToOutput() override { didAddToLogger(); }
    void willRemoveFromOutput() override { willRemoveFromLogger(); }
    void didAddToLogger() { m_loggerCount.fetch_add(1); }
    void willRemoveFromLogger() { m_loggerCount.fetch_sub(1); }
    // How many outputs the formatter serves.
    int loggerCount() const { return m_loggerCount.load(); }

private:
    std::atomic<int> m_loggerCount{0};
};
