#include "push/DeliveredIds.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace push {

namespace {

// The file is rewritten to the kept ids once it holds this many times as
// many lines. The rewrite is synced to the disk, which takes milliseconds:
// done every few hundred messages rather than every hundred, it costs each
// message a few microseconds, and the longer file is still read at once.
constexpr int kLinesPerKeptIdBeforeRewrite = 10;

} // namespace

DeliveredIds::DeliveredIds(QString path, int capacity) : m_path(std::move(path)), m_capacity(capacity)
{
    load();
}

void DeliveredIds::load()
{
    QFile in(m_path);
    if (in.open(QIODevice::ReadOnly)) {
        while (!in.atEnd()) {
            const QString id = QString::fromUtf8(in.readLine()).trimmed();
            if (id.isEmpty() || m_known.contains(id))
                continue;
            m_order.push_back(id);
            m_known.insert(id);
            ++m_linesInFile;
            if (int(m_order.size()) > m_capacity) {
                m_known.remove(m_order.front());
                m_order.pop_front();
            }
        }
    }
    compact();
}

bool DeliveredIds::remember(const QString &messageId)
{
    if (messageId.isEmpty() || m_known.contains(messageId))
        return false;
    m_order.push_back(messageId);
    m_known.insert(messageId);
    if (int(m_order.size()) > m_capacity) {
        m_known.remove(m_order.front());
        m_order.pop_front();
    }
    if (m_linesInFile >= kLinesPerKeptIdBeforeRewrite * m_capacity)
        compact();
    if (m_file.isOpen()) {
        m_file.write(messageId.toUtf8() + '\n');
        m_file.flush(); // to the system now; a kill keeps it
        ++m_linesInFile;
    }
    return true;
}

void DeliveredIds::compact()
{
    m_file.close();
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile out(m_path);
    if (out.open(QIODevice::WriteOnly)) {
        for (const QString &id : m_order)
            out.write(id.toUtf8() + '\n');
        out.commit();
    }
    m_linesInFile = int(m_order.size());
    m_file.setFileName(m_path);
    m_file.open(QIODevice::WriteOnly | QIODevice::Append);
}

} // namespace push
