/*
 * Checks that group messages a client could not hear live are recovered without loss or
 * repetition, in two situations: a link cut in mid-session, and a login on an empty store. Both
 * tests send runs of numbered texts through sendAll, so a gap, a swap or a duplicate shows up as a
 * difference between two lists. What a client was told of is read from its recorded events, what
 * it kept from getLastMsgs, and the two are checked separately.
 */
#include "GroupFixture.h"

#include "support/LinkCutter.h"

namespace {

using imtest::Client;
using namespace imtest::groups;

// Counts a client's link reports.
struct LinkReports : imtest::Recorder {
    // The first login counts too, so one cut and one return leave 2 here and 1 in disconnected.
    int connected = 0;
    int disconnected = 0;
    void onConnSucc() override { ++connected; }
    void onDisconnect(int, const QString &) override { ++disconnected; }
};

// The texts a client heard from a group, in order.
QStringList textsHeard(const Client &client, const QString &groupId)
{
    QStringList texts;
    for (const QString &event : groupEvents(client, groupId)) {
        // An event reads "text:bob:away1"; section(':', 2) returns everything from the third field
        // on, so a text with colons of its own stays whole.
        if (event.startsWith(QLatin1String("text:")))
            texts << event.section(':', 2);
    }
    return texts;
}

// Sends the texts to the group at once, without waiting between them;
// the count of those the room took, waited for.
int sendAll(const Client &from, const QString &groupId, const QStringList &texts)
{
    im::Conversation conversation = from.manager->getConversation(im::ConversationType::Group, groupId);
    // answered counts both outcomes and ends the wait; taken counts successes only, so a refused
    // text lowers the result without holding up the wait.
    int answered = 0;
    int taken = 0;
    for (const QString &text : texts) {
        im::Message message;
        auto elem = std::make_shared<im::TextElem>();
        elem->text = text;
        message.addElem(elem);
        conversation.sendMessage(message, [&] { ++answered, ++taken; }, [&](int, const QString &) { ++answered; });
    }
    // ASSERT_TRUE returns no value and would not compile in a function returning int, so a timeout
    // is recorded and the count so far is still returned.
    EXPECT_TRUE(QTest::qWaitFor([&] { return answered == int(texts.size()); }, 60000));
    return taken;
}

QStringList numbered(const QString &prefix, int count)
{
    QStringList texts;
    for (int i = 1; i <= count; ++i)
        texts << prefix + QString::number(i);
    return texts;
}

class GroupArchiveTest : public imtest::ImFixture {};

} // namespace

