#pragma once

#include <QFile>
#include <QSet>
#include <QString>

#include <deque>

namespace push {

// The ids of the last messages handed on, kept in a file of their own so
// that a message the broker sends again (after a crash, or a session that
// was not acknowledged) is recognised in the next run too. Each new id is
// appended and handed to the system before the message goes on: a killed
// process keeps it. The file is rewritten shorter now and then.
class DeliveredIds {
public:
    DeliveredIds(QString path, int capacity);

    // Whether the id is new; a new one is remembered at once.
    bool remember(const QString &messageId);
    bool contains(const QString &messageId) const { return m_known.contains(messageId); }
    int size() const { return int(m_order.size()); }

private:
    void load();
    void compact();

    QString m_path;
    int m_capacity;
    std::deque<QString> m_order;
    QSet<QString> m_known;
    QFile m_file;
    int m_linesInFile = 0;
};

} // namespace push
