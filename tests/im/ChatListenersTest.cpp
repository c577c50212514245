/*
 * Tests what connection events do to the chat login and the friend lists. One test lets a second
 * client sign in to the same account; the other calls a listener by hand with a chosen series of
 * events. Results are read from the shared store and from the requests the server received.
 */
#include "ChatLoginFixture.h"
#include "ChatPeer.h"

#include "im/IMConnListenerImpl.h"
#include "im/IMNotifications.h"

#include "core/KXAppEngine.h"

namespace {

class ChatListenersTest : public imtest::ChatLoginFixture {
protected:
    void TearDown() override
    {
        if (m_registered)
            KXAppEngine::unregisterManager(m_registered);
        ChatLoginFixture::TearDown();
    }
    std::shared_ptr<KXIMManager> m_registered;
};

} // namespace

TEST_F(ChatListenersTest, ALoginOfTheSameAccountElsewhereEndsTheChatLoginButNotTheApplications)
{
    // Kept in a member so that TearDown can unregister it even when a failed ASSERT ends the test
    // early.
    m_registered = std::make_shared<KXIMManager>();
    KXAppEngine::registerManager(m_registered);
    logInSample();
    m_registered->checkIMLogin();
    ASSERT_TRUE(waitForLoginEnd());
    ASSERT_TRUE(store().isLogined());
    const quint64 generation = store().generation();

    imtest::ChatPeer elsewhere("10001");
    int code = -1;
    elsewhere.client().login({"kx", "10001", KXUser::me()->sig, "", 1400000001}, [&] { code = 0; },
                             [&](int c, const QString &) { code = c; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return code != -1; }, 20000));
    ASSERT_EQ(code, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return store().generation() != generation; }, 20000))
        << "the forced offline discarded the chat store";
    EXPECT_FALSE(store().isLogined());
    EXPECT_TRUE(KXUser::isLogin()) << "the user stays signed in to the application";

    m_registered->checkIMLogin();
    ASSERT_TRUE(waitForLoginEnd());
    EXPECT_TRUE(store().isLogined()) << "the next chat action signs in anew";
    // One request for each checkIMLogin; the second client signs in with the signature already
    // held and adds none.
    EXPECT_EQ(server().requestsFor("im.getimsig").size(), 2);
}

TEST_F(ChatListenersTest, OnlyAConnectionThatFollowsALossWhileLoggedInReloadsBothLists)
{
    chatLogInSample();
    // Drops the requests of the chat login, so that the counts below belong to the listener alone.
    server().reset();
    logInSample();
    IMConnListenerImpl listener;
    imtest::NotificationLog log({imnotify::ReqFriendListResp, imnotify::ReqBlackListResp});
    // Neither of these two follows a loss, so a reload here would push the counts below above 1.
    listener.onConnSucc();
    listener.onConnSucc();
    EXPECT_EQ(store().connStatus(), 1u);
    listener.onDisconnect(6207, "dropped");
    EXPECT_EQ(store().connStatus(), 2u);
    listener.onConnFailed(6200, "no link");
    EXPECT_EQ(store().connStatus(), 2u) << "a failed attempt changes nothing";
    listener.onConnSucc();
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.posted.size() >= 2; }, 20000));
    // Gives a surplus request time to arrive before exactly one of each is expected.
    QTest::qWait(100);
    EXPECT_EQ(sent("im.getfriendslist"), 1);
    EXPECT_EQ(sent("im.getblacklist"), 1);
    EXPECT_EQ(store().connStatus(), 1u);
}
