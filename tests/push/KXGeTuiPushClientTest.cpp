#include "push/KXGeTuiPushClient.h"

#include "push/KXGeTuiManager.h"
#include "push/PushService.h"

#include "account/KXUser.h"
#include "core/KXAppEngine.h"
#include "support/TempSandbox.h"
#include "ui/testing/EventLoop.h"

#include <gtest/gtest.h>

namespace {

// The push manager on a push service of the test's own, as the application wires it.
class KXGeTuiPushClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager = KXGeTuiPushClient::makeManager(&service);
        payloads = manager->rac_didReceiveGetuiPayloadSignal().subscribe(
            [this](const QVariantMap &payload) { received.push_back(payload); });
    }
    void launch()
    {
        ASSERT_TRUE(manager->applicationDidFinishLaunchingWithOptions(nullptr, {}));
        ASSERT_TRUE(ui::test::runUntil([&] { return !manager->clientId().isEmpty(); }));
    }

    testsupport::TempSandbox sandbox;
    push::PushService service;
    std::shared_ptr<KXGeTuiManager> manager;
    fnd::Subscription payloads;
    std::vector<QVariantMap> received;
};

} // namespace

TEST_F(KXGeTuiPushClientTest, LaunchRegistersWithTheServiceAndItsMessagesBecomePayloads)
{
    QStringList ids;
    auto idSubscription = manager->rac_didRegisterGetuiClientSignal().subscribe([&](const QString &id) { ids << id; });
    launch();
    EXPECT_EQ(ids, QStringList{manager->clientId()});
    const auto *client = dynamic_cast<KXGeTuiPushClient *>(manager->pushClient().get());
    ASSERT_NE(client, nullptr);
    const QVariantMap keys = KXAppEngine::dictionaryForSystemKey("个推").value_or(QVariantMap());
    EXPECT_EQ(client->client().appId(), keys.value("kAppId").toString());
    EXPECT_TRUE(client->client().isBackgroundEnabled());

    service.pushMessage(R"({"type":2,"msg":"维护通知"})");
    service.pushMessage("not json");
    ui::test::runFor(30);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].value("msg"), "维护通知");
}

TEST_F(KXGeTuiPushClientTest, TheTokenAndTheAliasReachTheServiceAndTerminationLeavesIt)
{
    KXAppEngine::registerManager(manager);
    launch();
    KXAppEngine::shareEngine().applicationDidRegisterForRemoteNotificationsWithDeviceToken(
        nullptr, QByteArray::fromHex("00a1b2c3d4e5f607"));
    EXPECT_EQ(service.deviceToken(manager->clientId()), "00a1b2c3d4e5f607");
    KXUser::setUserInfo(QVariantMap{{"user_id", "u-42"}, {"token", "tok"}});
    manager->bindUserId("u-42", true);
    EXPECT_EQ(service.aliases(manager->clientId()), QStringList{"u-42"});
    manager->bindUserId("u-42", false);
    EXPECT_TRUE(service.aliases(manager->clientId()).isEmpty());

    manager->applicationWillTerminate(nullptr);
    service.pushMessage(R"({"type":0})");
    ui::test::runFor(30);
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(service.heldMessageCount(), 1) << "held for a later run";
    KXAppEngine::unregisterManager(manager);
}

TEST_F(KXGeTuiPushClientTest, MessagesSentBeforeLaunchArriveOnceRegistered)
{
    service.pushMessage(R"({"type":1})");
    launch();
    ASSERT_TRUE(ui::test::runUntil([&] { return !received.empty(); }));
    EXPECT_EQ(received[0].value("type").toInt(), 1);
}
