/*
 * Runs the push manager made by KXGeTuiPushClient::makeManager through launch, message delivery,
 * alias changes and termination, first on an in-process PushService and then over a broker. Both
 * fixtures subscribe to the payload signal before they launch, so a message that was waiting is
 * recorded as soon as it comes in. Registration finishes on the event loop, so the tests spin it
 * until the client id appears and, on the broker, until the client has settled.
 */
#include "push/KXGeTuiPushClient.h"

#include "push/KXGeTuiManager.h"
#include "push/PushService.h"

#include "account/KXUser.h"
#include "core/KXAppEngine.h"
#include "support/DevServer.h"
#include "support/PushBroker.h"
#include "support/TempSandbox.h"
#include "ui/testing/EventLoop.h"

#include <QJsonDocument>
#include <QJsonObject>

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

    // Members are destroyed in reverse order, so the manager goes before the service whose address
    // it was given, and the sandbox goes last.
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
    // This cannot be parsed, so it must yield no payload. The wait gives both messages time to
    // come through, and the exact count below shows that only the first did.
    service.pushMessage("not json");
    ui::test::runFor(30);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].value("msg"), "维护通知");
}

TEST_F(KXGeTuiPushClientTest, TheTokenAndTheAliasReachTheServiceAndTerminationLeavesIt)
{
    // The device token is handed to the shared engine, and the manager hears of it as a registered
    // manager. The engine outlives the test, hence the unregistering at the end.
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
    // The list would also be empty while a message was still on its way, so the loop runs for a
    // while before the check.
    ui::test::runFor(30);
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(service.heldMessageCount(), 1) << "held for a later run";
    KXAppEngine::unregisterManager(manager);
}

TEST_F(KXGeTuiPushClientTest, MessagesSentBeforeLaunchArriveOnceRegistered)
{
    service.pushMessage(R"({"type":1})");
    launch();
    // launch() waits for the client id only, so the held message may still be on its way when it
    // returns.
    ASSERT_TRUE(ui::test::runUntil([&] { return !received.empty(); }));
    EXPECT_EQ(received[0].value("type").toInt(), 1);
}

namespace {

// The push manager as the application runs it, on a broker of the test's
// own (KX_PUSH_BROKER), with the server publishing there.
class KXGeTuiBrokerTest : public ::testing::Test {
protected:
    static constexpr int kWaitMs = 20000;

    void SetUp() override
    {
        ASSERT_TRUE(broker.isRunning());
        // Set before launch() makes a manager. The variable belongs to the whole process, so
        // TearDown removes it and later tests do not inherit this broker's address.
        qputenv(push::BrokerAddress::EnvironmentVariable, broker.address().toUtf8());
        const auto &a = broker.accounts();
        ASSERT_TRUE(server.connectToBroker({broker.host(), broker.port()}, a.serverUser, a.serverSecret, a.appId));
    }
    void TearDown() override { qunsetenv(push::BrokerAddress::EnvironmentVariable); }

    struct Run {
        std::shared_ptr<KXGeTuiManager> manager;
        fnd::Subscription payloads;
        std::vector<QVariantMap> received;
        const push::PushClient &client() const
        {
            return dynamic_cast<KXGeTuiPushClient &>(*manager->pushClient()).client();
        }
    };
    // Gives null when the client has not registered and settled within kWaitMs, so callers assert
    // the result before using it.
    std::unique_ptr<Run> launch()
    {
        // On the heap because the payload callback below captures the Run's address, which must
        // stay the same when the pointer is returned.
        auto run = std::make_unique<Run>();
        run->manager = KXGeTuiPushClient::makeManager(&inProcess);
        run->payloads = run->manager->rac_didReceiveGetuiPayloadSignal().subscribe(
            [r = run.get()](const QVariantMap &payload) { r->received.push_back(payload); });
        run->manager->applicationDidFinishLaunchingWithOptions(nullptr, {});
        // Subscribed too: what is published before that goes to nobody.
        if (!ui::test::runUntil([&] { return !run->manager->clientId().isEmpty() && run->client().isSettled(); },
                                kWaitMs))
            return nullptr;
        return run;
    }
    QString aliasTopic(const QString &alias) const { return "kx/" + broker.accounts().appId + "/alias/" + alias; }

    testsupport::TempSandbox sandbox;
    testsupport::PushBroker broker;
    // makeManager asks for a service, but nothing here publishes through this one; the messages
    // the tests expect come by way of the broker.
    push::PushService inProcess;
    push::PushService server;
};

} // namespace

