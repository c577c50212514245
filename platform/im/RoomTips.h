#pragma once

#include "im/Message.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

#include <strophe.h>

namespace im {

// Turns what group rooms send this account into notices: group tips in
// the group's conversation (someone joined, left or was removed, the
// notice changed) and group system notices in the system conversation
// (invited, removed, the group dissolved). On the main thread; it remembers
// who is in each room, so that the occupants a room lists on entering are
// no news.
class RoomTips {
public:
    RoomTips(QString self, QString domain) : m_self(std::move(self)), m_domain(std::move(domain)) {}

    // A room's stanza (presence or message) parsed from its text.
    std::optional<Message> read(xmpp_stanza_t *stanza);
    // The account enters the room again after a new login: those the room
    // lists then, and its subject, are no news.
    void reentering(const QString &groupId) { m_rooms.remove(groupId); }

private:
    struct Room {
        QSet<QString> occupants;
        bool entered = false;
        bool subjectSeen = false;
    };
    std::optional<Message> presence(xmpp_stanza_t *stanza, const QString &groupId, const QString &nick);
    std::optional<Message> message(xmpp_stanza_t *stanza, const QString &groupId, const QString &nick);

    const QString m_self;
    const QString m_domain;
    QHash<QString, Room> m_rooms;
};

} // namespace im
