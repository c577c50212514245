#include "app/lib/CommandConsole.h"

#include "push/PushCommand.h"
#include "push/PushService.h"

#include "ui/controllers/Application.h"
#include "ui/controllers/ApplicationEventCommand.h"

#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

namespace {

constexpr size_t kReadChunk = 4096;
// A longer line is no command; it is dropped, not buffered.
constexpr qsizetype kMaxLineBytes = 1 << 20;

} // namespace

CommandConsole::CommandConsole(ui::Application *application, int fd, push::PushService *service, QObject *parent)
    : QObject(parent)
    , m_application(application)
    , m_service(service ? service : &push::PushService::shared())
    , m_fd(fd)
{
    m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &CommandConsole::readAvailable);
}

CommandConsole::~CommandConsole() = default;

QString CommandConsole::usage()
{
    return ui::ApplicationEventCommand::usage() + QLatin1Char('\n') + push::PushCommand::usage();
}

void CommandConsole::readAvailable()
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
        std::fprintf(stderr, "command: dropping an over-long line\n");
        m_pending.clear();
    }
}

void CommandConsole::handleLine(const QString &line)
{
    const QString text = line.trimmed();
    if (text.isEmpty() || text.startsWith(QLatin1Char('#')))
        return;
    if (const auto message = push::PushCommand::parse(text)) {
        message->deliver(m_service);
        report(text, true, QStringLiteral("%1 sent, %2 bytes").arg(push::PushCommand::Name).arg(message->payload().size()));
        return;
    }
    QString error;
    const auto command = ui::ApplicationEventCommand::parse(text, &error);
    if (!command || !m_application) {
        report(text, false, command ? QStringLiteral("no application") : error);
        return;
    }
    const QString name = command->name();
    const bool answer = command->deliver(m_application, [name](const QString &result) {
        std::fprintf(stderr, "command: %s completed: %s\n", qPrintable(name), qPrintable(result));
    });
    report(text, true, QStringLiteral("%1 delivered, answer %2").arg(name, answer ? "YES" : "NO"));
}

void CommandConsole::report(const QString &line, bool ok, const QString &message)
{
    std::fprintf(stderr, "command: %s\n", qPrintable(message));
    emit lineHandled(line, ok, message);
}
