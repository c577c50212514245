#pragma once

#include <QObject>
#include <QPointer>

namespace ui {

class Application;

// Reads application event commands (ApplicationEventCommand), one a line,
// from a file descriptor (the run command's standard input) and delivers
// each as it arrives; what each did is written to standard error.
class ApplicationEventConsole : public QObject {
    Q_OBJECT

public:
    ApplicationEventConsole(Application *application, int fd, QObject *parent = nullptr);
    ~ApplicationEventConsole() override;

    // Commands delivered so far (parsed or not).
    int linesHandled() const { return m_lines; }

signals:
    void lineHandled(const QString &line, bool ok, const QString &message);

private:
    void handleLine(const QString &text);

    QPointer<Application> m_application;
    int m_lines = 0;
};

} // namespace ui
