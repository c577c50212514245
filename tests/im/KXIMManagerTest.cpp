/*
 * Takes the chat login through its outcomes and checks what each leaves in the store, in the chat
 * client and in the development server's request log. A table pairs steps with expected counts,
 * and every case starts from a reset server, a cleared user and a forgotten chat state. Two
 * further tests cover where the chat identity is kept and what happens to a reply that comes after
 * a logout. The steps sign the user in first, then call checkIMLogin() and wait for the login to
 * end.
 */
#include "ChatLoginFixture.h"

#include "im/IMNotifications.h"

#include <QRegularExpression>

#include <functional>

namespace {

using imtest::NotificationLog;

class KXIMManagerTest : public imtest::ChatLoginFixture {
public:
    // What one way through the chat login leaves behind.
    struct Case {
        const char *name;
        // The steps get the fixture as an argument, so the lambdas need no capture and the table
        // can be built before any case runs.
        std::function<void(KXIMManagerTest &)> steps;
        // The state alone does not tell success: the cases end in 1 both with nobody signed in and
        // after a finished login, and in 2 after a failure. isLogined separates the first two.
        quint64 loginState;
        bool isLogined;
        int signatureRequests;
        int friendListRequests;
        int blackListRequests;
        int recentListChanges;
    };

    // The second check arrives while the first login is still under way and must start nothing of
    // its own. That is why one use of this helper adds one signature request, not two.
    void checkTwiceAndWait()
    {
        manager.checkIMLogin();
        manager.checkIMLogin();
        EXPECT_TRUE(manager.isLoggingIn());
        ASSERT_TRUE(waitForLoginEnd());
    }
};

} // namespace

