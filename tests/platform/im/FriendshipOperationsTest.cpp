/*
 * Drives the friendship calls of real clients against the test server: profile, friend requests,
 * deletion, block list and recommendations, then the ways those calls are refused. A call's two
 * callbacks go through await, which turns them into one answer with a code, a text and a value.
 * What the other side learns is read from its friend notices, strings of a kind and a user, which
 * arrive later and have to be waited for. The last two tests cover a login that has ended and a
 * link that is down, where the calls must still answer with an error.
 */
#include "ImFixture.h"

#include "im/ErrorCode.h"
#include "im/Iq.h"
#include "im/Session.h"
#include "support/LinkCutter.h"

namespace {

using imtest::Answered;
using imtest::await;
using imtest::Client;
using imtest::friendNotices;
using Results = QList<im::FriendResult>;

class FriendshipOperationsTest : public imtest::ImFixture {
protected:
    // Two accounts logged in, each in a client of its own.
    struct Pair {
        // Constructing a Pair registers both accounts through these initialisers, but logs nobody
        // in.
        QString alice = newAccount("pa");
        QString bob = newAccount("pb");
        Client a;
        Client b;
    };
    // Apart from construction because ASSERT macros return from a void function and so cannot be
    // used in a constructor.
    static void logIn(Pair &pair)
    {
        ASSERT_EQ(pair.a.login(pair.alice, "pa"), im::Ok);
        ASSERT_EQ(pair.b.login(pair.bob, "pb"), im::Ok);
    }
    // Alice asks, Bob agrees: Alice follows Bob's presence.
    static void befriend(Pair &pair)
    {
        pair.a.manager->addFriend(pair.bob, {}, {});
        // Bob can only answer a request that has reached him. Kind 3 is the notice he gets for it,
        // and kind 1 below is the one Alice gets once he agrees.
        ASSERT_TRUE(QTest::qWaitFor([&] { return friendNotices(pair.b).contains("3:" + pair.alice); }, 20000));
        pair.b.manager->doFriendResponse(pair.alice, im::Manager::Agree, {}, {});
        ASSERT_TRUE(QTest::qWaitFor([&] { return friendNotices(pair.a).contains("1:" + pair.bob); }, 20000));
    }
};

QStringList usersOf(const QList<im::Pendency> &list)
{
    QStringList users;
    for (const im::Pendency &pendency : list)
        users << pendency.identifier;
    return users;
}

// The kind picks the direction: SendOut for requests this client made, ComeIn for those made to
// it.
QStringList pendingUsers(const Client &client, int kind)
{
    const auto answer = await<QList<im::Pendency>>([&](auto ok, auto fail) {
        client.manager->getFriendshipManager().getPendencyList(kind, ok, fail);
    });
    EXPECT_EQ(answer.code, im::Ok);
    return usersOf(answer.value);
}

QStringList blackList(const Client &client)
{
    const auto answer = await<QStringList>([&](auto ok, auto fail) {
        client.manager->getFriendshipManager().getBlackList(ok, fail);
    });
    EXPECT_EQ(answer.code, im::Ok) << answer.text.toStdString();
    return answer.value;
}

// Messages from others and those without elements are skipped, the latter before getElem(0) is
// called. A first element that is not text fails the cast and adds nothing.
QStringList textsFrom(const Client &client, const QString &sender)
{
    QStringList texts;
    for (const im::Message &message : client.events.received) {
        if (message.sender() != sender || message.elemCount() == 0)
            continue;
        if (auto text = std::dynamic_pointer_cast<im::TextElem>(message.getElem(0)))
            texts << text->text;
    }
    return texts;
}

void sendText(const Client &from, const QString &to, const QString &text)
{
    im::Message message;
    auto elem = std::make_shared<im::TextElem>();
    elem->text = text;
    message.addElem(elem);
    // Set by success and failure alike, so a message the server turns down for a blocked sender
    // ends the wait too. The caller does not learn which it was.
    bool done = false;
    from.manager->getConversation(im::ConversationType::C2C, to).sendMessage(
        message, [&] { done = true; }, [&](int, const QString &) { done = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 20000));
}

} // namespace

