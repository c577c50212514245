#pragma once

#include <QDateTime>
#include <QString>
#include <QTextStream>

#include <memory>

namespace fnd {
class LogFileManager;
}

// The leveled logging facility. Messages go to every attached output whose
// threshold accepts their level; each output writes one line per message,
// made by its formatter. All functions may be called from any thread.
//
//   fnd::log::addConsoleOutput();                       // verbose and above
//   fnd::log::addSystemLogOutput();                     // information and above
//   fnd::log::info(QString("loaded %1 heroes").arg(n));
//   fnd::log::stream(fnd::log::Level::Warning) << "retry " << attempt;
//
// Text is written as UTF-8.
namespace fnd::log {

// Where a message was written, taken at the caller as std::source_location
// is. Our own because clang 14 has no std::source_location with this
// standard library; both compilers have the builtins.
class SourceLocation {
public:
    static constexpr SourceLocation current(const char *file = __builtin_FILE(), int line = __builtin_LINE(),
                                            const char *function = __builtin_FUNCTION())
    {
        return SourceLocation(file, line, function);
    }
    constexpr const char *file_name() const { return m_file; }
    constexpr const char *function_name() const { return m_function; }
    constexpr int line() const { return m_line; }

private:
    constexpr SourceLocation(const char *file, int line, const char *function)
        : m_file(file), m_function(function), m_line(line)
    {
    }
    const char *m_file;
    const char *m_function;
    int m_line;
};

// Values are the level flags a formatter sees (error 1 ... verbose 16).
enum class Level : int { Error = 1, Warning = 2, Info = 4, Debug = 8, Verbose = 16 };

struct Message {
    Level level = Level::Info;
    int context = 0;          // which part of the application logs (0: the application)
    QString text;
    QDateTime time;
    QString threadName;       // the QThread's object name; "main" for the main thread
    quint64 threadId = 0;     // the system's thread id
    QString file;             // source file path as compiled
    QString function;
    int line = 0;
};

// Turns a message into the line an output writes. One formatter may serve
// several outputs; calls into formatters are serialised by the facility.
class Formatter {
public:
    virtual ~Formatter() = default;
    virtual QString format(const Message &message) = 0;
    // Told when attached to and detached from an output.
    virtual void didAddToOutput() {}
    virtual void willRemoveFromOutput() {}
};

// Where the system-log output writes. Automatic: the host's syslog when it
// has one (/dev/log), else a rotating file <sandbox>/Library/Caches/Logs/system.log.
enum class SystemLog { Automatic, Syslog, File };

using OutputId = int;

OutputId addConsoleOutput(Level threshold = Level::Verbose);    // standard error
OutputId addSystemLogOutput(Level threshold = Level::Info, SystemLog where = SystemLog::Automatic);
// Appends to files named, rolled over and pruned by the manager.
OutputId addFileOutput(std::shared_ptr<LogFileManager> manager, Level threshold = Level::Verbose);
// The path the file output writes to now (empty before its first line, or for other outputs).
QString currentLogFile(OutputId output);
// Answers false for an unknown output.
bool removeOutput(OutputId output);
void removeAllOutputs();
bool setThreshold(OutputId output, Level threshold);
// A null formatter brings back the output's default line.
bool setFormatter(OutputId output, std::shared_ptr<Formatter> formatter);
void flush();

// Whether any output would write a message of this level.
bool isEnabled(Level level);

void write(Level level, const QString &text, int context = 0,
           SourceLocation where = SourceLocation::current());
inline void verbose(const QString &text, SourceLocation where = SourceLocation::current())
{
    write(Level::Verbose, text, 0, where);
}
inline void debug(const QString &text, SourceLocation where = SourceLocation::current())
{
    write(Level::Debug, text, 0, where);
}
inline void info(const QString &text, SourceLocation where = SourceLocation::current())
{
    write(Level::Info, text, 0, where);
}
inline void warn(const QString &text, SourceLocation where = SourceLocation::current())
{
    write(Level::Warning, text, 0, where);
}
inline void error(const QString &text, SourceLocation where = SourceLocation::current())
{
    write(Level::Error, text, 0, where);
}

// Collects streamed values into one message, written when the line goes away.
class Line {
public:
    Line(Level level, int context, SourceLocation where);
    ~Line();
    Line(const Line &) = delete;
    Line &operator=(const Line &) = delete;

    template <class T>
    Line &operator<<(const T &value)
    {
        if (m_enabled)
            m_stream << value;
        return *this;
    }

private:
    Level m_level;
    int m_context;
    SourceLocation m_where;
    bool m_enabled;
    QString m_text;
    QTextStream m_stream;
};

inline Line stream(Level level, int context = 0, SourceLocation where = SourceLocation::current())
{
    return Line(level, context, where);
}

// "ERROR", "WARN", "INFO", "DEBUG", "VERBOSE".
QString levelName(Level level);
// The default line: "2024-05-01 12:00:00.123 [INFO] text".
QString defaultFormat(const Message &message);

} // namespace fnd::log
