#include "im/RoomArchive.h"

namespace im {

bool RoomArchive::entered(const QString &room)
{
    if (m_rooms.contains(room))
        return false;
    m_rooms.insert(room);
    return true;
}

void RoomArchive::left(const QString &room)
{
    m_rooms.remove(room);
    m_held.remove(room);
}

QStringList RoomArchive::rejoin()
{
    const QStringList rooms(m_rooms.cbegin(), m_rooms.cend());
    // In again only once the room says so.
    m_rooms.clear();
    for (const QString &room : rooms)
        m_held.insert(room, {});
    return rooms;
}

void RoomArchive::dropped()
{
    // Rooms being entered again stay to be entered at the next login.
    for (auto it = m_held.cbegin(); it != m_held.cend(); ++it)
        m_rooms.insert(it.key());
    m_held.clear();
    m_queries.clear();
}

void RoomArchive::hold(const QString &room, const Message &message, const QString &archiveId)
{
    m_held[room].append({message, archiveId});
}

RoomArchive::Held RoomArchive::release(const QString &room)
{
    return m_held.take(room);
}

void RoomArchive::seen(const QString &room, const QString &archiveId)
{
    if (!archiveId.isEmpty() || !m_lastIds.contains(room))
        m_lastIds.insert(room, archiveId);
}

} // namespace im
