#pragma once

#include <QObject>
#include <QPointer>

namespace push {
class PushService;
}
namespace ui {
class Application;
}

// Reads commands one a line from a file descriptor (the run command's
// standard input) and carries each out as it arrives: "push-message ..."
// lines go to the push service as transparent messages, every other line is
// an application event (ui::ApplicationEventCommand). What each did is
// written to standard error; blank lines and lines starting with '#' are
// skipped.
class CommandConsole : public QObject {
    Q_OBJECT

public:
    // The shared push service when none is given.
    CommandConsole(ui::Application *application, int fd, push::PushService *service = nullptr,
                   QObject *parent = nullptr);
    ~CommandConsole() override;

    // The usage text of both kinds of command.
    static QString usage();

signals:
    void lineHandled(const QString &line, bool ok, const QString &message);

private:
    void handleLine(const QString &text);
    void report(const QString &line, bool ok, const QString &message);

    QPointer<ui::Application> m_application;
    push::PushService *m_service;
};
