#pragma once

#include <QByteArray>
#include <QObject>

#include <functional>

class QSocketNotifier;

namespace ui {

// Reads a console's commands, one a line, from a file descriptor (the run
// command's standard input) as they arrive, and hands each on trimmed; blank
// lines and lines starting with '#' are skipped, an over-long line is
// dropped rather than buffered. At the end of input a last unterminated line
// still counts.
class ConsoleLineReader : public QObject {
    Q_OBJECT

public:
    // `tag` starts what the reader itself writes to standard error.
    ConsoleLineReader(int fd, const char *tag, std::function<void(const QString &line)> handler,
                      QObject *parent = nullptr);
    ~ConsoleLineReader() override;

private:
    void readAvailable();
    void handleLine(const QString &line);

    int m_fd;
    const char *m_tag;
    std::function<void(const QString &)> m_handler;
    QSocketNotifier *m_notifier = nullptr;
    QByteArray m_pending;
};

} // namespace ui
