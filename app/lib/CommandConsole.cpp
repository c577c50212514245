#include "app/lib/CommandConsole.h"

#include "push/PushCommand.h"
#include "push/PushService.h"

#include "ui/controllers/Application.h"
#include "ui/controllers/ApplicationEventCommand.h"
#include "ui/controllers/ConsoleLineReader.h"

#include <cstdio>

CommandConsole::CommandConsole(ui::Application *application, int fd, push::PushService *service, QObject *parent)
    : QObject(parent)
    , m_application(application)
    , m_service(service ? service : &push::PushService::shared())
{
    new ui::ConsoleLineReader(fd, "command", [this](const QString &text) { handleLine(text); }, this);
}

CommandConsole::~CommandConsole() = default;

QString CommandConsole::usage()
{
    return ui::ApplicationEventCommand::usage() + QLatin1Char('\n') + push::PushCommand::usage();
}

void CommandConsole::handleLine(const QString &text)
{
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
