#include "ui/controllers/ApplicationEventConsole.h"

#include "ui/controllers/Application.h"
#include "ui/controllers/ApplicationEventCommand.h"

#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

namespace ui {

namespace {

constexpr size_t kReadChunk = 4096;
// A line longer than this is no command; it is dropped, not buffered.
constexpr qsizetype kMaxLineBytes = 1 << 20;

void report(const QString &line)
{
    std::fprintf(stderr, "app-event: %s\n", qPrintable(line));
}

} // namespace

ApplicationEventConsole::ApplicationEventConsole(Application *application, int fd, QObject *parent)
    : QObject(parent)
    , m_application(application)
    , m_fd(fd)
{
    m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ApplicationEventConsole::readAvailable);
}

ApplicationEventConsole::~ApplicationEventConsole() = default;

void ApplicationEventConsole::readAvailable()
{
    char buffer[kReadChunk];
    const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
    if (n <= 0) {
        // End of input (or an error): nothing more will come.
        m_notifier->setEnabled(false);
        if (!m_pending.isEmpty())
            handleLine(QString::fromUtf8(std::exchange(m_pending, {})));
        return;
    }
    m_pending.append(buffer, n);
    qsizetype end;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        const QByteArray line = m_pending.left(end);
        m_pending.remove(0, end + 1);
        handleLine(QString::fromUtf8(line));
    }
    if (m_pending.size() > kMaxLineBytes) {
        report(QStringLiteral("dropping an over-long line"));
        m_pending.clear();
    }
}

void ApplicationEventConsole::handleLine(const QString &line)
{
    const QString text = line.trimmed();
    if (text.isEmpty() || text.startsWith(QLatin1Char('#')))
        return;
    ++m_lines;
    QString error;
    const auto command = ApplicationEventCommand::parse(text, &error);
    if (!command || !m_application) {
        const QString message = command ? QStringLiteral("no application") : error;
        report(message);
        emit lineHandled(text, false, message);
        return;
    }
    const QString name = command->name();
    const bool answer = command->deliver(m_application, [name](const QString &result) {
        report(QStringLiteral("%1 completed: %2").arg(name, result));
    });
    const QString message = QStringLiteral("%1 delivered, answer %2").arg(name, answer ? "YES" : "NO");
    report(message);
    emit lineHandled(text, true, message);
}

} // namespace ui