TEST_F(FriendshipOperationsTest, TheSelfProfileIsKeptOnTheServerAcrossLogins)
{
    const QString user = newAccount("pw");
    {
        // The inner scope destroys the first client before the second one logs in.
        Client first;
        ASSERT_EQ(first.login(user, "pw"), im::Ok);
        const im::Friendship friendship = first.manager->getFriendshipManager();
        const auto fresh = await<im::SelfProfile>([&](auto ok, auto fail) { friendship.getSelfProfile(ok, fail); });
        ASSERT_EQ(fresh.code, im::Ok) << fresh.text.toStdString();
        // An account that has not set a profile must answer with an empty name and type 0, not
        // with an error.
        EXPECT_EQ(fresh.value.nickname, QString());
        EXPECT_EQ(fresh.value.allowType, 0);

        // The name mixes non-ASCII text with markup characters, so both encoding and escaping must
        // survive the way to the server and back.
        const auto nick = await<bool>([&](auto ok, auto fail) { friendship.setNickName("阿狸 <&>", ok, fail); });
        EXPECT_EQ(nick.code, im::Ok) << nick.text.toStdString();
        const auto allow = await<bool>([&](auto ok, auto fail) { friendship.setAllowType(2, ok, fail); });
        EXPECT_EQ(allow.code, im::Ok) << allow.text.toStdString();
        EXPECT_FALSE(nick.offMainThread || allow.offMainThread);
        // A negative type is refused. The second client then reads 2, which shows that the refused
        // value did not replace the accepted one.
        const auto refused = await<bool>([&](auto ok, auto fail) { friendship.setAllowType(-1, ok, fail); });
        EXPECT_EQ(refused.code, im::InvalidParameters);
    }
    Client second; // a new store: what it reads comes from the server
    ASSERT_EQ(second.login(user, "pw"), im::Ok);
    const auto profile = await<im::SelfProfile>([&](auto ok, auto fail) {
        second.manager->getFriendshipManager().getSelfProfile(ok, fail);
    });
    ASSERT_EQ(profile.code, im::Ok) << profile.text.toStdString();
    EXPECT_FALSE(profile.offMainThread);
    EXPECT_EQ(profile.value.nickname, QString("阿狸 <&>"));
    EXPECT_EQ(profile.value.allowType, 2);
}

TEST_F(FriendshipOperationsTest, OpenRequestsAreListedUntilAnsweredAndDeletingOneRefusesIt)
{
    Pair pair;
    logIn(pair);
    const QString carol = newAccount("pc");
    Client c;
    ASSERT_EQ(c.login(carol, "pc"), im::Ok);

    pair.a.manager->addFriend(pair.bob, {}, {});
    c.manager->addFriend(pair.bob, {}, {});
    EXPECT_EQ(pendingUsers(pair.a, im::Friendship::SendOut), QStringList{pair.bob});
    // Both notices must be in before Bob's list is read, or it could hold only one request.
    ASSERT_TRUE(QTest::qWaitFor([&] { return friendNotices(pair.b).size() == 2; }, 20000));
    QStringList comeIn = pendingUsers(pair.b, im::Friendship::ComeIn);
    // The two requests come from different clients, so their order is not fixed; sorting both
    // lists makes them comparable.
    comeIn.sort();
    QStringList expected{pair.alice, carol};
    expected.sort();
    EXPECT_EQ(comeIn, expected);

    // Alice's request refused by deleting it; one that never came is not found.
    const auto deleted = await<Results>([&](auto ok, auto fail) {
        pair.b.manager->getFriendshipManager().deletePendency(im::Friendship::ComeIn, {pair.alice, "nobody"}, ok, fail);
    });
    ASSERT_EQ(deleted.code, im::Ok);
    // The call as a whole succeeds, while each user gets a result of their own, in the order
    // given.
    EXPECT_EQ(deleted.value, (Results{{pair.alice, im::Ok}, {"nobody", im::NotFound}}));
    // Kind 2 tells Alice of the refusal; only after it can her list of sent requests be expected
    // to be empty.
    ASSERT_TRUE(QTest::qWaitFor([&] { return friendNotices(pair.a).contains("2:" + pair.bob); }, 20000));
    EXPECT_EQ(pendingUsers(pair.a, im::Friendship::SendOut), QStringList());
    // Deleting one request must leave the other alone.
    EXPECT_EQ(pendingUsers(pair.b, im::Friendship::ComeIn), QStringList{carol});

    // Carol withdraws hers: Bob's list forgets it.
    const auto withdrawn = await<Results>([&](auto ok, auto fail) {
        // The same call from the asking side, with SendOut, takes back a request that is still
        // open.
        c.manager->getFriendshipManager().deletePendency(im::Friendship::SendOut, {pair.bob}, ok, fail);
    });
    EXPECT_EQ(withdrawn.value, (Results{{pair.bob, im::Ok}}));
    // Bob hears of the withdrawal later, so his list is asked for again on each poll until it is
    // empty.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pendingUsers(pair.b, im::Friendship::ComeIn).isEmpty(); }, 20000));
}

