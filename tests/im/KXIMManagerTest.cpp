#include "ImServerFixture.h"

#include "im/KXIMManager.h"

#include <QRegularExpression>

namespace {

class KXIMManagerTest : public imtest::ImServerFixture {
protected:
    static qsizetype signatureRequests() { return server().requestsFor("im.getimsig").size(); }
    static bool waitForSignature()
    {
        return QTest::qWaitFor([] { return !KXUser::me()->sig.isEmpty(); }, 10000);
    }

    KXIMManager manager;
};

} // namespace

TEST_F(KXIMManagerTest, TwoQuickChecksAskForTheChatIdentityOnceAndKeepItInMemory)
{
    logInSample();
    manager.checkIMLogin();
    manager.checkIMLogin();
    EXPECT_TRUE(manager.isLoggingIn());
    ASSERT_TRUE(waitForSignature());
    QTest::qWait(50);
    EXPECT_EQ(signatureRequests(), 1);
    EXPECT_EQ(KXUser::me()->im_id, "10001");
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(KXUser::me()->sig).hasMatch()) << qPrintable(KXUser::me()->sig);
    EXPECT_TRUE(manager.isLoggedIn());

    manager.checkIMLogin();
    QTest::qWait(50);
    EXPECT_EQ(signatureRequests(), 1) << "logged in to chat: nothing more";

    ASSERT_TRUE(KXUser::save());
    EXPECT_EQ(storedUser().value("sig"), QVariant("")) << "the chat identity stays in memory";
    EXPECT_EQ(storedUser().value("im_id"), QVariant(""));
}

TEST_F(KXIMManagerTest, NobodyLoggedInAsksNothing)
{
    manager.checkIMLogin();
    QTest::qWait(100);
    EXPECT_EQ(signatureRequests(), 0);
    EXPECT_FALSE(manager.isLoggingIn());
}

TEST_F(KXIMManagerTest, AFailedAskIsTriedAgainAtTheNextCheck)
{
    logInSample();
    const QString token = KXUser::me()->token;
    KXUser::me()->token = "expired";
    manager.checkIMLogin();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !manager.isLoggingIn(); }, 10000));
    EXPECT_FALSE(manager.isLoggedIn());
    EXPECT_EQ(signatureRequests(), 1);
    KXUser::me()->token = token;
    manager.checkIMLogin();
    ASSERT_TRUE(waitForSignature());
    EXPECT_EQ(signatureRequests(), 2);
}

TEST_F(KXIMManagerTest, AReplyArrivingAfterALogoutIsDropped)
{
    logInSample();
    server().setDelay("im.getimsig", 300);
    manager.checkIMLogin();
    manager.logOutIm();
    KXUser::clear();
    ASSERT_TRUE(QTest::qWaitFor([] { return signatureRequests() > 0; }, 5000)) << "the chat identity was asked for";
    QTest::qWait(600);
    EXPECT_EQ(KXUser::me()->sig, QString()) << "the reply was for the user who left";
    EXPECT_FALSE(manager.isLoggedIn());
}
