#pragma once

#include "foundation/Log.h"
#include "foundation/LogFileManager.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <mutex>

// Collects the texts of the log messages written while it lives, through a
// real output of the logging facility (a file output in a temporary folder,
// whose formatter keeps each message).
class LogCapture {
public:
    explicit LogCapture(fnd::log::Level threshold = fnd::log::Level::Verbose)
        : m_formatter(std::make_shared<Keeper>())
    {
        m_output = fnd::log::addFileOutput(std::make_shared<fnd::LogFileManager>(m_dir.path()), threshold);
        fnd::log::setFormatter(m_output, m_formatter);
    }
    ~LogCapture() { fnd::log::removeOutput(m_output); }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList texts(fnd::log::Level level) const
    {
        std::lock_guard lock(m_formatter->mutex);
        QStringList out;
        for (const auto &m : m_formatter->messages) {
            if (m.level == level)
                out << m.text;
        }
        return out;
    }
    // Every text, whatever its level.
    QString all() const
    {
        std::lock_guard lock(m_formatter->mutex);
        QStringList out;
        for (const auto &m : m_formatter->messages)
            out << m.text;
        return out.join(QLatin1Char('\n'));
    }

private:
    struct Keeper : fnd::log::Formatter {
        QString format(const fnd::log::Message &message) override
        {
            std::lock_guard lock(mutex);
            messages.push_back(message);
            return message.text;
        }
        std::mutex mutex;
        std::vector<fnd::log::Message> messages;
    };

    QTemporaryDir m_dir;
    std::shared_ptr<Keeper> m_formatter;
    fnd::log::OutputId m_output = 0;
};