TEST_F(FriendshipOperationsTest, DeletingAFriendTellsThePeer)
{
    Pair pair;
    logIn(pair);
    // Deleting needs an established friendship, so the request and its acceptance have to be
    // through first.
    befriend(pair);
    const auto deleted = await<Results>([&](auto ok, auto fail) {
        pair.a.manager->getFriendshipManager().delFriend({pair.bob}, ok, fail);
    });
    ASSERT_EQ(deleted.code, im::Ok);
    EXPECT_FALSE(deleted.offMainThread);
    EXPECT_EQ(deleted.value, (Results{{pair.bob, im::Ok}}));
    // The deletion reaches the peer as kind 2, the same kind as a refused request.
    EXPECT_TRUE(QTest::qWaitFor([&] { return friendNotices(pair.b).contains("2:" + pair.alice); }, 20000));
}

TEST_F(FriendshipOperationsTest, ABlockedUsersMessagesDoNotArriveUntilUnblocked)
{
    Pair pair;
    logIn(pair);
    const im::Friendship friendship = pair.a.manager->getFriendshipManager();
    const auto blocked = await<Results>([&](auto ok, auto fail) { friendship.addBlackList({pair.bob}, ok, fail); });
    ASSERT_EQ(blocked.code, im::Ok) << blocked.text.toStdString();
    EXPECT_EQ(blocked.value, (Results{{pair.bob, im::Ok}}));
    // Read back through a separate call, so it is the list that is checked and not just the answer
    // to the change.
    EXPECT_EQ(blackList(pair.a), QStringList{pair.bob});

    // Returns whether or not the server accepts the message, so the unblocking below cannot
    // overtake it.
    sendText(pair.b, pair.alice, "while blocked");
    const auto unblocked = await<Results>([&](auto ok, auto fail) { friendship.delBlackList({pair.bob}, ok, fail); });
    ASSERT_EQ(unblocked.code, im::Ok);
    EXPECT_EQ(blackList(pair.a), QStringList());
    sendText(pair.b, pair.alice, "after");
    // One link, in order: had the first come through, it would be here before the second.
    ASSERT_TRUE(QTest::qWaitFor([&] { return textsFrom(pair.a, pair.bob).contains("after"); }, 20000));
    // An exact match: the text sent while blocked must not be delivered late, after the
    // unblocking, either.
    EXPECT_EQ(textsFrom(pair.a, pair.bob), QStringList{"after"});
}

