/*
 * Sends a long run of numbered texts through proxies that keep cutting the connection, and checks
 * that none is lost, repeated or moved. One routine does the work for both tests, with a flag that
 * puts the receiver behind a cutter as well. It compares the received events, then both stores,
 * and with both links cut also the server's archive as seen by a fresh client.
 */
#include "ImFixture.h"

#include "im/ErrorCode.h"
#include "support/LinkCutter.h"

namespace {

using imtest::Client;

constexpr int kDeliveryMessages = 200;

QStringList textsOf(const QList<im::Message> &messages)
{
    QStringList texts;
    for (const im::Message &message : messages)
        texts << message.getElem(0)->content();
    return texts;
}

// Serves both as the texts to send and as the expected result, so the two cannot differ.
QStringList numbered(int count)
{
    QStringList texts;
    for (int i = 1; i <= count; ++i)
        texts << QString::number(i);
    return texts;
}

class DeliveryUnderLinkDropsTest : public imtest::ImFixture {
protected:
    // A sends the numbered texts through a link cut every 2 s (B too when
    // asked); B must see each once, in order, and A every one acknowledged.
    void deliverThroughCuts(bool cutB)
    {
        const QString alice = newAccount("pa");
        const QString bob = newAccount("pb");
        // Declared before the clients, so the clients are destroyed while their proxies still
        // exist.
        testsupport::LinkCutter cutterA(testsupport::Prosody::shared().port());
        testsupport::LinkCutter cutterB(testsupport::Prosody::shared().port());
        Client a;
        Client b;
        // The client connects to the cutter's port, and the cutter is given the real server's;
        // this has to be set before the login.
        a.manager->setServer({"127.0.0.1", cutterA.port(), "kx.test"});
        if (cutB)
            b.manager->setServer({"127.0.0.1", cutterB.port(), "kx.test"});
        ASSERT_EQ(a.login(alice, "pa"), im::Ok);
        ASSERT_EQ(b.login(bob, "pb"), im::Ok);
        // Cutting starts only once both logins are done, so they run over an undisturbed link.
        cutterA.cutEvery(2000);
        if (cutB)
            cutterB.cutEvery(2000);

        int acknowledged = 0;
        int failed = 0;
        im::Conversation conversation = a.manager->getConversation(im::ConversationType::C2C, bob);
        for (const QString &text : numbered(kDeliveryMessages)) {
            im::Message message;
            auto elem = std::make_shared<im::TextElem>();
            elem->text = text;
            message.addElem(elem);
            conversation.sendMessage(message, [&] { ++acknowledged; }, [&](int, const QString &) { ++failed; });
            // Besides the timer's cuts, some in the middle of the stream, and
            // the next texts sent while the link is down.
            if (text.toInt() % 25 == 0) {
                cutterA.cutAll();
                if (cutB)
                    cutterB.cutAll();
                // Lets the event loop run briefly; without it the whole loop would finish before
                // the clients could notice a cut.
                QTest::qWait(1);
            }
        }
        // Failures count too, so a failed send ends the wait and shows in the next check instead
        // of a timeout.
        ASSERT_TRUE(QTest::qWaitFor([&] { return acknowledged + failed == kDeliveryMessages; }, 120000));
        EXPECT_EQ(failed, 0);
        // At least, not exactly: a repeated text must not make the wait miss its moment, and the
        // list comparison below catches it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return b.events.received.size() >= kDeliveryMessages; }, 60000))
            << b.events.received.size();
        // Texts 25, 50 and so on up to 200 make eight cuts by hand; the timer's come on top.
        EXPECT_GE(cutterA.cuts(), kDeliveryMessages / 25);
        EXPECT_EQ(textsOf(b.events.received), numbered(kDeliveryMessages));

        QStringList history;
        // Stored messages come newest first, so prepending restores the order of sending.
        for (const im::Message &m : b.manager->getConversation(im::ConversationType::C2C, alice).getLastMsgs(1000))
            history.prepend(m.getElem(0)->content());
        EXPECT_EQ(history, numbered(kDeliveryMessages));
        int sent = 0;
        for (const im::Message &m : conversation.getLastMsgs(1000))
            sent += m.status() == im::Message::Sent;
        EXPECT_EQ(sent, kDeliveryMessages);
        if (cutB) {
            b.manager->logout({}, {});
            expectArchivedHistory(bob, alice);
        }
    }

    // A fresh client of the receiver, its store empty, pages the same
    // texts from the server's archive.
    void expectArchivedHistory(const QString &bob, const QString &alice)
    {
        testsupport::TempSandbox freshStore;
        Client fresh;
        ASSERT_EQ(fresh.login(bob, "pb"), im::Ok);
        const im::Conversation conversation = fresh.manager->getConversation(im::ConversationType::C2C, alice);
        QStringList history;
        QList<im::Message> page = imtest::pageOf(conversation, 20, nullptr);
        while (!page.isEmpty()) {
            for (const im::Message &m : page)
                history.prepend(m.getElem(0)->content());
            // A copy, because page is about to be replaced and the next request starts from this
            // message.
            const im::Message oldest = page.last();
            page = imtest::pageOf(conversation, 20, &oldest);
        }
        EXPECT_EQ(history, numbered(kDeliveryMessages));
    }
};

} // namespace

TEST_F(DeliveryUnderLinkDropsTest, EveryTextArrivesOnceInOrderWhileTheSendersLinkDrops)
{
    deliverThroughCuts(false);
}

TEST_F(DeliveryUnderLinkDropsTest, EveryTextArrivesOnceInOrderWhileBothLinksDrop)
{
    deliverThroughCuts(true);
}
