#include "foundation/Log.h"

#include "foundation/LogFileManager.h"
#include "foundation/Sandbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <spdlog/details/file_helper.h>
#include <spdlog/details/log_msg.h>
#include <spdlog/details/os.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/sinks/syslog_sink.h>
#include <spdlog/pattern_formatter.h>

#include <syslog.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace fnd::log {
namespace {

constexpr std::size_t SystemLogFileSize = 1024 * 1024;
constexpr std::size_t SystemLogFileCount = 3;

// Appends to the files of a LogFileManager, rolling over by size and age.
class ManagedFileSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    explicit ManagedFileSink(std::shared_ptr<LogFileManager> manager)
        : m_manager(std::move(manager))
    {
    }

    QString currentPath()
    {
        std::lock_guard lock(mutex_);
        return m_path;
    }

protected:
    void sink_it_(const spdlog::details::log_msg &msg) override
    {
        spdlog::memory_buf_t line;
        formatter_->format(msg, line);
        if (!ensureFile(line.size()))
            return;
        m_file.write(line);
        m_file.flush();
    }

    void flush_() override
    {
        if (!m_path.isEmpty())
            m_file.flush();
    }

private:
    bool tooOld(const QDateTime &created) const
    {
        const auto age = m_manager->rollingFrequency();
        return age.count() > 0 && created.secsTo(QDateTime::currentDateTime()) >= age.count();
    }

    bool tooBig(qint64 size) const
    {
        return m_manager->maximumFileSize() > 0 && size >= m_manager->maximumFileSize();
    }

    bool open(const QString &path, const QDateTime &created)
    {
        try {
            m_file.open(path.toStdString(), false);
        } catch (const spdlog::spdlog_ex &) {
            m_path.clear();
            return false;
        }
        m_path = path;
        m_created = created;
        return true;
    }

    // Reuses the newest file on the first line; rolls over before a line that
    // would take the file past its size, or once it is too old.
    bool ensureFile(std::size_t incoming)
    {
        if (m_path.isEmpty()) {
            const QStringList existing = m_manager->sortedLogFilePaths();
            if (!existing.isEmpty()) {
                const QFileInfo newest(existing.first());
                const QDateTime created = newest.birthTime().isValid() ? newest.birthTime() : newest.lastModified();
                if (!tooBig(newest.size()) && !tooOld(created) && open(newest.absoluteFilePath(), created))
                    return true;
            }
            return roll();
        }
        const qint64 size = qint64(m_file.size());
        if ((size > 0 && tooBig(size + qint64(incoming))) || tooOld(m_created))
            return roll();
        return true;
    }

    bool roll()
    {
        if (!m_path.isEmpty())
            m_file.close();
        m_path.clear();
        const QString path = m_manager->createNewLogFile();
        return !path.isEmpty() && open(path, QDateTime::currentDateTime());
    }

    std::shared_ptr<LogFileManager> m_manager;
    spdlog::details::file_helper m_file;
    QString m_path;
    QDateTime m_created;
};

struct Output {
    OutputId id;
    Level threshold;
    spdlog::sink_ptr sink;
    std::shared_ptr<Formatter> formatter;
    QString (*defaultLine)(const Message &);
    bool flushEachLine;
};

struct Registry {
    std::mutex mutex;
    std::vector<Output> outputs;
    OutputId nextId = 1;
};

Registry &registry()
{
    static Registry r;
    return r;
}

// A formatter or sink that logs would otherwise deadlock on the registry.
thread_local bool t_writing = false;

bool accepts(Level threshold, Level level)
{
    return int(level) <= int(threshold);
}

spdlog::level::level_enum spdlogLevel(Level level)
{
    switch (level) {
    case Level::Error: return spdlog::level::err;
    case Level::Warning: return spdlog::level::warn;
    case Level::Info: return spdlog::level::info;
    case Level::Debug: return spdlog::level::debug;
    case Level::Verbose: return spdlog::level::trace;
    }
    return spdlog::level::info;
}

QString systemLogLine(const Message &m)
{
    return QString("[%1] %2").arg(levelName(m.level), m.text);
}

// Sinks get the finished line: the formatting is ours, not spdlog's pattern.
OutputId add(spdlog::sink_ptr sink, Level threshold, QString (*defaultLine)(const Message &), bool flushEachLine,
             const char *pattern = "%v")
{
    sink->set_formatter(std::make_unique<spdlog::pattern_formatter>(pattern, spdlog::pattern_time_type::local,
                                                                    std::string("\n")));
    sink->set_level(spdlog::level::trace);
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    const OutputId id = r.nextId++;
    r.outputs.push_back(Output{id, threshold, std::move(sink), nullptr, defaultLine, flushEachLine});
    return id;
}

Output *find(Registry &r, OutputId id)
{
    const auto it = std::find_if(r.outputs.begin(), r.outputs.end(), [id](const Output &o) { return o.id == id; });
    return it == r.outputs.end() ? nullptr : &*it;
}

QString threadName()
{
    QThread *thread = QThread::currentThread();
    const QString name = thread ? thread->objectName() : QString();
    if (name.isEmpty() && QCoreApplication::instance() && thread == QCoreApplication::instance()->thread())
        return QStringLiteral("main");
    return name;
}

} // namespace

