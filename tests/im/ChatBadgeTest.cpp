/*
 * Tests how unread chat messages add up on the application badge and in the count for the
 * background. A second chat client sends two texts and a friend application to the sample user,
 * and the test waits for both kinds to arrive before it counts. The badge is renewed by
 * applicationWillResignActive, while calUnreadCount is asked directly.
 */
#include "ChatLoginFixture.h"
#include "ChatPeer.h"

#include "im/MyCommOperation.h"

#include "core/KXAppEngine.h"
#include "ui/controllers/Application.h"

namespace {

class ChatBadgeTest : public imtest::ChatLoginFixture {
protected:
    void TearDown() override
    {
        // The count is kept in the shared engine and would otherwise be added to the badge of a
        // later test.
        KXAppEngine::shareEngine().setUnreadSystemMessageCount(0);
        ChatLoginFixture::TearDown();
    }
    static int unreadOf(im::ConversationType type, const QString &receiver)
    {
        return im::Manager::shared().getConversation(type, receiver).getUnReadMessageNum();
    }
    static bool hasSystemUnread()
    {
        const im::Manager &client = im::Manager::shared();
        // Looks through the conversations by type, so the receiver of a system conversation need
        // not be known.
        for (int i = 0; i < client.getConversationCount(); ++i) {
            const im::Conversation c = client.getConversationByIndex(i);
            if (c.getType() == im::ConversationType::System && c.getUnReadMessageNum() > 0)
                return true;
        }
        return false;
    }
};

} // namespace

TEST_F(ChatBadgeTest, TheBadgeCountsEveryConversationAndTheSystemMessagesTheBackgroundOnlyOneToOne)
{
    ui::Application application;
    manager.applicationWillResignActive(&application);
    EXPECT_EQ(application.applicationIconBadgeNumber(), 0) << "nothing unread";
    EXPECT_EQ(MyCommOperation::shareInstance().calUnreadCount(), 0u) << "not logged in";

    chatLogInSample();
    imtest::ChatPeer peer("badgepeer");
    ASSERT_TRUE(peer.logIn());
    ASSERT_TRUE(peer.sendText("10001", "one"));
    ASSERT_TRUE(peer.sendText("10001", "two"));
    ASSERT_TRUE(peer.askFriendship("10001"));
    // The texts and the application land in different conversations, so the arrival of one says
    // nothing about the other.
    ASSERT_TRUE(QTest::qWaitFor([] { return unreadOf(im::ConversationType::C2C, "badgepeer") == 2 && hasSystemUnread(); },
                                30000));
    KXAppEngine::shareEngine().setUnreadSystemMessageCount(3);

    manager.applicationWillResignActive(&application);
    EXPECT_EQ(application.applicationIconBadgeNumber(), 6) << "2 texts, 1 friend application, 3 system messages";
    EXPECT_EQ(MyCommOperation::shareInstance().calUnreadCount(), 2u) << "the background record: one-to-one only";

    // Refused, so that no later login of the sample meets the application again.
    const qsizetype before = peer.receivedCount();
    // The peer's message count was taken just before, so the message read next is the answer to
    // this refusal and not an older one. The peer sees the refusal as a notice of kind Deleted.
    MyCommOperation::shareInstance().doResponse({{"badgepeer", im::Manager::Refuse}}, {}, {});
    const im::Message refusal = peer.messageAfter(before);
    const auto notice = std::dynamic_pointer_cast<im::FriendSystemElem>(refusal.getElem(0));
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->kind, im::FriendSystemElem::Deleted);

    manager.logOutIm();
    EXPECT_EQ(MyCommOperation::shareInstance().calUnreadCount(), 0u) << "logged out";
}
