/*
 * Checks what a logout does outside the settings screen, using the real chat, push and share
 * managers and a push client that only takes notes. The fixture swaps these managers into the
 * shared engine for each test and puts the earlier ones back afterwards. The test logs in to the
 * account and then to the chat, logs out through a KXSettingVC, and reads the order of events from
 * the recorded alias calls, the stored user and the request that follows.
 */
#include "account/AccountServerFixture.h"

#include "usercenter/KXSettingVC.h"

#include "account/KXAccountRequests.h"
#include "account/KXShareManager.h"
#include "im/KXIMManager.h"
#include "push/KXAppEngine+SystemMessage.h"
#include "push/KXGeTuiManager.h"
#include "push/KXPushClient.h"

#include "core/KXAppEngine.h"
#include "support/Prosody.h"

namespace {

// Stands in for the outside push service; notes the alias calls and who the
// current user was at each.
class AliasRecordingPushClient : public KXPushClient {
public:
    void start(const QString &, const QString &, const QString &) override {}
    void runBackgroundEnable(bool) override {}
    void registerDeviceToken(const QString &) override {}
    void bindAlias(const QString &alias) override { calls << "bind:" + alias; }
    // Notes the user at the moment of the call, because the order cannot be seen afterwards: the
    // logout has emptied the user by the time the test looks.
    void unbindAlias(const QString &alias) override
    {
        calls << "unbind:" + alias;
        userAtUnbind = KXUser::me()->user_id;
    }
    void resume() override {}
    void destroy() override {}

    QStringList calls;
    QString userAtUnbind;
};

// The real chat, push and share managers registered with the engine in
// place of whatever other tests left there.
class KXSettingVCTest : public accounttest::AccountServerFixture {
protected:
    // The chat login hands out identities on a chat server: started before
    // the development server, which then answers im.getimsig on it.
    static void SetUpTestSuite() { ASSERT_TRUE(testsupport::Prosody::shared().isRunning()); }

    void SetUp() override
    {
        AccountServerFixture::SetUp();
        // Logout refreshes the system messages through the push library's refresh.
        KXAppEngineSystemMessage::registerRefresh();
        // Kept as a copy, so that the loop below can unregister managers without changing the list
        // it walks, and TearDown() can register them again.
        m_saved = KXAppEngine::shareEngine().managerArray();
        for (const auto &manager : m_saved)
            KXAppEngine::unregisterManager(manager);
        // The recording client is in place before the push manager is registered, so the engine
        // only meets a manager that already has it.
        push->setPushClient(pushClient);
        for (const KXAppEngine::Manager &manager : {KXAppEngine::Manager(im), KXAppEngine::Manager(push),
                                                    KXAppEngine::Manager(share)})
            KXAppEngine::registerManager(manager);
    }
    void TearDown() override
    {
        // Walks a copy for the same reason as in SetUp(): unregistering changes the engine's own
        // list.
        for (const auto &m : std::vector<KXAppEngine::Manager>(KXAppEngine::shareEngine().managerArray()))
            KXAppEngine::unregisterManager(m);
        for (const auto &m : m_saved)
            KXAppEngine::registerManager(m);
        AccountServerFixture::TearDown();
    }

    std::shared_ptr<KXIMManager> im = std::make_shared<KXIMManager>();
    std::shared_ptr<KXGeTuiManager> push = std::make_shared<KXGeTuiManager>();
    std::shared_ptr<KXShareManager> share = std::make_shared<KXShareManager>();
    std::shared_ptr<AliasRecordingPushClient> pushClient = std::make_shared<AliasRecordingPushClient>();

private:
    std::vector<KXAppEngine::Manager> m_saved;
};

} // namespace

TEST_F(KXSettingVCTest, LogoutUnbindsTheLeavingUsersAliasThenEmptiesTheUserAndRefreshesMessages)
{
    const auto login = run([](auto s, auto f) { return KXAccountRequests::userLoginWithName("sample", "kx123456", s, f); });
    KXUser::setUserInfo(login.reply.value("data"));
    // The chat login needs the user set on the line before and finishes later. Without the wait,
    // the check that logout ends the chat session would prove nothing.
    im->checkIMLogin();
    ASSERT_TRUE(QTest::qWaitFor([&] { return im->isLoggedIn(); }, 10000));
    // Forgets the requests made while logging in, so the first message refresh found below comes
    // from the logout.
    server().reset();

    KXSettingVC settings;
    settings.logOutFunction();

    // The whole list is compared, so a second unbinding or a new binding during logout would fail
    // as well.
    EXPECT_EQ(pushClient->calls, QStringList{"unbind:10001"});
    EXPECT_EQ(pushClient->userAtUnbind, "10001") << "unbound while the leaving user was still set";
    EXPECT_FALSE(im->isLoggedIn());
    EXPECT_FALSE(KXUser::isLogin());
    EXPECT_EQ(KXUser::me()->sig, QString());
    const QVariantMap stored = storedUser();
    EXPECT_EQ(stored.value("user_id"), QVariant(""));
    EXPECT_EQ(stored.value("token"), QVariant(""));
    EXPECT_EQ(stored.value("nickname"), QVariant(""));
    ASSERT_TRUE(QTest::qWaitFor([] { return !server().requestsFor("messagegroup.list").isEmpty(); }, 10000));
    // The empty user id shows that the refresh was sent after the user had been emptied.
    const QJsonObject refresh = server().requestsFor("messagegroup.list").first();
    EXPECT_EQ(refresh.value("fields").toObject().value("userId").toString(), "") << "asked for nobody";
}
