/*
 * Cuts a client's connection and checks that it returns by itself and delivers what was written
 * meanwhile. The first client reaches the chat server through a cutter, while the second connects
 * directly and so stays online to receive.
 */
#include "ImFixture.h"

#include "im/ErrorCode.h"
#include "support/LinkCutter.h"

namespace {

using imtest::Client;

// Counts the connection reports.
struct ConnCounter : imtest::Recorder {
    int connected = 0;
    int disconnected = 0;
    void onConnSucc() override { ++connected; }
    void onDisconnect(int, const QString &) override { ++disconnected; }
};

class ReconnectionTest : public imtest::ImFixture {};

} // namespace

TEST_F(ReconnectionTest, ADroppedLinkComesBackAndTheOutboxGoesOutOnceInOrder)
{
    const QString alice = newAccount("pa");
    const QString bob = newAccount("pb");
    testsupport::LinkCutter cutter(testsupport::Prosody::shared().port());
    Client a;
    ConnCounter conn;
    // Replaces the listener set by the Client constructor, before login so that the first
    // connection is counted.
    a.manager->setConnListener(&conn);
    a.manager->setServer({"127.0.0.1", cutter.port(), "kx.test"});
    Client b;
    ASSERT_EQ(a.login(alice, "pa"), im::Ok);
    ASSERT_EQ(b.login(bob, "pb"), im::Ok);
    ASSERT_EQ(conn.connected, 1);

    cutter.cutAll();
    // Sending before the loss is reported could put messages on the old link instead of in the
    // outbox.
    ASSERT_TRUE(QTest::qWaitFor([&] { return conn.disconnected == 1; }, 20000));
    // Sent while the link is down: it waits in the outbox.
    int acknowledged = 0;
    im::Conversation conversation = a.manager->getConversation(im::ConversationType::C2C, bob);
    for (const char *text : {"first", "second", "third"}) {
        im::Message message;
        auto elem = std::make_shared<im::TextElem>();
        elem->text = text;
        message.addElem(elem);
        // There is no failure callback: a failed message leaves the count below 3 and the wait
        // runs out.
        conversation.sendMessage(message, [&] { ++acknowledged; }, {});
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return acknowledged == 3; }, 30000));
    // One connection from the login and one from the return.
    EXPECT_EQ(conn.connected, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.events.received.size() == 3; }, 20000));
    QStringList texts;
    for (const im::Message &m : b.events.received)
        texts << m.getElem(0)->content();
    EXPECT_EQ(texts, (QStringList{"first", "second", "third"}));
    EXPECT_EQ(a.manager->getLoginUser(), alice);
    EXPECT_EQ(conn.offMainThread, 0);
}
