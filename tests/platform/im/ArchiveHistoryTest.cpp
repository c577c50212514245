/*
 * Sends numbered texts from one account to another, then logs in with a store that lacks some or
 * all of them and pages through the conversation. Whatever the store does not hold has to come
 * from the server's archive. The texts are sent and received before any logout, so the archive and
 * both stores start from a known state.
 */
#include "ImFixture.h"

#include "im/ErrorCode.h"
#include "im/MediaElem.h"

namespace {

using imtest::Client;
using imtest::countdown;
using imtest::pagesOf;

class ArchiveHistoryTest : public imtest::ImFixture {
protected:
    // A failed assertion here is fatal, so the test body does not run with a client that is not
    // logged in.
    void SetUp() override
    {
        alice = newAccount("pa");
        bob = newAccount("pb");
        ASSERT_EQ(a.login(alice, "pa"), im::Ok);
        ASSERT_EQ(b.login(bob, "pb"), im::Ok);
    }

    void sendTexts(int count)
    {
        im::Conversation conversation = a.manager->getConversation(im::ConversationType::C2C, bob);
        int acknowledged = 0;
        for (int i = 1; i <= count; ++i) {
            im::Message message;
            auto text = std::make_shared<im::TextElem>();
            text->text = QString::number(i);
            message.addElem(text);
            conversation.sendMessage(message, [&] { ++acknowledged; }, {});
        }
        // Both waits are needed: the acknowledgement covers the sender's side, the second the
        // receiver's store, which a test may trim next.
        ASSERT_TRUE(QTest::qWaitFor([&] { return acknowledged == count; }, 30000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return b.events.received.size() == count; }, 30000));
    }

    QString alice;
    QString bob;
    Client a;
    Client b;
};

} // namespace

TEST_F(ArchiveHistoryTest, AnEmptyStorePagesTheConversationFromTheArchive)
{
    sendTexts(45);
    b.manager->logout({}, {});
    a.manager->logout({}, {});

    // Both sides on new devices: the receiver's pages, then the sender's,
    // whose own messages come back as its own, in the conversation with the peer.
    for (const auto &[user, password, peer, self] :
         {std::tuple{bob, "pb", alice, false}, std::tuple{alice, "pa", bob, true}}) {
        SCOPED_TRACE(user.toStdString());
        // Declared before the client, so the client is destroyed first and its folder outlives it.
        testsupport::TempSandbox freshStore;
        Client fresh;
        ASSERT_EQ(fresh.login(user, password), im::Ok);
        const im::Conversation conversation = fresh.manager->getConversation(im::ConversationType::C2C, peer);
        // 45 texts in pages of 20, newest first: 45 to 26, 25 to 6, then the five left.
        EXPECT_EQ(pagesOf(conversation, 20), (QList<QStringList>{countdown(45, 26), countdown(25, 6), countdown(5, 1)}));
        const QList<im::Message> stored = conversation.getLastMsgs(100);
        ASSERT_EQ(stored.size(), 45) << "the archive's pages are kept";
        EXPECT_EQ(stored.first().isSelf(), self);
        EXPECT_EQ(stored.first().sender(), self ? user : peer);
        EXPECT_EQ(conversation.getUnReadMessageNum(), 0) << "history is not news";
        EXPECT_TRUE(fresh.events.received.isEmpty()) << "nor is it reported as received";
    }
}

TEST_F(ArchiveHistoryTest, AStoreShortOfAPageIsFilledFromTheArchiveWithoutRepeats)
{
    sendTexts(12);
    // The receiver's device keeps the last five only.
    im::Conversation kept = b.manager->getConversation(im::ConversationType::C2C, alice);
    // Messages come newest first, so mid(5) skips 12 to 8 and the loop removes 7 to 1.
    for (const im::Message &m : kept.getLastMsgs(100).mid(5))
        ASSERT_TRUE(im::Message(m).remove());
    b.manager->logout({}, {});
    Client again;
    ASSERT_EQ(again.login(bob, "pb"), im::Ok);
    const im::Conversation conversation = again.manager->getConversation(im::ConversationType::C2C, alice);
    // A removed message stays removed: the archive's copy of it is not taken again.
    EXPECT_EQ(pagesOf(conversation, 4), (QList<QStringList>{countdown(12, 9), {"8"}}));
}