TEST_F(KXIMManagerTest, TheChatLoginFollowsItsStatesAndAsksTheServerOnlyWhenItMust)
{
    const QList<Case> cases{
        {"nobody signed in: nothing sent",
         [](KXIMManagerTest &t) {
             t.manager.checkIMLogin();
             EXPECT_FALSE(t.manager.isLoggingIn());
         },
         1, false, 0, 0, 0, 0},
        {"two checks in a row: one login, one load of each list",
         [](KXIMManagerTest &t) {
             t.logInSample();
             t.checkTwiceAndWait();
         },
         1, true, 1, 1, 1, 1},
        {"a check after the login sends nothing",
         [](KXIMManagerTest &t) {
             t.logInSample();
             t.checkTwiceAndWait();
             t.manager.checkIMLogin();
             EXPECT_FALSE(t.manager.isLoggingIn());
         },
         1, true, 1, 1, 1, 1},
        {"a refused identity request fails; nothing more is tried",
         [](KXIMManagerTest &t) {
             t.logInSample();
             // Set after logInSample(), which would otherwise replace it with a good token.
             KXUser::me()->token = "expired";
             t.checkTwiceAndWait();
         },
         2, false, 1, 0, 0, 0},
        {"after a failure the next check asks again",
         [](KXIMManagerTest &t) {
             t.logInSample();
             const QString token = KXUser::me()->token;
             KXUser::me()->token = "expired";
             t.checkTwiceAndWait();
             KXUser::me()->token = token;
             // The counts add up over both rounds: two signature requests, but one load of each
             // list, because the failed round never got that far.
             t.checkTwiceAndWait();
         },
         1, true, 2, 1, 1, 1},
        {"an identity reply without an object counts as a failure",
         [](KXIMManagerTest &t) {
             t.logInSample();
             // The HTTP status and "code" both say 200, but "data" is a string, so there is no
             // identity to read and no chat login to try.
             server().setReply("im.getimsig", 200, R"({"code":200,"message":"","data":"10001"})");
             t.checkTwiceAndWait();
         },
         2, false, 1, 0, 0, 0},
        {"the chat server refusing the signature fails",
         [](KXIMManagerTest &t) {
             t.logInSample();
             // This signature has the right form, 32 hex digits, so the identity request succeeds
             // and the refusal has to come from the chat server.
             server().setReply("im.getimsig", 200,
                               R"({"code":200,"message":"","data":{"im_id":"10001","sig":"0123456789abcdef0123456789abcdef"}})");
             t.checkTwiceAndWait();
         },
         2, false, 1, 0, 0, 0},
        {"a logout, then a check: a new login on a new store",
         [](KXIMManagerTest &t) {
             t.logInSample();
             t.checkTwiceAndWait();
             // The logout changes the generation. A full second login follows, which doubles every
             // count in this case.
             const quint64 first = store().generation();
             t.manager.logOutIm();
             EXPECT_NE(store().generation(), first);
             EXPECT_EQ(store().loginState(), 1u);
             EXPECT_FALSE(store().isLogined());
             t.checkTwiceAndWait();
         },
         1, true, 2, 2, 2, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server().reset();
        KXUser::clear();
        forgetChatState();
        // Opened after the clean-up and before the steps, so that only notifications caused by the
        // steps are counted.
        NotificationLog log({imnotify::RecentListChange});
        c.steps(*this);
        QTest::qWait(100); // lets a second request, were one wrongly sent, reach the server's log
        EXPECT_EQ(store().loginState(), c.loginState);
        EXPECT_EQ(store().isLogined(), c.isLogined);
        EXPECT_EQ(sent("im.getimsig"), c.signatureRequests);
        EXPECT_EQ(sent("im.getfriendslist"), c.friendListRequests);
        EXPECT_EQ(sent("im.getblacklist"), c.blackListRequests);
        EXPECT_EQ(log.count(imnotify::RecentListChange), c.recentListChanges);
        // The chat client's own view must agree with the store: it names a user exactly when the
        // case ends logged in.
        EXPECT_EQ(im::Manager::shared().getLoginUser().isEmpty(), !c.isLogined);
    }
}

TEST_F(KXIMManagerTest, TheChatIdentityStaysInMemoryAndNamesTheStoresAccount)
{
    chatLogInSample();
    EXPECT_EQ(KXUser::me()->im_id, "10001");
    EXPECT_EQ(store().me(), "10001");
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(KXUser::me()->sig).hasMatch()) << qPrintable(KXUser::me()->sig);
    EXPECT_EQ(im::Manager::shared().getLoginUser(), "10001");
    EXPECT_NE(store().accountHelper(), nullptr);
    EXPECT_EQ(store().friendshipManager(), &FriendshipManager::sharedInstance());

    // Saving while the identity is set is the point here: the stored record must hold empty
    // strings for both fields although the user in memory has them.
    ASSERT_TRUE(KXUser::save());
    EXPECT_EQ(storedUser().value("sig"), QVariant("")) << "the chat identity stays in memory";
    EXPECT_EQ(storedUser().value("im_id"), QVariant(""));

    manager.logOutIm();
    EXPECT_EQ(im::Manager::shared().getLoginUser(), QString());
    EXPECT_EQ(KXUser::me()->im_id, "10001") << "the identity outlives the chat logout";
    EXPECT_EQ(store().me(), QString());
}

TEST_F(KXIMManagerTest, AReplyArrivingAfterALogoutIsDropped)
{
    logInSample();
    // The delay keeps the identity reply on its way while the user logs out and is cleared. The
    // request must be seen at the server first, or the test would pass without any reply; the 600
    // ms after that are twice the delay, enough for the reply to arrive and be dropped.
    server().setDelay("im.getimsig", 300);
    manager.checkIMLogin();
    manager.logOutIm();
    KXUser::clear();
    ASSERT_TRUE(QTest::qWaitFor([] { return sent("im.getimsig") > 0; }, 5000)) << "the chat identity was asked for";
    QTest::qWait(600);
    EXPECT_EQ(KXUser::me()->sig, QString()) << "the reply was for the user who left";
    EXPECT_FALSE(manager.isLoggedIn());
    EXPECT_EQ(store().loginState(), 1u);
    EXPECT_EQ(im::Manager::shared().getLoginUser(), QString());
}