TEST_F(KXGeTuiBrokerTest, TheAliasFollowsLoginAndLogoutOnTheBroker)
{
    // An earlier test may have left a user signed in, whose alias would be bound at launch and
    // make three topics instead of two.
    KXUser::clear();
    auto run = launch();
    ASSERT_TRUE(run);
    EXPECT_EQ(run->client().topics().size(), 2) << "signed out: no alias";

    KXUser::setUserInfo(QVariantMap{{"user_id", "u-42"}, {"token", "tok"}});
    run->manager->bindUserId("u-42", true);
    EXPECT_TRUE(run->client().topics().contains(aliasTopic("u-42")));
    // The topic is listed as soon as it is bound, while the broker may not have confirmed it yet.
    // Publishing before the client settles could reach nobody.
    ASSERT_TRUE(ui::test::runUntil([&] { return run->client().isSettled(); }, kWaitMs));
    ASSERT_TRUE(server.pushToAlias("u-42", R"({"type":2,"msg":"给你的"})"));
    ASSERT_TRUE(ui::test::runUntil([&] { return !run->received.empty(); }, kWaitMs));
    EXPECT_EQ(run->received[0].value("msg"), "给你的");

    // The logout clears the user first, then unbinds the id that left.
    KXUser::clear();
    run->manager->bindUserId("u-42", false);
    EXPECT_FALSE(run->client().topics().contains(aliasTopic("u-42")));
    ASSERT_TRUE(ui::test::runUntil([&] { return run->client().isSettled(); }, kWaitMs));
    run->received.clear();
    ASSERT_TRUE(server.pushToAlias("u-42", R"({"type":2,"msg":"too late"})"));
    // A message that must not arrive cannot be waited for. The marker goes out later, to the
    // client id that is still bound, so once it is here the earlier message would have come too,
    // given that the broker keeps the order of sending.
    ASSERT_TRUE(server.pushToClient(run->manager->clientId(), R"({"type":2,"msg":"marker"})"));
    auto messages = [&] {
        QStringList texts;
        for (const QVariantMap &payload : run->received)
            texts << payload.value("msg").toString();
        return texts;
    };
    ASSERT_TRUE(ui::test::runUntil([&] { return messages().contains("marker"); }, kWaitMs));
    EXPECT_FALSE(messages().contains("too late")) << "sent before the marker, on the unbound alias";
}

TEST_F(KXGeTuiBrokerTest, AMessageSentWhileTheApplicationIsClosedArrivesOnceAtTheNextStart)
{
    QString clientId;
    {
        auto first = launch();
        ASSERT_TRUE(first);
        clientId = first->manager->clientId();
        first->manager->applicationWillTerminate(nullptr);
    }
    // The first Run is destroyed at the end of its block, so its client is gone when this is
    // published and the broker has to hold the message.
    ASSERT_TRUE(server.pushToClient(clientId, R"({"type":1})"));

    auto second = launch();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->manager->clientId(), clientId);
    ASSERT_TRUE(ui::test::runUntil([&] { return !second->received.empty(); }, kWaitMs));
    EXPECT_EQ(second->received[0].value("type").toInt(), 1);
    second->manager->applicationWillTerminate(nullptr);
    second.reset();

    auto third = launch();
    ASSERT_TRUE(third);
    ASSERT_TRUE(server.pushToClient(clientId, R"({"type":0})"));
    ASSERT_TRUE(ui::test::runUntil([&] { return !third->received.empty(); }, kWaitMs));
    // The new message has arrived; the extra time lets a repeat of the type 1 message show up,
    // which would make the count two.
    ui::test::runFor(200);
    ASSERT_EQ(third->received.size(), 1u) << "the earlier message is not shown again";
    EXPECT_EQ(third->received[0].value("type").toInt(), 0);
}

TEST_F(KXGeTuiBrokerTest, TheServersNewAnnouncementsAndRemindersArePushedToEveryoneAndToTheUser)
{
    const auto &a = broker.accounts();
    // This server logs in to the broker itself with the server account, so the pushes below come
    // from it and not from the fixture's server member.
    testsupport::DevServer devserver({"--broker", broker.address(), "--broker-login",
                                      a.serverUser + ":" + a.serverSecret, "--broker-app", a.appId});
    ASSERT_TRUE(devserver.isRunning());
    KXUser::setUserInfo(QVariantMap{{"user_id", "u-9"}, {"token", "tok"}});
    auto run = launch(); // logged in: the alias is bound with the client id
    ASSERT_TRUE(run);
    ASSERT_TRUE(ui::test::runUntil([&] { return run->client().isSettled(); }, kWaitMs));
    EXPECT_TRUE(run->client().topics().contains(aliasTopic("u-9")));

    const QJsonObject reminded =
        QJsonDocument::fromJson(devserver.post("/__admin/remind", "userId=u-9")).object();
    EXPECT_TRUE(reminded.value("data").toObject().value("pushed").toBool());
    ASSERT_TRUE(ui::test::runUntil([&] { return !run->received.empty(); }, kWaitMs));
    EXPECT_EQ(run->received[0], (QVariantMap{{"type", 1}}));

    devserver.post("/__admin/announce", "text=x");
    ASSERT_TRUE(ui::test::runUntil([&] { return run->received.size() >= 2; }, kWaitMs));
    EXPECT_EQ(run->received[1], (QVariantMap{{"type", 0}}));

    // A guest has no alias: nothing is pushed for a device's reminder.
    const QJsonObject guest =
        QJsonDocument::fromJson(devserver.post("/__admin/remind", "deviceId=d-1")).object();
    EXPECT_FALSE(guest.value("data").toObject().value("pushed").toBool());
    KXUser::clear();
}
