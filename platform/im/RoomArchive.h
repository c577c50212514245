#pragma once

#include "im/Message.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <utility>

namespace im {

// What the session knows of the group rooms it is in, on the session's
// thread: which rooms to enter again after a new login, the last archive id
// seen from each (so the room's archive can say what was missed), and the
// live messages held while a room's archive is read.
class RoomArchive {
public:
    using Held = QList<std::pair<Message, QString>>; // messages and their archive ids

    // The room took us in; false when we were in it already.
    bool entered(const QString &room);
    void left(const QString &room);
    bool isIn(const QString &room) const { return m_rooms.contains(room); }

    // A new login: every room we were in is entered again and its live
    // messages are held until its archive has been read. The rooms.
    QStringList rejoin();
    // The link dropped: held messages go (the archive has them), and so do
    // the queries that asked it.
    void dropped();
    bool holding(const QString &room) const { return m_held.contains(room); }
    void hold(const QString &room, const Message &message, const QString &archiveId);
    // The room's archive has been read: its held messages, oldest first.
    Held release(const QString &room);

    QString lastId(const QString &room) const { return m_lastIds.value(room); }
    bool knowsEnd(const QString &room) const { return m_lastIds.contains(room); }
    void seen(const QString &room, const QString &archiveId);

    // Queries asked of rooms' archives by their ids: a catch-up after the
    // last id, or learning where an archive ends.
    enum class QueryKind { CatchUp, MarkEnd };
    void asked(const QString &queryId, const QString &room, QueryKind kind) { m_queries.insert(queryId, {room, kind}); }
    bool isQuery(const QString &queryId) const { return m_queries.contains(queryId); }
    std::pair<QString, QueryKind> query(const QString &queryId) const { return m_queries.value(queryId); }
    void answered(const QString &queryId) { m_queries.remove(queryId); }

private:
    QSet<QString> m_rooms;
    QHash<QString, QString> m_lastIds;
    QHash<QString, Held> m_held;
    QHash<QString, std::pair<QString, QueryKind>> m_queries;
};

} // namespace im
