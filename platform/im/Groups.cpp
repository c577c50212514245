/*
 * Runs group chats as XMPP multi-user chat rooms on the "groups." host of the session's domain. A
 * public call locks the weak session, checks its arguments and sends stanzas; a callback that
 * needs the session locks it again and, if it is gone, ends without calling ok or fail. Which
 * groups the account belongs to is kept apart from the rooms, in its private storage, so joining,
 * quitting, creating and deleting address the room first and change that list second. Calls that
 * need several answers send their requests together and go on once the last answer is in. Only the
 * receive option stays off the network, in the session's local store.
 */
#include "im/Groups.h"

#include "im/ErrorCode.h"
#include "im/Iq.h"
#include "im/Session.h"
#include "im/Wire.h"

#include <QRegularExpression>
#include <QUuid>

#include <cstring>

namespace im {
namespace {

// The namespace tells the room what a query or element is for: muc goes with entering, muc#user
// with invitations, muc#admin with affiliations and roles, muc#owner with configuration and
// destruction.
constexpr const char *kGroupMucNs = "http://jabber.org/protocol/muc";
constexpr const char *kGroupUserNs = "http://jabber.org/protocol/muc#user";
constexpr const char *kGroupAdminNs = "http://jabber.org/protocol/muc#admin";
constexpr const char *kGroupOwnerNs = "http://jabber.org/protocol/muc#owner";
constexpr const char *kGroupInfoNs = "http://jabber.org/protocol/disco#info";
constexpr const char *kGroupDataNs = "jabber:x:data";
constexpr const char *kGroupPrivateNs = "jabber:iq:private";
// Private storage finds an entry by its element name and namespace, so reads and writes must both
// use "groups" with this namespace, or the saved list is not found again.
constexpr const char *kGroupListNs = "urn:kx:im:groups";
constexpr const char *kGroupConfigForm = "http://jabber.org/protocol/muc#roomconfig";

using Answered = std::function<void(const iq::Answer &)>;

using iq::answerDone;
using iq::refuse;

// A group id or member is one local part: nothing that names another
// service, domain or resource.
bool validId(const QString &id)
{
    static const QRegularExpression kId(QStringLiteral("^[^@/\\s\"'<>&]{1,256}$"));
    return kId.match(id).hasMatch();
}

// An empty list fails too, and one bad id fails the whole list before anything is sent. A caller
// for whom no ids is a valid case, such as create, must test for that itself.
bool validIds(const QStringList &ids)
{
    return !ids.isEmpty() && std::all_of(ids.begin(), ids.end(), validId);
}

QString roomOf(const Session &session, const QString &groupId)
{
    return groupId + QStringLiteral("@groups.") + session.domain();
}

// Appends a field element holding a single value child, the same shape that fieldValue reads back.
void addField(xmpp_ctx_t *ctx, xmpp_stanza_t *form, const char *var, const QString &value)
{
    xmpp_stanza_t *field = iq::element(ctx, "field");
    xmpp_stanza_set_attribute(field, "var", var);
    xmpp_stanza_t *node = iq::element(ctx, "value");
    iq::addText(ctx, node, value);
    iq::adopt(field, node);
    iq::adopt(form, field);
}

using Fields = QList<std::pair<const char *, QString>>;

// Sends just the fields it is given, in their order, after the form type. A rename therefore
// carries one setting and a creation carries five.
xmpp_stanza_t *configSubmit(xmpp_ctx_t *ctx, const QString &room, const Fields &fields)
{
    xmpp_stanza_t *query = iq::element(ctx, "query", kGroupOwnerNs);
    xmpp_stanza_t *form = iq::element(ctx, "x", kGroupDataNs);
    xmpp_stanza_set_type(form, "submit");
    // Tells the service which vocabulary the field names that follow belong to.
    addField(ctx, form, "FORM_TYPE", kGroupConfigForm);
    for (const auto &[var, value] : fields)
        addField(ctx, form, var, value);
    iq::adopt(query, form);
    return iq::request(ctx, "set", room, query);
}

// Puts one item per address into a single admin query. With "get" and one empty address the item
// carries only the attribute and asks a question: affiliation "owner" asks who the owners are.
// With "set" and an address it gives that user the value.
xmpp_stanza_t *adminItems(xmpp_ctx_t *ctx, const QString &room, const char *type, const QStringList &jids,
                          const char *attribute, const char *value)
{
    xmpp_stanza_t *query = iq::element(ctx, "query", kGroupAdminNs);
    for (const QString &jid : jids) {
        xmpp_stanza_t *item = iq::element(ctx, "item");
        if (!jid.isEmpty())
            xmpp_stanza_set_attribute(item, "jid", jid.toUtf8().constData());
        xmpp_stanza_set_attribute(item, attribute, value);
        iq::adopt(query, item);
    }
    return iq::request(ctx, type, room, query);
}

// The value of a data form's field, or empty.
QString fieldValue(xmpp_stanza_t *form, const char *var)
{
    // A null form skips the loop and yields an empty string, so infoOf can pass on whatever it
    // found without a test. If a name occurs twice, the first field wins.
    for (xmpp_stanza_t *field = form ? xmpp_stanza_get_children(form) : nullptr; field;
         field = xmpp_stanza_get_next(field)) {
        const char *name = xmpp_stanza_get_attribute(field, "var");
        // A child without a var attribute gives null here, which strcmp must not receive.
        if (name && std::strcmp(name, var) == 0)
            return wire::text(xmpp_stanza_get_child_by_name(field, "value"));
    }
    return {};
}

// A null query counts as having no features, which infoOf then reads as an unlisted room.
bool hasFeature(xmpp_stanza_t *query, const char *feature)
{
    for (xmpp_stanza_t *child = query ? xmpp_stanza_get_children(query) : nullptr; child;
         child = xmpp_stanza_get_next(child)) {
        const char *name = xmpp_stanza_get_name(child);
        const char *var = xmpp_stanza_get_attribute(child, "var");
        if (name && var && std::strcmp(name, "feature") == 0 && std::strcmp(var, feature) == 0)
            return true;
    }
    return false;
}

// Reads a room's disco#info answer: the name from the identity element, the texts and the count
// from the data form, the kind from the feature list. A part that is absent leaves its field empty
// or 0 instead of failing.
GroupInfo infoOf(xmpp_ctx_t *ctx, const QString &groupId, const QByteArray &xml)
{
    const iq::Parsed parsed(ctx, xml);
    xmpp_stanza_t *query = parsed.find({"query"});
    GroupInfo info;
    info.groupId = groupId;
    xmpp_stanza_t *identity = query ? xmpp_stanza_get_child_by_name(query, "identity") : nullptr;
    const char *name = identity ? xmpp_stanza_get_attribute(identity, "name") : nullptr;
    info.groupName = name ? QString::fromUtf8(name) : QString();
    xmpp_stanza_t *form = query ? xmpp_stanza_get_child_by_name_and_ns(query, "x", kGroupDataNs) : nullptr;
    info.introduction = fieldValue(form, "muc#roominfo_description");
    info.notification = fieldValue(form, "muc#roominfo_subject");
    // Counts who is in the room at the moment, and is 0 when the field is missing or not a number.
    // getGroupInfo replaces it with the number of affiliated members where the room tells them.
    info.memberNum = fieldValue(form, "muc#roominfo_occupants").toUInt();
    const bool listed = hasFeature(query, "muc_public");
    const bool membersOnly = hasFeature(query, "muc_membersonly");
    // Reverses the settings written by create: unlisted is Private, listed and members-only is
    // Public, listed and open is ChatRoom. The kind is not stored anywhere else, so opening a
    // Public group through modifyGroupAddOpt makes it read as ChatRoom afterwards, while an
    // unlisted one stays Private.
    info.groupType = !listed ? QStringLiteral("Private") : membersOnly ? QStringLiteral("Public") : QStringLiteral("ChatRoom");
    return info;
}

// The members by affiliation, the owners first.
QList<GroupMember> membersOf(xmpp_ctx_t *ctx, const QByteArray &xml, int role)
{
    QList<GroupMember> members;
    const iq::Parsed parsed(ctx, xml);
    // The role comes from the caller, not from the answer: each answer lists the users of the one
    // affiliation that was asked for.
    for (const QString &user : iq::itemUsers(parsed.find({"query"})))
        members.append({user, role});
    return members;
}

// Runs count asks at once, then done with every answer, in order.
void gather(int count, const std::function<void(int index, Answered answered)> &ask,
            std::function<void(const QList<iq::Answer> &)> done)
{
    struct Tally {
        QList<iq::Answer> answers;
        int left = 0;
    };
    // Shared by the answer handlers, which outlive this call; the last one to go frees it.
    auto tally = std::make_shared<Tally>();
    // Sized up front so that answer i lands in slot i whatever order the answers arrive in.
    // Callers rely on this to match answers with their ids by index.
    tally->answers.resize(count);
    // Set in full before the first ask, so that an answer arriving at once cannot bring the count
    // to 0 while others are still to be sent.
    tally->left = count;
    // With nothing to ask, no answer would ever count down to 0, so done has to be called here.
    if (count == 0)
        return done({});
    // ask is used only inside this loop, which is why callers may let it capture their locals by
    // reference; what it hands to sendIq must capture by value.
    for (int i = 0; i < count; ++i) {
        ask(i, [tally, i, done](const iq::Answer &answer) {
            tally->answers[i] = answer;
            // Each ask must answer exactly once: a missing answer leaves done uncalled, and a
            // second one upsets the count. The counter has no lock, so the answers have to come on
            // one thread.
            if (--tally->left == 0)
                done(tally->answers);
        });
    }
}


// One change of a room's configuration, answered as done or refused.
void submitConfig(Session &session, const QString &groupId, const Fields &fields, const Succ &ok, const Fail &fail)
{
    // The room address is worked out now and captured as a string, so building the stanza does not
    // need the session.
    session.sendIq([room = roomOf(session, groupId), fields](xmpp_ctx_t *ctx) { return configSubmit(ctx, room, fields); },
                   [ok, fail](const iq::Answer &answer) { answerDone(answer, ok, fail); });
}

// The account's own list of groups in private storage: read, changed, written.
void changeList(const std::shared_ptr<Session> &session, std::function<void(QStringList &)> change,
                Answered done)
{
    // The handlers hold the session weakly, so a request still under way does not keep it alive
    // after a logout.
    const std::weak_ptr<Session> weak = session;
    session->sendIq(
        [](xmpp_ctx_t *ctx) {
            xmpp_stanza_t *query = iq::element(ctx, "query", kGroupPrivateNs);
            iq::adopt(query, iq::element(ctx, "groups", kGroupListNs));
            return iq::request(ctx, "get", {}, query);
        },
        [weak, change, done](const iq::Answer &answer) {
            const std::shared_ptr<Session> session = weak.lock();
            if (!session)
                return;
            // A failed read must stop here. Going on would write back a list made from nothing and
            // wipe the stored groups.
            if (!answer.ok())
                return done(answer);
            const iq::Parsed parsed(session->parseContext(), answer.xml);
            QStringList groups = iq::itemUsers(parsed.find({"query", "groups"}));
            if (!change)
                return done(answer);
            // The write below replaces the stored element as a whole, so the change is applied to
            // the list just read and not sent as a difference.
            change(groups);
            // Joining a group that is already listed appends it a second time; this keeps the
            // first entry, so a, b, a is stored as a, b.
            groups.removeDuplicates();
            session->sendIq(
                [groups, service = QStringLiteral("groups.") + session->domain()](xmpp_ctx_t *ctx) {
                    xmpp_stanza_t *query = iq::element(ctx, "query", kGroupPrivateNs);
                    xmpp_stanza_t *list = iq::element(ctx, "groups", kGroupListNs);
                    for (const QString &group : groups) {
                        xmpp_stanza_t *item = iq::element(ctx, "item");
                        // The entry is saved as an address on the groups host, while the change
                        // functions work with plain group ids.
                        xmpp_stanza_set_attribute(item, "jid", iq::bareJid(group, service).toUtf8().constData());
                        iq::adopt(list, item);
                    }
                    iq::adopt(query, list);
                    return iq::request(ctx, "set", {}, query);
                },
                done);
        });
}

// Asks the group's owners and admins to let us in; done once the room has
// passed the words on, or refused (a private group takes no application).
void apply(const std::shared_ptr<Session> &session, const QString &groupId, const QString &words, const Succ &ok,
           const Fail &fail)
{
    session->sendIq(
        [room = roomOf(*session, groupId), words](xmpp_ctx_t *ctx) {
            // The application is an element in the program's own namespace, sent to the room as a
            // request, so the room's answer to it decides between ok and fail.
            xmpp_stanza_t *apply = iq::element(ctx, "apply", wire::kElemsNs);
            iq::addText(ctx, apply, words);
            return iq::request(ctx, "set", room, apply);
        },
        [ok, fail](const iq::Answer &answer) {
            answerDone(answer, ok, fail);
        });
}

// Enters the room; done once the room has taken us (its presence of us),
// or refused.
void enter(const std::shared_ptr<Session> &session, const QString &room, const QString &message, Answered done)
{
    // Two handlers can end the entry, the presence watch and the query sent after it. The first to
    // do so sets this flag, and the other then leaves done alone.
    auto answered = std::make_shared<bool>(false);
    // The watch is set before the presence goes out, so the room's reply cannot slip past.
    // Returning false waits for the next stanza and true ends the watch. An error is taken as the
    // refusal straight away, without looking for the status code.
    session->watchPresence(room, [done, answered](const iq::Answer &answer) {
        if (*answered)
            return true;
        // Our own presence carries status 110; others' are not the answer.
        if (answer.ok() && !answer.xml.contains("code=\"110\""))
            return false;
        *answered = true;
        done(answer);
        return true;
    });
    session->sendStanza([room, nick = session->identifier(), message](xmpp_ctx_t *ctx) {
        xmpp_stanza_t *presence = xmpp_presence_new(ctx);
        // The nickname is the account's identifier. quitGroup leaves under the same one, and
        // silencing finds a member by it, so a different choice here would break both.
        xmpp_stanza_set_to(presence, (room + '/' + nick).toUtf8().constData());
        xmpp_stanza_t *x = iq::element(ctx, "x", kGroupMucNs);
        xmpp_stanza_t *history = iq::element(ctx, "history");
        // Asks the room to replay none of its earlier messages on entry.
        xmpp_stanza_set_attribute(history, "maxstanzas", "0");
        iq::adopt(x, history);
        iq::adopt(presence, x);
        // The words of a join request travel as the status text of the presence; create enters
        // without any.
        if (!message.isEmpty()) {
            xmpp_stanza_t *status = iq::element(ctx, "status");
            iq::addText(ctx, status, message);
            iq::adopt(presence, status);
        }
        return presence;
    });
    // Sent after the presence: a link down answers this, and the entry with it.
    session->sendIq([room](xmpp_ctx_t *ctx) { return iq::request(ctx, "get", room, iq::element(ctx, "query", kGroupInfoNs)); },
                    [done, answered](const iq::Answer &answer) {
                        // Any other answer, even an error, is ignored, because only the presence
                        // tells whether the room took us. An entry already settled is not reported
                        // twice.
                        if (answer.code != Disconnected || *answered)
                            return;
                        *answered = true;
                        done(answer);
                    });
}

} // namespace

// Reports NotLoggedIn itself, so on null a caller must simply return and not call fail again. The
// returned pointer keeps the session alive while the caller works with it.
std::shared_ptr<Session> Groups::session(const Fail &fail) const
{
    std::shared_ptr<Session> session = m_session.lock();
    if (!session)
        refuse(fail, NotLoggedIn);
    return session;
}

void Groups::getGroupList(InfoOk ok, Fail fail) const
{
    const std::shared_ptr<Session> session = this->session(fail);
    if (!session)
        return;
    const std::weak_ptr<Session> weak = session;
    // The answer may come after this handle is gone, so the callback uses a copy, which again
    // holds the session only weakly.
    const Groups self = *this;
    session->sendIq(
        [](xmpp_ctx_t *ctx) {
            xmpp_stanza_t *query = iq::element(ctx, "query", kGroupPrivateNs);
            iq::adopt(query, iq::element(ctx, "groups", kGroupListNs));
            return iq::request(ctx, "get", {}, query);
        },
        [weak, self, ok, fail](const iq::Answer &answer) {
            const std::shared_ptr<Session> session = weak.lock();
            if (!session)
                return;
            if (!answer.ok())
                return refuse(fail, answer.code, answer.text);
            const iq::Parsed parsed(session->parseContext(), answer.xml);
            const QStringList groups = iq::itemUsers(parsed.find({"query", "groups"}));
            // An account without groups is a success with an empty list. It has to end here,
            // because getGroupPublicInfo refuses an empty list as InvalidParameters.
            if (groups.isEmpty()) {
                if (ok)
                    ok({});
                return;
            }
            self.getGroupInfo(groups, ok, fail);
        });
}

void Groups::getGroupPublicInfo(const QStringList &groupIds, InfoOk ok, Fail fail) const
{
    const std::shared_ptr<Session> session = this->session(fail);
    if (!session)
        return;
    if (!validIds(groupIds))
        return refuse(fail, InvalidParameters);
    const std::weak_ptr<Session> weak = session;
    // Sends one query per group, all at once; the results come out in the order of groupIds.
    gather(
        int(groupIds.size()),
        [&](int i, Answered answered) {
            session->sendIq(
                [room = roomOf(*session, groupIds.at(i))](xmpp_ctx_t *ctx) {
                    return iq::request(ctx, "get", room, iq::element(ctx, "query", kGroupInfoNs));
                },
                answered);
        },
        [weak, groupIds, ok, fail](const QList<iq::Answer> &answers) {
            const std::shared_ptr<Session> session = weak.lock();
            if (!session)
                return;
            QList<GroupInfo> infos;
            for (int i = 0; i < answers.size(); ++i) {
                // All or nothing: the first refusal in the order of the ids ends the call. If the
                // second of three groups is refused, fail gets its code and the other two infos
                // are dropped.
                if (!answers.at(i).ok())
                    return refuse(fail, answers.at(i).code, answers.at(i).text);
                infos.append(infoOf(session->parseContext(), groupIds.at(i), answers.at(i).xml));
                // The form may carry no subject; the one the session gives for this room is used
                // then.
                if (infos.last().notification.isEmpty())
                    infos.last().notification = session->roomSubject(roomOf(*session, groupIds.at(i)));
            }
            if (ok)
                ok(infos);
        });
}

void Groups::getGroupInfo(const QStringList &groupIds, InfoOk ok, Fail fail) const
{
    // The public part, then owner and member count from the member lists.
    const Groups self = *this;
    getGroupPublicInfo(
        groupIds,
        [self, ok, fail](const QList<GroupInfo> &infos) {
            // The infos are copied into shared storage, and each member callback fills in its own
            // index. The counter starts at the number of groups, so with three groups the third
            // answer, in whatever order, delivers the result.
            auto result = std::make_shared<QList<GroupInfo>>(infos);
            auto left = std::make_shared<int>(int(infos.size()));
            for (int i = 0; i < infos.size(); ++i) {
                self.getGroupMembers(
                    infos.at(i).groupId,
                    [result, left, i, ok](const QList<GroupMember> &members) {
                        GroupInfo &info = (*result)[i];
                        // Takes the place of the occupant count: this one includes members who are
                        // not in the room right now.
                        info.memberNum = quint32(members.size());
                        for (const GroupMember &member : members) {
                            // A group can have several owners; the first one in the list is shown.
                            if (member.role == RoleOwner && info.owner.isEmpty())
                                info.owner = member.member;
                        }
                        if (--*left == 0 && ok)
                            ok(*result);
                    },
                    // Members are not told who else belongs: what the room shows stays.
                    [result, left, ok](int, const QString &) {
                        // A refused member list counts down like a good one. Without this, one
                        // closed group would hold back the result for all of them.
                        if (--*left == 0 && ok)
                            ok(*result);
                    });
            }
        },
        fail);
}

void Groups::getGroupMembers(const QString &groupId, MembersOk ok, Fail fail) const
{
    const std::shared_ptr<Session> session = this->session(fail);
    if (!session)
        return;
    if (!validId(groupId))
        return refuse(fail, InvalidParameters);
    // Each row pairs the name to ask for with the role to record. The rows also set the order of
    // the result: owners, then admins, then members.
    const std::pair<const char *, int> affiliations[] = {
        {"owner", RoleOwner}, {"admin", RoleAdmin}, {"member", RoleMember}};
    const std::weak_ptr<Session> weak = session;
    const QString room = roomOf(*session, groupId);
    // Three separate queries, since each one asks for a single affiliation. The count must match
    // the rows above, because answer i is read with row i.
    gather(
        3,
        [&](int i, Answered answered) {
            session->sendIq(
                [room, affiliation = affiliations[i].first](xmpp_ctx_t *ctx) {
                    return adminItems(ctx, room, "get", {QString()}, "affiliation", affiliation);
                },
                answered);
        },
        [weak, affiliations, ok, fail](const QList<iq::Answer> &answers) {
            const std::shared_ptr<Session> session = weak.lock();
            if (!session)
                return;
            QList<GroupMember> members;
            for (int i = 0; i < answers.size(); ++i) {
                // A partial list is never handed out: one refused affiliation fails the whole
                // call.
                if (!answers.at(i).ok())
                    return refuse(fail, answers.at(i).code, answers.at(i).text);
                members += membersOf(session->parseContext(), answers.at(i).xml, affiliations[i].second);
            }
            if (ok)
                ok(members);
        });
}

void Groups::joinGroup(const QString &groupId, const QString &message, Succ ok, Fail fail) const
{
    const std::shared_ptr<Session> session = this->session(fail);
    if (!session)
        return;
    if (!validId(groupId))
        return refuse(fail, InvalidParameters);
    const std::weak_ptr<Session> weak = session;
    // Entry ends in one of three ways: taken, and the group is added to the list; turned away for
    // want of membership, and an application is sent; or refused. After an application, ok means
    // only that the room accepted the words. The group is not listed then.
    enter(session, roomOf(*session, groupId), message, [weak, groupId, message, ok, fail](const iq::Answer &answer) {
        const std::shared_ptr<Session> session = weak.lock();
        if (!session)
            return;
        // A public group takes members by invitation only: the words go to
        // its owners and admins as an application.
        if (answer.code == Forbidden && answer.text.endsWith(QLatin1String("registration-required")))
            return apply(session, groupId, message, ok, fail);
        if (!answer.ok())
            return refuse(fail, answer.code, answer.text);
        // The room has already let us in here, so a failure from this step concerns only the saved
        // list.
        changeList(session, [groupId](QStringList &groups) { groups.append(groupId); },
                   [ok, fail](const iq::Answer &listed) { answerDone(listed, ok, fail); });
    });
}

void Groups::quitGroup(const QString &groupId, Succ ok, Fail fail) const
{
    const std::shared_ptr<Session> session = this->session(fail);
    if (!session)
        return;
    if (!validId(groupId))
        return refuse(fail, InvalidParameters);
    // The departure is not waited for; ok and fail report only how the change of the list went.
    session->sendStanza([room = roomOf(*session, groupId), nick = session->identifier()](xmpp_ctx_t *ctx) {
        xmpp_stanza_t *presence = xmpp_presence_new(ctx);
        xmpp_stanza_set_type(presence, "unavailable");
        xmpp_stanza_set_to(presence, (room + '/' + nick).toUtf8().constData());
        return presence;
    });
    changeList(session, [groupId](QStringList &groups) { groups.removeAll(groupId); },
               [ok, fail](const iq::Answer &answer) { answerDone(answer, ok, fail); });
}

void Groups::createPrivateGroup(const QStringList &members, const QString &name, CreatedOk ok, Fail fail) const
{
    create(Kind::Private, members, name, std::move(ok), std::move(fail));
}

void Groups::createPublicGroup(const QStringList &members, const QString &name, CreatedOk ok, Fail fail) const
{
    create(Kind::Public, members, name, std::move(ok), std::move(fail));
}

void Groups::createChatRoomGroup(const QStringList &members, const QString &name, CreatedOk ok, Fail fail) const
{
    create(Kind::ChatRoom, members, name, std::move(ok), std::move(fail));
}

// A new room under a fresh id: entered (which makes it, ours), configured
// for its kind, the members invited, and listed as ours.
void Groups::create(Kind kind, const QStringList &members, const QString &name, CreatedOk ok, Fail fail) const
{
    const std::shared_ptr<Session> session = this->session(fail);
    if (!session)
        return;
    // A group may start without members, so an empty list passes, but a single bad id stops the
    // call before a room is made.
    if (name.isEmpty() || (!members.isEmpty() && !validIds(members)))
        return refuse(fail, InvalidParameters);
    // Gives "g" and 32 hex digits without braces or dashes, 33 characters that validId accepts.
    // The id must be new, since entering a room that exists would join it and not create one.
    const QString groupId = QStringLiteral("g") + QUuid::createUuid().toString(QUuid::Id128);
    const QString room = roomOf(*session, groupId);
    // The kind decides two fields, listed and members-only: Private sends 0 and 1, Public 1 and 1,
    // ChatRoom 1 and 0. infoOf reads the kind back from the same pair. The persistent flag keeps
    // the room when its last occupant leaves.
    const Fields fields = {
        {"muc#roomconfig_roomname", name},
        {"muc#roomconfig_persistentroom", "1"},
        {"muc#roomconfig_publicroom", kind == Kind::Private ? "0" : "1"},
        {"muc#roomconfig_membersonly", kind == Kind::ChatRoom ? "0" : "1"},
        {"muc#roomconfig_whois", "anyone"},
    };
    const std::weak_ptr<Session> weak = session;
    const Groups self = *this;
    enter(session, room, {}, [weak, self, room, fields, groupId, members, ok, fail](const iq::Answer &entered) {
        const std::shared_ptr<Session> session = weak.lock();
        if (!session)
            return;
        if (!entered.ok())
            return refuse(fail, entered.code, entered.text);
        // A new room stays closed to others until its owner submits the configuration, so this has
        // to succeed before anyone is invited.
        session->sendIq([room, fields](xmpp_ctx_t *ctx) { return configSubmit(ctx, room, fields); },
                        [weak, self, groupId, members, ok, fail](const iq::Answer &configured) {
                            const std::shared_ptr<Session> session = weak.lock();
                            if (!session)
                                return;
                            if (!configured.ok())
                                return refuse(fail, configured.code, configured.text);
                            // The last step for a group with or without invited members. The
                            // caller learns the new id only once the group is in the saved list.
                            auto listed = [weak, groupId, ok, fail] {
                                const std::shared_ptr<Session> session = weak.lock();
                                if (!session)
                                    return;
                                changeList(session, [groupId](QStringList &groups) { groups.append(groupId); },
                                           [groupId, ok, fail](const iq::Answer &answer) {
                                               if (!answer.ok())
                                                   return refuse(fail, answer.code, answer.text);
                                               if (ok)
                                                   ok(groupId);
                                           });
                            };
                            // inviteGroupMember refuses an empty list, which would turn a group
                            // without members into a failure.
                            if (members.isEmpty())
                                return listed();
                            // The results per member are dropped: if one of three is refused, the
                            // group is still listed and its id still reported.
                            self.inviteGroupMember(groupId, members,
                                                   [listed](const QList<MemberResult> &) { listed(); }, fail);
                        });
    });
}

void Groups::inviteGroupMember(const QString &groupId, const QStringList &members, ResultsOk ok, Fail fail) const
{
    const std::shared_ptr<Session> session = this->session(fail);
    if (!session)
        return;
    if (!validId(groupId) || !validIds(members))
        return refuse(fail, InvalidParameters);
    const QString room = roomOf(*session, groupId);
    const std::weak_ptr<Session> weak = session;
    // Works in two steps per user: the room first makes the user a member, then passes on an
    // invitation. A members-only room would turn away someone invited without the first step.
    gather(
        int(members.size()),
        [&](int i, Answered answered) {
            session->sendIq(
                [room, jid = iq::bareJid(members.at(i), session->domain())](xmpp_ctx_t *ctx) {
                    return adminItems(ctx, room, "set", {jid}, "affiliation", "member");
                },
                answered);
        },
        [weak, room, members, ok](const QList<iq::Answer> &answers) {
            const std::shared_ptr<Session> session = weak.lock();
            if (!session)
                return;
            QList<MemberResult> results;
            for (int i = 0; i < answers.size(); ++i) {
                // 1 means done and 0 refused, the reverse of FriendResult, where 0 is success.
                // Refusals are reported here for each member and do not reach fail.
                results.append({members.at(i), answers.at(i).ok() ? 1 : 0});
                if (!answers.at(i).ok())
                    continue;
                // The member hears of it from the room.
                session->sendStanza([room, jid = iq::bareJid(members.at(i), session->domain())](xmpp_ctx_t *ctx) {
                    // Addressed to the room and not to the member; the invite element names whom
                    // the room should pass it to.
                    xmpp_stanza_t *message = xmpp_message_new(ctx, nullptr, room.toUtf8().constData(), nullptr);
                    xmpp_stanza_t *x = iq::element(ctx, "x", kGroupUserNs);
                    xmpp_stanza_t *invite = iq::element(ctx, "invite");
                    xmpp_stanza_set_attribute(invite, "to", jid.toUtf8().constData());
                    iq::adopt(x, invite);
                    iq::adopt(message, x);
                    return message;
                });
            }
            if (ok)
                ok(results);
        });
}

void Groups::deleteGroupMember(const QString &groupId, const QStringList &members, ResultsOk ok, Fail fail) const
{
    const std::shared_ptr<Session> session = this->session(fail);
    if (!session)
        return;
    if (!validId(groupId) || !validIds(members))
        return refuse(fail, InvalidParameters);
    const QString room = roomOf(*session, groupId);
    // Takes the affiliation away from each member in a request of its own, so one refusal does not
    // stop the rest. The outcome is told per member with 1 or 0, as for invitations.
    gather(
        int(members.size()),
        [&](int i, Answered answered) {
            session->sendIq(
                [room, jid = iq::bareJid(members.at(i), session->domain())](xmpp_ctx_t *ctx) {
                    return adminItems(ctx, room, "set", {jid}, "affiliation", "none");
                },
                answered);
        },
        [members, ok](const QList<iq::Answer> &answers) {
            QList<MemberResult> results;
            for (int i = 0; i < answers.size(); ++i)
                results.append({members.at(i), answers.at(i).ok() ? 1 : 0});
            if (ok)
                ok(results);
        });
}

void Groups::deleteGroup(const QString &groupId, Succ ok, Fail fail) const
{
    const std::shared_ptr<Session> session = this->session(fail);
    if (!session)
        return;
    if (!validId(groupId))
        return refuse(fail, InvalidParameters);
    const std::weak_ptr<Session> weak = session;
    // The list is changed only after the room is destroyed, so an account that may not destroy it
    // keeps the group listed.
    session->sendIq(
        [room = roomOf(*session, groupId)](xmpp_ctx_t *ctx) {
            xmpp_stanza_t *query = iq::element(ctx, "query", kGroupOwnerNs);
            iq::adopt(query, iq::element(ctx, "destroy"));
            return iq::request(ctx, "set", room, query);
        },
        [weak, groupId, ok, fail](const iq::Answer &answer) {
            const std::shared_ptr<Session> session = weak.lock();
            if (!session)
                return;
            if (!answer.ok())
                return refuse(fail, answer.code, answer.text);
            changeList(session, [groupId](QStringList &groups) { groups.removeAll(groupId); },
                       [ok, fail](const iq::Answer &listed) { answerDone(listed, ok, fail); });
        });
}

void Groups::modifyGroupName(const QString &groupId, const QString &name, Succ ok, Fail fail) const
{
    const std::shared_ptr<Session> session = this->session(fail);
    if (!session)
        return;
    // A name must not be empty, whereas the introduction and the notice accept empty text.
    if (!validId(groupId) || name.isEmpty())
        return refuse(fail, InvalidParameters);
    submitConfig(*session, groupId, {{"muc#roomconfig_roomname", name}}, ok, fail);
}

void Groups::modifyGroupIntroduction(const QString &groupId, const QString &text, Succ ok, Fail fail) const
{
    const std::shared_ptr<Session> session = this->session(fail);
    if (!session)
        return;
    if (!validId(groupId))
        return refuse(fail, InvalidParameters);
    submitConfig(*session, groupId, {{"muc#roomconfig_roomdesc", text}}, ok, fail);
}

// The notice is the room's subject: taken once the room sends it back to
// its occupants (us among them), refused by an error message.
void Groups::modifyGroupNotification(const QString &groupId, const QString &text, Succ ok, Fail fail) const
{
    const std::shared_ptr<Session> session = this->session(fail);
    if (!session)
        return;
    if (!validId(groupId))
        return refuse(fail, InvalidParameters);
    const QString room = roomOf(*session, groupId);
    const std::weak_ptr<Session> weak = session;
    // Set before the message is sent, so its echo cannot be missed. The watch also sees other
    // traffic of the room, and false lets that pass while it goes on waiting.
    session->watchPresence(room, [weak, text, ok, fail](const iq::Answer &answer) {
        const std::shared_ptr<Session> session = weak.lock();
        if (!session)
            return true;
        const iq::Parsed parsed(session->parseContext(), answer.xml);
        xmpp_stanza_t *root = parsed.root();
        const char *name = root ? xmpp_stanza_get_name(root) : nullptr;
        if (!name || std::strcmp(name, "message") != 0)
            return false;
        xmpp_stanza_t *subject = xmpp_stanza_get_child_by_name(root, "subject");
        // Must come before the comparison below: an error can carry our own subject back with the
        // same text, and would otherwise be taken for success. Errors without a subject belong to
        // something else and are passed over.
        if (!answer.ok() && subject) {
            refuse(fail, answer.code, answer.text);
            return true;
        }
        // Tells our change from another occupant's by the text: while we wait for "Tea at five", a
        // subject "Lunch" is ignored.
        if (!subject || wire::text(subject) != text)
            return false;
        if (ok)
            ok();
        return true;
    });
    session->sendStanza([room, text](xmpp_ctx_t *ctx) {
        // A subject change has to be a groupchat message with a subject and no body; with a body
        // it would count as an ordinary message.
        xmpp_stanza_t *message = xmpp_message_new(ctx, "groupchat", room.toUtf8().constData(), nullptr);
        xmpp_stanza_t *subject = iq::element(ctx, "subject");
        iq::addText(ctx, subject, text);
        iq::adopt(message, subject);
        return message;
    });
}

void Groups::modifyGroupMemberInfoSetRole(const QString &groupId, const QString &user, int role, Succ ok,
                                          Fail fail) const
{
    const std::shared_ptr<Session> session = this->session(fail);
    if (!session)
        return;
    // An unknown role gives null, which the check below turns into InvalidParameters. The names
    // are literals, so the callback can keep the bare pointer.
    const char *affiliation = role == RoleOwner ? "owner" : role == RoleAdmin ? "admin" : role == RoleMember ? "member" : nullptr;
    if (!validId(groupId) || !validId(user) || !affiliation)
        return refuse(fail, InvalidParameters);
    session->sendIq(
        [room = roomOf(*session, groupId), jid = iq::bareJid(user, session->domain()), affiliation](xmpp_ctx_t *ctx) {
            return adminItems(ctx, room, "set", {jid}, "affiliation", affiliation);
        },
        [ok, fail](const iq::Answer &answer) { answerDone(answer, ok, fail); });
}

// Silence takes the member's voice in the room (the room has no timed
// silence: the voice comes back only with 0 seconds); stime 0 gives it back.
void Groups::modifyGroupMemberInfoSetSilence(const QString &groupId, const QString &user, quint32 stime, Succ ok,
                                             Fail fail) const
{
    const std::shared_ptr<Session> session = this->session(fail);
    if (!session)
        return;
    if (!validId(groupId) || !validId(user))
        return refuse(fail, InvalidParameters);
    session->sendIq(
        [room = roomOf(*session, groupId), user, stime](xmpp_ctx_t *ctx) {
            xmpp_stanza_t *query = iq::element(ctx, "query", kGroupAdminNs);
            xmpp_stanza_t *item = iq::element(ctx, "item");
            // A role belongs to an occupant and is addressed by nickname, not by account address,
            // so adminItems does not fit here. It works because enter uses the identifier as the
            // nickname.
            xmpp_stanza_set_attribute(item, "nick", user.toUtf8().constData());
            // Only zero or not zero counts: 60 and 3600 seconds both send "visitor", and 0 sends
            // "participant".
            xmpp_stanza_set_attribute(item, "role", stime > 0 ? "visitor" : "participant");
            iq::adopt(query, item);
            return iq::request(ctx, "set", room, query);
        },
        [ok, fail](const iq::Answer &answer) { answerDone(answer, ok, fail); });
}

// Who may come in: anybody (2) opens the room, otherwise only members.
void Groups::modifyGroupAddOpt(const QString &groupId, int opt, Succ ok, Fail fail) const
{
    const std::shared_ptr<Session> session = this->session(fail);
    if (!session)
        return;
    if (!validId(groupId) || opt < 0 || opt > 2)
        return refuse(fail, InvalidParameters);
    // Options 0 and 1 both send "1" and leave the room members-only; the difference between them
    // is not kept.
    submitConfig(*session, groupId, {{"muc#roomconfig_membersonly", opt == 2 ? "0" : "1"}}, ok, fail);
}

// How this account takes the group's messages: kept on this device.
void Groups::modifyReciveMessageOpt(const QString &groupId, int opt, Succ ok, Fail fail) const
{
    const std::shared_ptr<Session> session = this->session(fail);
    if (!session)
        return;
    if (!validId(groupId) || opt < 0)
        return refuse(fail, InvalidParameters);
    // Saved under a key per group, such as group_receive_option:g1. Nothing is sent, so ok or fail
    // runs before this call returns.
    if (!session->store().setMeta(QStringLiteral("group_receive_option:") + groupId, QString::number(opt)))
        return refuse(fail, StoreFailed);
    if (ok)
        ok();
}

int Groups::getReciveMessageOpt(const QString &groupId) const
{
    const std::shared_ptr<Session> session = m_session.lock();
    // Returns 0 after a logout and for a value that is empty or not a number, so a caller cannot
    // tell these from a stored 0.
    return session ? session->store().meta(QStringLiteral("group_receive_option:") + groupId).toInt() : 0;
}

} // namespace im