TEST_F(GroupArchiveTest, AMemberCutOffHearsWhatTheGroupSaidMeanwhileOnceInOrder)
{
    const QString alice = newAccount("pa");
    const QString bob = newAccount("pb");
    testsupport::LinkCutter cutter(testsupport::Prosody::shared().port());
    Client a;
    Client b;
    LinkReports links;
    // Listener and server are set before login, so that the first connection is counted and runs
    // through the cutter.
    b.manager->setConnListener(&links);
    b.manager->setServer({"127.0.0.1", cutter.port(), "kx.test"});
    ASSERT_EQ(a.login(alice, "pa"), im::Ok);
    ASSERT_EQ(b.login(bob, "pb"), im::Ok);
    const QString groupId = created(a, "Private", {bob}, "Talk");
    ASSERT_EQ(joined(b, groupId), im::Ok);

    ASSERT_EQ(sendAll(a, groupId, numbered("before", 3)), 3);
    // Heard before the cut, these three would show as extra entries if the catch-up delivered them
    // again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return textsHeard(b, groupId).size() == 3; }, 20000));

    cutter.cutAll();
    ASSERT_TRUE(QTest::qWaitFor([&] { return links.disconnected == 1; }, 20000));
    // Said while Bob is away; Bob's own words wait in his outbox.
    ASSERT_EQ(sendAll(a, groupId, numbered("away", 20)), 20);
    // The room can take this only over a restored link, so the connection count below needs no
    // wait of its own.
    ASSERT_EQ(sendAll(b, groupId, {"bob back"}), 1);
    EXPECT_EQ(links.connected, 2);

    // 3 + 20 = 23 texts. The wait accepts more than that, so a surplus ends it and the equality
    // below then exposes it.
    const QStringList expected = numbered("before", 3) + numbered("away", 20);
    ASSERT_TRUE(QTest::qWaitFor([&] { return textsHeard(b, groupId).size() >= expected.size(); }, 30000))
        << textsHeard(b, groupId).join(',').toStdString();
    EXPECT_EQ(textsHeard(b, groupId), expected);
    // Bob's own message went out after his return, once, and the room has it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return textsHeard(a, groupId).contains("bob back"); }, 20000));
    EXPECT_EQ(textsHeard(a, groupId).count("bob back"), 1);

    // Said after his return, it comes live.
    ASSERT_EQ(sendAll(a, groupId, {"after"}), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return textsHeard(b, groupId).size() == expected.size() + 1; }, 20000));
    EXPECT_EQ(textsHeard(b, groupId).last(), "after");
    QStringList stored;
    for (const im::Message &message : b.manager->getConversation(im::ConversationType::Group, groupId).getLastMsgs(100)) {
        if (!std::dynamic_pointer_cast<im::TextElem>(message.getElem(0)))
            continue; // a group tip
        stored << message.getElem(0)->content();
        EXPECT_EQ(message.status(), im::Message::Sent) << stored.last().toStdString();
    }
    // 23 + 2 = 25: Bob's own "bob back" and the later "after" are stored as well, though his own
    // text is not among those he heard.
    EXPECT_EQ(stored.size(), expected.size() + 2) << "each once in the store";
    EXPECT_EQ(stored.removeDuplicates(), 0);
    EXPECT_EQ(b.events.offMainThread + links.offMainThread, 0);
}

TEST_F(GroupArchiveTest, AFreshStorePagesTheGroupsHistoryFromTheRoomsArchive)
{
    const QString alice = newAccount("pa");
    const QString bob = newAccount("pb");
    // Declared outside the block because the first two clients end with it, while the logins below
    // still need the group's id.
    QString groupId;
    {
        Client a;
        Client b;
        ASSERT_EQ(a.login(alice, "pa"), im::Ok);
        ASSERT_EQ(b.login(bob, "pb"), im::Ok);
        groupId = created(a, "Private", {bob}, "Talk");
        ASSERT_EQ(joined(b, groupId), im::Ok);
        QStringList texts;
        for (int i = 1; i <= 45; ++i)
            texts << QString::number(i);
        ASSERT_EQ(sendAll(a, groupId, texts), 45);
        ASSERT_TRUE(QTest::qWaitFor([&] { return textsHeard(b, groupId).size() == 45; }, 30000));
    }

    // Both members on new devices: the one who said it all, and the one who heard it.
    for (const auto &[user, password, self] : {std::tuple{bob, "pb", false}, std::tuple{alice, "pa", true}}) {
        SCOPED_TRACE(user.toStdString());
        testsupport::TempSandbox freshStore;
        Client fresh;
        ASSERT_EQ(fresh.login(user, password), im::Ok);
        const im::Conversation conversation = fresh.manager->getConversation(im::ConversationType::Group, groupId);
        // 45 messages in pages of 20, newest first: 45 to 26, 25 to 6, and a short last page of 5
        // to 1.
        EXPECT_EQ(imtest::pagesOf(conversation, 20),
                  (QList<QStringList>{imtest::countdown(45, 26), imtest::countdown(25, 6), imtest::countdown(5, 1)}));
        const QList<im::Message> stored = conversation.getLastMsgs(100);
        ASSERT_EQ(stored.size(), 45) << "the archive's pages are kept";
        // Alice sent all 45, so on her new device the archived copies must still be recognised as
        // her own, and on Bob's they must not.
        EXPECT_EQ(stored.first().isSelf(), self);
        EXPECT_EQ(stored.first().sender(), alice);
        EXPECT_EQ(stored.first().status(), im::Message::Sent);
        EXPECT_EQ(conversation.getUnReadMessageNum(), 0) << "history is not news";
        EXPECT_TRUE(fresh.events.received.isEmpty()) << "nor is it reported as received";
    }
}