TEST_F(FriendshipOperationsTest, DeletedRecommendationsLeaveTheStoredList)
{
    const QString user = newAccount("pw");
    Client client;
    // The list is the account's private storage; a bare session of the
    // account fills it first, as another device would.
    {
        // Not logged in yet, the client is only asked for the server address it will use.
        im::ServerAddress server = client.manager->server();
        // The session gets a database file of its own, apart from the client's store.
        auto writer = std::make_shared<im::Session>(server, im::LoginParam{"kx", user, "pw", "", 1},
                                                    sandbox.root() + "/writer.sqlite", im::Session::Events{});
        bool ready = false;
        writer->start([&] { ready = true; }, {});
        // The request is sent only once the session reports that it is ready.
        ASSERT_TRUE(QTest::qWaitFor([&] { return ready; }, 20000));
        bool written = false;
        writer->sendIq(
            [](xmpp_ctx_t *ctx) {
                // Built from the inside out: items go into the list, the list into the query, and
                // the query into a request of type set. Private storage is looked up by the name
                // and namespace of the element inside the query, so both must match what the
                // client reads.
                xmpp_stanza_t *query = im::iq::element(ctx, "query", "jabber:iq:private");
                xmpp_stanza_t *list = im::iq::element(ctx, "recommend", "urn:kx:im:recommend");
                // The stored items hold full addresses, while the calls below take and return the
                // bare names, such as ann for the first.
                for (const char *jid : {"ann@kx.test", "ben@kx.test", "cat@kx.test"}) {
                    xmpp_stanza_t *item = im::iq::element(ctx, "item");
                    xmpp_stanza_set_attribute(item, "jid", jid);
                    im::iq::adopt(list, item);
                }
                im::iq::adopt(query, list);
                return im::iq::request(ctx, "set", {}, query);
            },
            [&](const im::iq::Answer &answer) { written = answer.ok(); });
        // The client must not log in before the server has confirmed the list, or it could read an
        // empty one.
        ASSERT_TRUE(QTest::qWaitFor([&] { return written; }, 20000));
    }
    ASSERT_EQ(client.login(user, "pw"), im::Ok);
    const im::Friendship friendship = client.manager->getFriendshipManager();
    const auto deleted = await<Results>([&](auto ok, auto fail) {
        friendship.deleteRecommend({"ben", "zed"}, ok, fail);
    });
    ASSERT_EQ(deleted.code, im::Ok) << deleted.text.toStdString();
    // A name that is not in the list gets NotFound as its own result and does not stop ben from
    // being deleted.
    EXPECT_EQ(deleted.value, (Results{{"ben", im::Ok}, {"zed", im::NotFound}}));
    const auto left = await<QStringList>([&](auto ok, auto fail) { friendship.getRecommendList(ok, fail); });
    EXPECT_EQ(left.value, (QStringList{"ann", "cat"}));
}

TEST_F(FriendshipOperationsTest, BadIdentifiersAndAHandleKeptPastTheLogoutAreRefused)
{
    const QString user = newAccount("pw");
    Client client;
    ASSERT_EQ(client.login(user, "pw"), im::Ok);
    const im::Friendship friendship = client.manager->getFriendshipManager();
    using Call = std::function<void(const QStringList &, im::Friendship::ResultsOk, im::Fail)>;
    // One signature for the five operations, so that the same lists of users can be run through
    // them in two loops.
    const std::pair<const char *, Call> operations[] = {
        {"delete friend", [&](auto users, auto ok, auto fail) { friendship.delFriend(users, ok, fail); }},
        {"block", [&](auto users, auto ok, auto fail) { friendship.addBlackList(users, ok, fail); }},
        {"unblock", [&](auto users, auto ok, auto fail) { friendship.delBlackList(users, ok, fail); }},
        {"delete recommendation", [&](auto users, auto ok, auto fail) { friendship.deleteRecommend(users, ok, fail); }},
        {"delete request", [&](auto users, auto ok, auto fail) {
             friendship.deletePendency(im::Friendship::ComeIn, users, ok, fail);
         }},
    };
    // No users, an empty name, another domain, a slash, and a good name next to one with a space.
    // The last shows that one bad name refuses the whole call.
    const QStringList badLists[] = {{}, {""}, {"ann@other.test"}, {"ann/kx"}, {"ann", "b en"}};
    for (const auto &[name, operation] : operations) {
        // A lambda cannot capture a structured binding in C++17, so it is given an ordinary
        // reference.
        const Call &call = operation;
        for (const QStringList &users : badLists) {
            SCOPED_TRACE(std::string(name) + " " + users.join('|').toStdString());
            const auto answer = await<Results>([&](auto ok, auto fail) { call(users, ok, fail); });
            EXPECT_EQ(answer.code, im::InvalidParameters);
        }
    }
    bool loggedOut = false;
    client.manager->logout([&] { loggedOut = true; }, {});
    // Checked without waiting: the logout's callback has to run before the call returns.
    ASSERT_TRUE(loggedOut);
    for (const auto &[name, operation] : operations) {
        const Call &call = operation;
        SCOPED_TRACE(name);
        // The name is valid here, so the refusal comes from the missing login and not from the
        // check of the identifiers.
        const auto answer = await<Results>([&](auto ok, auto fail) { call({"ann"}, ok, fail); });
        EXPECT_EQ(answer.code, im::NotLoggedIn);
    }
    const auto profile = await<im::SelfProfile>([&](auto ok, auto fail) { friendship.getSelfProfile(ok, fail); });
    EXPECT_EQ(profile.code, im::NotLoggedIn);
}