QString levelName(Level level)
{
    switch (level) {
    case Level::Error: return QStringLiteral("ERROR");
    case Level::Warning: return QStringLiteral("WARN");
    case Level::Info: return QStringLiteral("INFO");
    case Level::Debug: return QStringLiteral("DEBUG");
    case Level::Verbose: return QStringLiteral("VERBOSE");
    }
    return QStringLiteral("UNKNOWN");
}

QString defaultFormat(const Message &m)
{
    return QString("%1 [%2] %3").arg(m.time.toString("yyyy-MM-dd HH:mm:ss.zzz"), levelName(m.level), m.text);
}

OutputId addConsoleOutput(Level threshold)
{
    // The whole line takes the level's colour when standard error is a terminal.
    return add(std::make_shared<spdlog::sinks::stderr_color_sink_mt>(), threshold, &defaultFormat, false, "%^%v%$");
}

OutputId addSystemLogOutput(Level threshold, SystemLog where)
{
    if (where == SystemLog::Automatic)
        where = QFileInfo::exists("/dev/log") ? SystemLog::Syslog : SystemLog::File;
    if (where == SystemLog::Syslog) {
        static const std::string ident = QCoreApplication::applicationName().isEmpty()
                                             ? std::string("companion")
                                             : QCoreApplication::applicationName().toStdString();
        return add(std::make_shared<spdlog::sinks::syslog_sink_mt>(ident, LOG_PID, LOG_USER, false), threshold,
                   &systemLogLine, false);
    }
    const QString folder = Sandbox::caches() + "/Logs";
    QDir().mkpath(folder);
    try {
        auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(
            (folder + "/system.log").toStdString(), SystemLogFileSize, SystemLogFileCount);
        return add(std::move(sink), threshold, &defaultFormat, true);
    } catch (const spdlog::spdlog_ex &) {
        return 0;
    }
}

OutputId addFileOutput(std::shared_ptr<LogFileManager> manager, Level threshold)
{
    if (!manager)
        return 0;
    return add(std::make_shared<ManagedFileSink>(std::move(manager)), threshold, &defaultFormat, false);
}

QString currentLogFile(OutputId output)
{
    spdlog::sink_ptr sink;
    {
        Registry &r = registry();
        std::lock_guard lock(r.mutex);
        if (Output *o = find(r, output))
            sink = o->sink;
    }
    auto *managed = dynamic_cast<ManagedFileSink *>(sink.get());
    return managed ? managed->currentPath() : QString();
}

bool removeOutput(OutputId output)
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    const auto it = std::find_if(r.outputs.begin(), r.outputs.end(),
                                 [output](const Output &o) { return o.id == output; });
    if (it == r.outputs.end())
        return false;
    it->sink->flush();
    if (it->formatter)
        it->formatter->willRemoveFromOutput();
    r.outputs.erase(it);
    return true;
}

void removeAllOutputs()
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    for (Output &o : r.outputs) {
        o.sink->flush();
        if (o.formatter)
            o.formatter->willRemoveFromOutput();
    }
    r.outputs.clear();
}

bool setThreshold(OutputId output, Level threshold)
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    Output *o = find(r, output);
    if (o)
        o->threshold = threshold;
    return o != nullptr;
}

bool setFormatter(OutputId output, std::shared_ptr<Formatter> formatter)
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    Output *o = find(r, output);
    if (!o)
        return false;
    if (o->formatter == formatter)
        return true;
    if (o->formatter)
        o->formatter->willRemoveFromOutput();
    o->formatter = std::move(formatter);
    if (o->formatter)
        o->formatter->didAddToOutput();
    return true;
}

void flush()
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    for (Output &o : r.outputs)
        o.sink->flush();
}

bool isEnabled(Level level)
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    return std::any_of(r.outputs.begin(), r.outputs.end(),
                       [level](const Output &o) { return accepts(o.threshold, level); });
}

void write(Level level, const QString &text, int context, SourceLocation where)
{
    if (t_writing)
        return;
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    if (std::none_of(r.outputs.begin(), r.outputs.end(),
                     [level](const Output &o) { return accepts(o.threshold, level); }))
        return;
    t_writing = true;
    Message m;
    m.level = level;
    m.context = context;
    m.text = text;
    m.time = QDateTime::currentDateTime();
    m.threadName = threadName();
    m.threadId = spdlog::details::os::thread_id();
    m.file = QString::fromUtf8(where.file_name());
    m.function = QString::fromUtf8(where.function_name());
    m.line = int(where.line());

    const spdlog::source_loc source{where.file_name(), int(where.line()), where.function_name()};
    for (Output &o : r.outputs) {
        if (!accepts(o.threshold, level))
            continue;
        const QByteArray line = (o.formatter ? o.formatter->format(m) : o.defaultLine(m)).toUtf8();
        const spdlog::details::log_msg msg(source, "", spdlogLevel(level),
                                           spdlog::string_view_t(line.constData(), std::size_t(line.size())));
        try {
            o.sink->log(msg);
            if (o.flushEachLine || level == Level::Error)
                o.sink->flush();
        } catch (const spdlog::spdlog_ex &) {
            // An output that cannot write (a full disk) must not stop the caller.
        }
    }
    t_writing = false;
}

Line::Line(Level level, int context, SourceLocation where)
    : m_level(level), m_context(context), m_where(where), m_enabled(isEnabled(level)), m_stream(&m_text)
{
}

Line::~Line()
{
    if (!m_enabled)
        return;
    m_stream.flush();
    write(m_level, m_text, m_context, m_where);
}

} // namespace fnd::log
