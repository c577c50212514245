#include "ui/controllers/ConsoleLineReader.h"

#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

namespace ui {

namespace {

constexpr size_t kReadChunk = 4096;
// A line longer than this is no command; it is dropped, not buffered.
constexpr qsizetype kMaxLineBytes = 1 << 20;

} // namespace

ConsoleLineReader::ConsoleLineReader(int fd, const char *tag, std::function<void(const QString &)> handler,
                                     QObject *parent)
    : QObject(parent)
    , m_fd(fd)
    , m_tag(tag)
    , m_handler(std::move(handler))
{
    m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ConsoleLineReader::readAvailable);
}

ConsoleLineReader::~ConsoleLineReader() = default;

void ConsoleLineReader::readAvailable()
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
        std::fprintf(stderr, "%s: dropping an over-long line\n", m_tag);
        m_pending.clear();
    }
}

void ConsoleLineReader::handleLine(const QString &line)
{
    const QString text = line.trimmed();
    if (text.isEmpty() || text.startsWith(QLatin1Char('#')))
        return;
    m_handler(text);
}

} // namespace ui
