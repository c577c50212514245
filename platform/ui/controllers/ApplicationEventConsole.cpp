#include "ui/controllers/ApplicationEventConsole.h"

#include "ui/controllers/Application.h"
#include "ui/controllers/ApplicationEventCommand.h"
#include "ui/controllers/ConsoleLineReader.h"

#include <cstdio>

namespace ui {

namespace {

constexpr const char *kTag = "app-event";

void report(const QString &line)
{
    std::fprintf(stderr, "%s: %s\n", kTag, qPrintable(line));
}

} // namespace

ApplicationEventConsole::ApplicationEventConsole(Application *application, int fd, QObject *parent)
    : QObject(parent)
    , m_application(application)
{
    new ConsoleLineReader(fd, kTag, [this](const QString &text) { handleLine(text); }, this);
}

ApplicationEventConsole::~ApplicationEventConsole() = default;

void ApplicationEventConsole::handleLine(const QString &text)
{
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
