/*
 * Turns a room's presence and message stanzas into group tips or system notices, or into nothing
 * when there is no news. One entry point splits the sender's address and hands the stanza to the
 * presence or the message branch. Both branches share a record per group, holding its occupants
 * and whether we are in and have seen its subject. Stanzas must come in the order the room sent
 * them, since each is judged against what the earlier ones left there.
 */
#include "im/RoomTips.h"

#include "im/Wire.h"

#include <QDateTime>
#include <QUuid>

#include <cstring>

namespace im {
namespace {

constexpr const char *kTipsUserNs = "http://jabber.org/protocol/muc#user";

// Looks at direct children only; a null x gives an empty set, so callers need not check for it.
QSet<QByteArray> statusCodes(xmpp_stanza_t *x)
{
    QSet<QByteArray> codes;
    for (xmpp_stanza_t *child = x ? xmpp_stanza_get_children(x) : nullptr; child; child = xmpp_stanza_get_next(child)) {
        const char *name = xmpp_stanza_get_name(child);
        const char *code = xmpp_stanza_get_attribute(child, "code");
        if (name && code && std::strcmp(name, "status") == 0)
            codes.insert(code);
    }
    return codes;
}

// The random id keeps two otherwise equal notices apart in the store. Id and time are defaults
// that a caller may replace, as is done for applications and archived notices.
Message notice(const ElemPtr &elem, ConversationType type, const QString &receiver, const QString &sender)
{
    Message message;
    message.addElem(elem);
    message.setConversation(type, receiver);
    message.setSender(sender);
    message.setMsgId(QStringLiteral("room:") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    message.setTimestamp(QDateTime::currentSecsSinceEpoch());
    message.setStatus(Message::Sent);
    return message;
}

Message tip(int kind, const QString &groupId, const QString &opUser, const QStringList &users, const QString &text = {})
{
    auto elem = std::make_shared<GroupTipsElem>();
    elem->tipsType = kind;
    elem->groupId = groupId;
    elem->opUser = opUser;
    elem->userList = users;
    elem->text = text;
    return notice(elem, ConversationType::Group, groupId, opUser);
}

// The receiver stays empty, so notices from every group share one system conversation; the group
// is named only in the element.
Message systemNotice(int kind, const QString &groupId, const QString &user, const QString &text = {})
{
    auto elem = std::make_shared<GroupSystemElem>();
    elem->kind = kind;
    elem->group = groupId;
    elem->user = user;
    elem->msg = text;
    return notice(elem, ConversationType::System, QString(), user);
}

QString localOf(const char *jid)
{
    return QString::fromUtf8(jid ? jid : "").section('@', 0, 0);
}

} // namespace

// A sender with group part "team" and resource "bob" gives groupId "team" and nick "bob"; a stanza
// from the room itself has an empty nick.
std::optional<Message> RoomTips::read(xmpp_stanza_t *stanza)
{
    const QString from = QString::fromUtf8(xmpp_stanza_get_from(stanza) ? xmpp_stanza_get_from(stanza) : "");
    const QString groupId = from.section('@', 0, 0);
    const QString nick = from.section('/', 1);
    const char *type = xmpp_stanza_get_type(stanza);
    if (groupId.isEmpty() || (type && std::strcmp(type, "error") == 0))
        return std::nullopt;
    const char *name = xmpp_stanza_get_name(stanza);
    if (name && std::strcmp(name, "presence") == 0)
        return presence(stanza, groupId, nick);
    if (name && std::strcmp(name, "message") == 0)
        return message(stanza, groupId, nick);
    return std::nullopt;
}

std::optional<Message> RoomTips::presence(xmpp_stanza_t *stanza, const QString &groupId, const QString &nick)
{
    const char *type = xmpp_stanza_get_type(stanza);
    const bool gone = type && std::strcmp(type, "unavailable") == 0;
    xmpp_stanza_t *x = xmpp_stanza_get_child_by_ns(stanza, kTipsUserNs);
    const QSet<QByteArray> codes = statusCodes(x);
    // In multi-user chat 307 means kicked and 321 means removed by a change of affiliation;
    // without either, a departure counts as leaving freely.
    const bool removed = codes.contains("307") || codes.contains("321");
    Room &room = m_rooms[groupId];
    if (nick == m_self) {
        if (!gone) {
            // Code 110 marks our own presence, which a room sends after listing its occupants.
            // Those listed before it are recorded silently, and later presences from us cannot
            // undo the entry.
            room.entered = room.entered || codes.contains("110");
            return std::nullopt;
        }
        // This ends the life of the room reference above, so nothing below may use it. Entering
        // again starts from an empty record.
        m_rooms.remove(groupId);
        // Checked before the removal codes, so a dissolved group is reported as such even if a
        // code comes with it.
        if (x && xmpp_stanza_get_child_by_name(x, "destroy"))
            return systemNotice(GroupSystemElem::Dissolved, groupId, QString());
        if (removed)
            return systemNotice(GroupSystemElem::Kicked, groupId, QString());
        return std::nullopt;
    }
    if (gone) {
        room.occupants.remove(nick);
        if (!room.entered)
            return std::nullopt;
        return tip(removed ? GroupTipsElem::Kick : GroupTipsElem::Quit, groupId, nick, {nick});
    }
    // Must be read before the insert below. Bob's first presence after we are in gives a Join; his
    // next, say a change to away, finds him known and gives nothing.
    const bool known = room.occupants.contains(nick);
    room.occupants.insert(nick);
    if (known || !room.entered)
        return std::nullopt;
    return tip(GroupTipsElem::Join, groupId, nick, {nick});
}

std::optional<Message> RoomTips::message(xmpp_stanza_t *stanza, const QString &groupId, const QString &nick)
{
    // Somebody asks to join a group we run: the room itself passes it on.
    xmpp_stanza_t *apply = nick.isEmpty() ? xmpp_stanza_get_child_by_name_and_ns(stanza, "apply", wire::kElemsNs) : nullptr;
    if (apply) {
        const QString user = localOf(xmpp_stanza_get_attribute(apply, "user"));
        if (user.isEmpty())
            return std::nullopt;
        Message notice = systemNotice(GroupSystemElem::Application, groupId, user, wire::text(apply));
        // One application reaches us live, from the server's offline copies
        // and from the archive: its id makes the copies one.
        if (const char *id = xmpp_stanza_get_id(stanza); id && *id)
            notice.setMsgId(QStringLiteral("apply:%1:%2").arg(groupId, QString::fromUtf8(id)));
        return notice;
    }
    if (xmpp_stanza_t *x = xmpp_stanza_get_child_by_ns(stanza, kTipsUserNs)) {
        // An invitation is taken before the subject is looked at, and needs no room record because
        // we may not be in that group yet.
        if (xmpp_stanza_t *invite = xmpp_stanza_get_child_by_name(x, "invite")) {
            const QString reason = wire::text(xmpp_stanza_get_child_by_name(invite, "reason"));
            return systemNotice(GroupSystemElem::Invited, groupId, localOf(xmpp_stanza_get_attribute(invite, "from")),
                                reason);
        }
    }
    xmpp_stanza_t *subject = xmpp_stanza_get_child_by_name(stanza, "subject");
    // A subject beside a body belongs to an ordinary message and changes nothing in the room.
    if (!subject || xmpp_stanza_get_child_by_name(stanza, "body"))
        return std::nullopt;
    Room &room = m_rooms[groupId];
    // The first subject after entering is the room's standing one, not a change.
    const bool change = room.entered && room.subjectSeen;
    // Updated only after change is worked out: once we are in, the first subject sets the flag and
    // gives no tip, and the second gives one. Subjects that come before entry leave it unset.
    room.subjectSeen = room.subjectSeen || room.entered;
    if (!change)
        return std::nullopt;
    return tip(GroupTipsElem::ModifyGroupInfo, groupId, nick, {}, wire::text(subject));
}

} // namespace im
