/*
 * Carries out the account's profile, friend, recommendation and blacklist operations as iq
 * exchanges with the server, while pending friend requests are listed from the session's store.
 * The methods start alike: take the session or refuse, then check the arguments before anything is
 * sent. Those that ask the server give sendIq one lambda that builds the request and one that
 * handles the answer. Answer lambdas that need the session again hold it weakly, so a waiting
 * request does not keep a logged-out session alive.
 */
#include "im/Friendship.h"

#include "im/ErrorCode.h"
#include "im/Iq.h"
#include "im/Session.h"
#include "im/Wire.h"

#include <QRegularExpression>

namespace im {
namespace {

constexpr const char *kFriendPubsubNs = "http://jabber.org/protocol/pubsub";
constexpr const char *kFriendNickNs = "http://jabber.org/protocol/nick";
constexpr const char *kFriendPrivateNs = "jabber:iq:private";
// Private storage files data under the element's name and namespace together. Changing either of
// these strings, or the element names used with them, would hide what accounts have already
// stored.
constexpr const char *kFriendProfileNs = "urn:kx:im:profile";
constexpr const char *kFriendRecommendNs = "urn:kx:im:recommend";
constexpr const char *kFriendRosterNs = "jabber:iq:roster";
constexpr const char *kFriendBlockingNs = "urn:xmpp:blocking";

using AnswerFn = std::function<void(const iq::Answer &)>;

using iq::answerDone;
using iq::refuse;

// An identifier names an account of our domain and nothing else: no
// domain, resource or blank of its own.
bool validUsers(const QStringList &users)
{
    static const QRegularExpression kIdentifier(QStringLiteral("^[^@/\\s]{1,256}$"));
    // An empty list is refused, and not only as useless: in the blocking protocol an unblock
    // without items lifts every block of the account.
    if (users.isEmpty())
        return false;
    // One bad name refuses the whole list, so no operation is carried out for half of its users.
    // alice passes; alice@host and alice/phone do not.
    for (const QString &user : users) {
        if (!kIdentifier.match(user).hasMatch())
            return false;
    }
    return true;
}

QList<FriendResult> resultsOf(const QStringList &users, int code)
{
    QList<FriendResult> results;
    for (const QString &user : users)
        results.append({user, code});
    return results;
}

// <query xmlns="jabber:iq:private"> around one element of ours.
xmpp_stanza_t *privateQuery(xmpp_ctx_t *ctx, const char *name, const char *ns)
{
    xmpp_stanza_t *query = iq::element(ctx, "query", kFriendPrivateNs);
    iq::adopt(query, iq::element(ctx, name, ns));
    return query;
}

// Builds the list element shared by block, unblock and the stored recommendations. Its items carry
// addresses, so the plain identifiers are joined with the domain here.
xmpp_stanza_t *userItems(xmpp_ctx_t *ctx, const char *name, const char *ns, const QStringList &users,
                         const QString &domain)
{
    xmpp_stanza_t *list = iq::element(ctx, name, ns);
    for (const QString &user : users) {
        xmpp_stanza_t *item = iq::element(ctx, "item");
        xmpp_stanza_set_attribute(item, "jid", iq::bareJid(user, domain).toUtf8().constData());
        iq::adopt(list, item);
    }
    return list;
}

// For requests that name all users in a single iq: the server accepts or refuses them together, so
// success gives every user Ok and a refusal goes to fail without a list of results.
void answerResults(const iq::Answer &answer, const QStringList &users, const Friendship::ResultsOk &ok,
                   const Fail &fail)
{
    if (!answer.ok())
        return refuse(fail, answer.code, answer.text);
    if (ok)
        ok(resultsOf(users, Ok));
}

} // namespace

// A null return means fail has already been told, so callers just return; calling fail again would
// answer the operation twice.
std::shared_ptr<Session> Friendship::session(const Fail &fail) const
{
    std::shared_ptr<Session> session = m_session.lock();
    if (!session)
        refuse(fail, NotLoggedIn);
    return session;
}

// The profile lives in two places, so two requests run one after the other: the second is sent
// from the answer to the first, and ok is called once, when both are in. A failure of either goes
// to fail and no partial profile is handed out.
void Friendship::getSelfProfile(ProfileOk ok, Fail fail) const
{
    const std::shared_ptr<Session> session = this->session(fail);
    if (!session)
        return;
    const std::weak_ptr<Session> weak = session;
    session->sendIq(
        [](xmpp_ctx_t *ctx) {
            xmpp_stanza_t *pubsub = iq::element(ctx, "pubsub", kFriendPubsubNs);
            xmpp_stanza_t *items = iq::element(ctx, "items");
            xmpp_stanza_set_attribute(items, "node", kFriendNickNs);
            iq::adopt(pubsub, items);
            return iq::request(ctx, "get", {}, pubsub);
        },
        [weak, ok, fail](const iq::Answer &nickAnswer) {
            const std::shared_ptr<Session> session = weak.lock();
            if (!session)
                return;
            // No nickname published yet is an empty one.
            if (!nickAnswer.ok() && nickAnswer.code != NotFound)
                return refuse(fail, nickAnswer.code, nickAnswer.text);
            SelfProfile profile;
            const iq::Parsed nick(session->parseContext(), nickAnswer.xml);
            // The path starts below the iq itself and names one element for each level.
            profile.nickname = wire::text(nick.find({"pubsub", "items", "item", "nick"}));
            session->sendIq(
                [](xmpp_ctx_t *ctx) {
                    return iq::request(ctx, "get", {}, privateQuery(ctx, "profile", kFriendProfileNs));
                },
                [weak, profile, ok, fail](const iq::Answer &answer) mutable {
                    const std::shared_ptr<Session> session = weak.lock();
                    if (!session)
                        return;
                    if (!answer.ok())
                        return refuse(fail, answer.code, answer.text);
                    const iq::Parsed stored(session->parseContext(), answer.xml);
                    // profile is the lambda's own copy, already holding the nickname from the
                    // first answer; filling it in here is why the lambda is mutable. A text that
                    // is not a number gives 0.
                    profile.allowType = wire::text(stored.find({"query", "profile", "allowType"})).toInt();
                    if (ok)
                        ok(profile);
                });
        });
}

void Friendship::setNickName(const QString &nickname, Succ ok, Fail fail) const
{
    const std::shared_ptr<Session> session = this->session(fail);
    if (!session)
        return;
    session->sendIq(
        [nickname](xmpp_ctx_t *ctx) {
            xmpp_stanza_t *pubsub = iq::element(ctx, "pubsub", kFriendPubsubNs);
            xmpp_stanza_t *publish = iq::element(ctx, "publish");
            xmpp_stanza_set_attribute(publish, "node", kFriendNickNs);
            xmpp_stanza_t *item = iq::element(ctx, "item");
            // The fixed item id makes each new nickname replace the one before it in the node,
            // instead of adding another item.
            xmpp_stanza_set_attribute(item, "id", "current");
            xmpp_stanza_t *nick = iq::element(ctx, "nick", kFriendNickNs);
            iq::addText(ctx, nick, nickname);
            iq::adopt(item, nick);
            iq::adopt(publish, item);
            iq::adopt(pubsub, publish);
            return iq::request(ctx, "set", {}, pubsub);
        },
        [ok, fail](const iq::Answer &answer) { answerDone(answer, ok, fail); });
}

void Friendship::setAllowType(int allowType, Succ ok, Fail fail) const
{
    const std::shared_ptr<Session> session = this->session(fail);
    if (!session)
        return;
    // Checked after the session, so a call without a login reports NotLoggedIn even when its value
    // is bad too.
    if (allowType < 0)
        return refuse(fail, InvalidParameters);
    session->sendIq(
        [allowType](xmpp_ctx_t *ctx) {
            xmpp_stanza_t *query = iq::element(ctx, "query", kFriendPrivateNs);
            // The server keeps an element with children only: the value is one.
            xmpp_stanza_t *profile = iq::element(ctx, "profile", kFriendProfileNs);
            // getSelfProfile reads the value back by the path query, profile, allowType; the two
            // must change together.
            xmpp_stanza_t *allow = iq::element(ctx, "allowType");
            iq::addText(ctx, allow, QString::number(allowType));
            iq::adopt(profile, allow);
            iq::adopt(query, profile);
            return iq::request(ctx, "set", {}, query);
        },
        [ok, fail](const iq::Answer &answer) { answerDone(answer, ok, fail); });
}

// Answers from the store alone, before the call returns; no request goes to the server.
void Friendship::getPendencyList(int kind, PendencyOk ok, Fail fail) const
{
    const std::shared_ptr<Session> session = this->session(fail);
    if (!session)
        return;
    if (kind != ComeIn && kind != SendOut)
        return refuse(fail, InvalidParameters);
    QList<Pendency> list;
    for (const Store::PendencyRow &row : session->store().pendencies(kind))
        list.append({row.user, row.timestamp});
    if (ok)
        ok(list);
}

// Answers before it returns. A presence has no reply of its own, so Ok means that the stored
// request was removed and the presence handed to the session, not that the server has confirmed
// it.
void Friendship::deletePendency(int kind, const QStringList &users, ResultsOk ok, Fail fail) const
{
    const std::shared_ptr<Session> session = this->session(fail);
    if (!session)
        return;
    if ((kind != ComeIn && kind != SendOut) || !validUsers(users))
        return refuse(fail, InvalidParameters);
    QList<FriendResult> results;
    for (const QString &user : users) {
        // The row is removed first, and only a user who had one gets a presence: unsubscribed or
        // unsubscribe sent to an established friend would cut that subscription. A user listed
        // twice gets Ok, then NotFound.
        if (!session->store().removePendency(kind, user)) {
            results.append({user, NotFound});
            continue;
        }
        // A request to us is refused; one of ours is withdrawn.
        session->sendPresence(user, kind == ComeIn ? "unsubscribed" : "unsubscribe");
        results.append({user, Ok});
    }
    if (ok)
        ok(results);
}

void Friendship::getRecommendList(UsersOk ok, Fail fail) const
{
    const std::shared_ptr<Session> session = this->session(fail);
    if (!session)
        return;
    const std::weak_ptr<Session> weak = session;
    session->sendIq(
        [](xmpp_ctx_t *ctx) {
            return iq::request(ctx, "get", {}, privateQuery(ctx, "recommend", kFriendRecommendNs));
        },
        [weak, ok, fail](const iq::Answer &answer) {
            const std::shared_ptr<Session> session = weak.lock();
            if (!session)
                return;
            if (!answer.ok())
                return refuse(fail, answer.code, answer.text);
            const iq::Parsed stored(session->parseContext(), answer.xml);
            if (ok)
                ok(iq::itemUsers(stored.find({"query", "recommend"})));
        });
}

// Private storage is written as a whole element, with no way to remove one item. So the list is
// read, the users are taken out of it, and what remains is stored in its place.
void Friendship::deleteRecommend(const QStringList &users, ResultsOk ok, Fail fail) const
{
    const std::shared_ptr<Session> session = this->session(fail);
    if (!session)
        return;
    if (!validUsers(users))
        return refuse(fail, InvalidParameters);
    const std::weak_ptr<Session> weak = session;
    // The same fail goes to the read, so if the list cannot be fetched the operation ends there
    // and nothing is written.
    getRecommendList(
        [weak, users, ok, fail](const QStringList &listed) {
            const std::shared_ptr<Session> session = weak.lock();
            if (!session)
                return;
            QStringList kept = listed;
            QList<FriendResult> results;
            // removeAll returns how many entries it took out, which tells whether the user was
            // listed. With a, b, c stored and b, x to delete, kept becomes a, c and the results
            // are Ok for b and NotFound for x.
            for (const QString &user : users)
                results.append({user, kept.removeAll(user) > 0 ? int(Ok) : int(NotFound)});
            // The results are already known but wait for this answer, because the removals hold
            // only once the shorter list is stored.
            session->sendIq(
                [kept, domain = session->domain()](xmpp_ctx_t *ctx) {
                    xmpp_stanza_t *query = iq::element(ctx, "query", kFriendPrivateNs);
                    iq::adopt(query, userItems(ctx, "recommend", kFriendRecommendNs, kept, domain));
                    return iq::request(ctx, "set", {}, query);
                },
                [results, ok, fail](const iq::Answer &answer) {
                    if (!answer.ok())
                        return refuse(fail, answer.code, answer.text);
                    if (ok)
                        ok(results);
                });
        },
        fail);
}

void Friendship::delFriend(const QStringList &users, ResultsOk ok, Fail fail) const
{
    const std::shared_ptr<Session> session = this->session(fail);
    if (!session)
        return;
    if (!validUsers(users))
        return refuse(fail, InvalidParameters);
    // One roster removal per user; the answer once every one has its result.
    struct Tally {
        QList<FriendResult> results;
        qsizetype left = 0;
    };
    // Shared by the answer lambdas of all users, as this function has returned long before the
    // last of them runs.
    auto tally = std::make_shared<Tally>();
    tally->results = resultsOf(users, Ok);
    // Set to the full number before the first request goes out, so an answer cannot bring it to
    // zero while others are still to be sent.
    tally->left = users.size();
    for (qsizetype i = 0; i < users.size(); ++i) {
        // Drops our own request to the user whatever the server answers later; a request from the
        // user to us is left in the store.
        session->store().removePendency(SendOut, users.at(i));
        session->sendIq(
            [user = users.at(i), domain = session->domain()](xmpp_ctx_t *ctx) {
                xmpp_stanza_t *query = iq::element(ctx, "query", kFriendRosterNs);
                xmpp_stanza_t *item = iq::element(ctx, "item");
                xmpp_stanza_set_attribute(item, "jid", iq::bareJid(user, domain).toUtf8().constData());
                // Removing the roster entry also ends the presence subscriptions in both
                // directions, so no separate unsubscribe is sent.
                xmpp_stanza_set_attribute(item, "subscription", "remove");
                iq::adopt(query, item);
                return iq::request(ctx, "set", {}, query);
            },
            [tally, i, ok](const iq::Answer &answer) {
                // Index i keeps the results in the order of users, whatever order the answers come
                // in. A refusal only marks its own user: once requests are out, the outcome goes
                // to ok and not to fail.
                tally->results[i].code = answer.code;
                // With three users left goes 3, 2, 1, 0, and the answer that reaches 0 calls ok.
                // The count comes before the test of ok, and needs no lock because answers arrive
                // on the main thread.
                if (--tally->left == 0 && ok)
                    ok(tally->results);
            });
    }
}

void Friendship::addBlackList(const QStringList &users, ResultsOk ok, Fail fail) const
{
    const std::shared_ptr<Session> session = this->session(fail);
    if (!session)
        return;
    if (!validUsers(users))
        return refuse(fail, InvalidParameters);
    // All users go in one block element, so a single answer settles the list.
    session->sendIq(
        [users, domain = session->domain()](xmpp_ctx_t *ctx) {
            return iq::request(ctx, "set", {}, userItems(ctx, "block", kFriendBlockingNs, users, domain));
        },
        [users, ok, fail](const iq::Answer &answer) { answerResults(answer, users, ok, fail); });
}

void Friendship::delBlackList(const QStringList &users, ResultsOk ok, Fail fail) const
{
    const std::shared_ptr<Session> session = this->session(fail);
    if (!session)
        return;
    // This check also keeps an empty list from being sent, which the server would take as unblock
    // everyone.
    if (!validUsers(users))
        return refuse(fail, InvalidParameters);
    session->sendIq(
        [users, domain = session->domain()](xmpp_ctx_t *ctx) {
            return iq::request(ctx, "set", {}, userItems(ctx, "unblock", kFriendBlockingNs, users, domain));
        },
        [users, ok, fail](const iq::Answer &answer) { answerResults(answer, users, ok, fail); });
}

void Friendship::getBlackList(UsersOk ok, Fail fail) const
{
    const std::shared_ptr<Session> session = this->session(fail);
    if (!session)
        return;
    const std::weak_ptr<Session> weak = session;
    session->sendIq(
        [](xmpp_ctx_t *ctx) { return iq::request(ctx, "get", {}, iq::element(ctx, "blocklist", kFriendBlockingNs)); },
        [weak, ok, fail](const iq::Answer &answer) {
            const std::shared_ptr<Session> session = weak.lock();
            if (!session)
                return;
            if (!answer.ok())
                return refuse(fail, answer.code, answer.text);
            // The answer is parsed into a tree in the session's context, which is why the session
            // must still exist here and is locked above.
            const iq::Parsed list(session->parseContext(), answer.xml);
            if (ok)
                ok(iq::itemUsers(list.find({"blocklist"})));
        });
}

} // namespace im