namespace {

// Counts the disconnects, so a test can wait until the client itself has noticed the loss of its
// link.
struct Disconnects : im::ConnListener {
    int count = 0;
    void onDisconnect(int, const QString &) override { ++count; }
};

} // namespace

TEST_F(FriendshipOperationsTest, RequestsWhileTheLinkIsDownAnswerDisconnected)
{
    const QString user = newAccount("pw");
    // Held by pointer so that it can be destroyed in the middle of the test, which a plain local
    // would not allow.
    auto cutter = std::make_unique<testsupport::LinkCutter>(testsupport::Prosody::shared().port());
    Client client;
    Disconnects drops;
    client.manager->setConnListener(&drops);
    client.manager->setServer({"127.0.0.1", cutter->port(), "kx.test", qEnvironmentVariable("KX_IM_UPLOAD_BASE")});
    ASSERT_EQ(client.login(user, "pw"), im::Ok);
    cutter.reset(); // the link drops, and no new one can be made
    // Without this wait a call could still go out while the client believes it is connected.
    ASSERT_TRUE(QTest::qWaitFor([&] { return drops.count >= 1; }, 20000));

    const im::Friendship friendship = client.manager->getFriendshipManager();
    const im::Groups groups = client.manager->getGroupManager();
    // The file really exists, so the upload cannot fail for want of it.
    const QString file = sandbox.writeFile("note.txt", "x");
    using Call = std::function<void(im::Succ, im::Fail)>;
    // Calls that answer with a value are wrapped to drop it, which gives the five one signature.
    // The wrapper copies ok, as the callback may run after the call has returned.
    const std::pair<const char *, Call> calls[] = {
        {"black list", [&](auto ok, auto fail) { friendship.getBlackList([ok](auto) { ok(); }, fail); }},
        {"own profile", [&](auto ok, auto fail) { friendship.getSelfProfile([ok](auto) { ok(); }, fail); }},
        {"group members", [&](auto ok, auto fail) { groups.getGroupMembers("g1", [ok](auto) { ok(); }, fail); }},
        {"joining a group", [&](auto ok, auto fail) { groups.joinGroup("g1", {}, ok, fail); }},
        {"a file's upload", [&](auto ok, auto fail) {
             im::Message message;
             // A file element has to be uploaded before its message can go, so this covers the
             // upload's way of failing.
             auto elem = std::make_shared<im::FileElem>();
             elem->path = file;
             message.addElem(elem);
             client.manager->getConversation(im::ConversationType::C2C, "peer").sendMessage(message, ok, fail);
         }},
    };
    for (const auto &[name, call] : calls) {
        SCOPED_TRACE(name);
        const Call &run = call;
        const auto answer = await<bool>([&](auto ok, auto fail) { run(ok, fail); });
        EXPECT_EQ(answer.code, im::Disconnected);
        // A failure must also be reported on the main thread, like a success.
        EXPECT_FALSE(answer.offMainThread);
    }
}
