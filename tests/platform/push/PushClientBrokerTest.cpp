#include "push/MqttConnection.h"
#include "push/PushClient.h"
#include "push/PushClientDelegate.h"
#include "push/PushCommand.h"
#include "push/PushService.h"

#include "foundation/UserDefaults.h"
#include "support/PushBroker.h"
#include "support/TempSandbox.h"
#include "ui/testing/EventLoop.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Generous: CI runs many sanitizer processes at once, and a reconnect after
// a broker restart waits out the client's first back-off delay.
constexpr int kBrokerWaitMs = 20000;

struct BrokerReceived {
    QByteArray payload;
    QString messageId;
    bool offline = false;
};

class BrokerDelegate : public push::PushClientDelegate {
public:
    void pushClientDidRegisterClient(const QString &clientId) override { registered << clientId; }
    void pushClientDidReceivePayload(const QByteArray &payload, const QString &, const QString &messageId, bool offline,
                                     const QString &) override
    {
        received.push_back({payload, messageId, offline});
    }
    void pushClientDidOccurError(const fnd::Error &error) override { errors.push_back(error); }
    void pushClientDidReceiveNotification(const QByteArray &userInfo, const QString &) override
    {
        notifications << userInfo;
    }

    QStringList registered;
    QList<QByteArray> notifications;
    std::vector<BrokerReceived> received;
    std::vector<fnd::Error> errors;
};

// A broker of the test's own, the server publishing on it, and clients of
// the application that log in with the bundle's push keys.
class PushClientBrokerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(broker.isRunning());
        ASSERT_TRUE(connectServer());
    }
    bool connectServer()
    {
        const auto &a = broker.accounts();
        return server.connectToBroker(address(), a.serverUser, a.serverSecret, a.appId);
    }
    push::BrokerAddress address() const { return {broker.host(), broker.port()}; }

    // A started client, waited for until it reported its id.
    std::unique_ptr<push::PushClient> startClient(BrokerDelegate &delegate, const QString &secret = {})
    {
        auto client = std::make_unique<push::PushClient>(&inProcess);
        client->setBroker(address());
        const auto &a = broker.accounts();
        client->start(a.appId, a.appKey, secret.isEmpty() ? a.appSecret : secret, &delegate);
        return client;
    }
    // Registered, and subscribed: what is published before the broker has
    // the subscription goes to nobody.
    static bool waitRegistered(const BrokerDelegate &delegate, const push::PushClient &client)
    {
        return ui::test::runUntil([&] { return !delegate.registered.isEmpty() && client.isSettled(); },
                                  kBrokerWaitMs);
    }
    static bool waitCount(const BrokerDelegate &delegate, size_t count)
    {
        return ui::test::runUntil([&] { return delegate.received.size() >= count; }, kBrokerWaitMs);
    }
    static QList<QByteArray> payloads(const BrokerDelegate &delegate)
    {
        QList<QByteArray> list;
        for (const BrokerReceived &r : delegate.received)
            list << r.payload;
        return list;
    }

    testsupport::TempSandbox sandbox;
    testsupport::PushBroker broker;
    push::PushService inProcess; // what the client falls back on; unused here
    push::PushService server;
};

} // namespace

TEST_F(PushClientBrokerTest, TheInstallationsIdIsMadeOnceAndItsTopicsCarryMessages)
{
    BrokerDelegate delegate;
    auto client = startClient(delegate);
    ASSERT_TRUE(waitRegistered(delegate, *client));
    const QString id = client->clientId();
    EXPECT_EQ(delegate.registered, QStringList{id});
    EXPECT_EQ(client->status(), push::PushClient::Status::Started);
    EXPECT_EQ(fnd::UserDefaults::standard()
                  .dictionaryForKey(push::PushService::ClientIdsDefaultsKey)
                  .value(broker.accounts().appId)
                  .toString(),
              id);
    EXPECT_EQ(client->topics(),
              (QStringList{"kx/" + broker.accounts().appId + "/cid/" + id, "kx/" + broker.accounts().appId + "/all"}));

    ASSERT_TRUE(server.pushToAll(R"({"type":2,"msg":"维护"})"));
    const QString firstId = server.lastMessageId();
    ASSERT_TRUE(server.pushToClient(id, R"({"type":0})"));
    ASSERT_TRUE(server.pushToClient("someone-else", R"({"type":9})"));
    ASSERT_TRUE(waitCount(delegate, 2));
    ui::test::runFor(200);
    EXPECT_EQ(payloads(delegate), (QList<QByteArray>{R"({"type":2,"msg":"维护"})", R"({"type":0})"}));
    EXPECT_EQ(delegate.received[0].messageId, firstId);
    EXPECT_FALSE(delegate.received[0].offline);

    // A second run of the same installation keeps its id.
    client.reset();
    BrokerDelegate again;
    auto second = startClient(again);
    ASSERT_TRUE(waitRegistered(again, *second));
    EXPECT_EQ(second->clientId(), id);
}

TEST_F(PushClientBrokerTest, ARefusedLoginIsReportedAsInvalidCredentialsAndNotRetried)
{
    BrokerDelegate delegate;
    auto client = startClient(delegate, QStringLiteral("wrong-secret"));
    ASSERT_TRUE(ui::test::runUntil([&] { return !delegate.errors.empty(); }, kBrokerWaitMs));
    EXPECT_EQ(delegate.errors[0].code(), push::PushClient::ErrorInvalidCredentials);
    EXPECT_EQ(delegate.errors[0].domain(), push::PushClient::ErrorDomain);
    EXPECT_FALSE(delegate.errors[0].localizedDescription().contains("wrong-secret"));
    EXPECT_EQ(client->status(), push::PushClient::Status::Stopped);
    ui::test::runFor(1500); // past the first reconnect delay
    EXPECT_EQ(delegate.errors.size(), 1u);
    EXPECT_TRUE(delegate.registered.isEmpty());
}

TEST_F(PushClientBrokerTest, TheApplicationsKeyMayOnlyReadAndOnlyItsOwnApplication)
{
    const auto &a = broker.accounts();
    push::PushService asApp;
    ASSERT_TRUE(asApp.connectToBroker(address(), a.appKey, a.appSecret, a.appId));
    EXPECT_FALSE(asApp.pushToAll("{}")) << "the key must not write";

    push::MqttConnection reader;
    QStringList topics;
    QObject::connect(
        &reader, &push::MqttConnection::messageReceived,
        [&](const QString &topic, const QByteArray &, const QHash<QString, QString> &) { topics << topic; });
    ASSERT_TRUE(reader.open(address(), {"reader", a.appKey, a.appSecret, false}));
    ASSERT_TRUE(reader.waitForConnected(kBrokerWaitMs));
    reader.subscribe("kx/other-app/all");
    reader.subscribe("kx/" + a.appId + "/all");
    ASSERT_TRUE(ui::test::runUntil([&] { return reader.isSettled(); }, kBrokerWaitMs));
    ASSERT_TRUE(server.pushToAll("{}", "other-app"));
    ASSERT_TRUE(server.pushToAll("{}"));
    ASSERT_TRUE(ui::test::runUntil([&] { return !topics.isEmpty(); }, kBrokerWaitMs));
    ui::test::runFor(200);
    EXPECT_FALSE(topics.contains("kx/other-app/all"));
    EXPECT_TRUE(topics.contains("kx/" + a.appId + "/all"));
}

TEST_F(PushClientBrokerTest, BoundAliasesReceiveUnboundOnesStopAndBadNamesAreRefused)
{
    BrokerDelegate delegate;
    auto client = startClient(delegate);
    client->bindAlias("u-42"); // before the connection: subscribed once it is up
    client->bindAlias("a/b");
    client->bindAlias("#");
    ASSERT_TRUE(waitRegistered(delegate, *client));
    EXPECT_TRUE(client->topics().contains("kx/" + broker.accounts().appId + "/alias/u-42"));
    EXPECT_EQ(client->topics().size(), 3);

    ASSERT_TRUE(server.pushToAlias("u-42", "to-42"));
    ASSERT_TRUE(waitCount(delegate, 1));
    client->unbindAlias("u-42");
    ASSERT_TRUE(ui::test::runUntil([&] { return client->isSettled(); }, kBrokerWaitMs));
    ASSERT_TRUE(server.pushToAlias("u-42", "after-unbind"));
    ASSERT_TRUE(server.pushToClient(client->clientId(), "marker"));
    ASSERT_TRUE(ui::test::runUntil([&] { return payloads(delegate).contains("marker"); }, kBrokerWaitMs));
    EXPECT_FALSE(payloads(delegate).contains("after-unbind")) << "sent before the marker, on the unbound alias";
    EXPECT_FALSE(server.pushToAlias("a/b", "x")) << "not a topic level";
}

TEST_F(PushClientBrokerTest, MessagesSentWhileAwayArriveOnceAtTheNextStartMarkedOffline)
{
    QString id;
    {
        BrokerDelegate delegate;
        auto client = startClient(delegate);
        ASSERT_TRUE(waitRegistered(delegate, *client));
        id = client->clientId();
    }
    ASSERT_TRUE(server.pushToClient(id, "while-away"));
    ASSERT_TRUE(server.pushToAll("to-all-while-away"));

    BrokerDelegate delegate;
    auto client = startClient(delegate);
    ASSERT_TRUE(waitCount(delegate, 2));
    ui::test::runFor(300);
    EXPECT_EQ(payloads(delegate), (QList<QByteArray>{"while-away", "to-all-while-away"}));
    EXPECT_TRUE(delegate.received[0].offline);
}

TEST_F(PushClientBrokerTest, ARedeliveredMessageIdShowsNothingAndOnlyTheLastHundredAreKept)
{
    BrokerDelegate delegate;
    auto client = startClient(delegate);
    ASSERT_TRUE(waitRegistered(delegate, *client));
    const QString topic = "kx/" + broker.accounts().appId + "/cid/" + client->clientId();
    push::MqttConnection raw;
    const auto &a = broker.accounts();
    ASSERT_TRUE(raw.open(address(), {"raw-server", a.serverUser, a.serverSecret, false}));
    ASSERT_TRUE(raw.waitForConnected(kBrokerWaitMs));
    auto send = [&](const QString &messageId, const QByteArray &payload) {
        return raw.publish(topic, payload, {{push::PushClient::MessageIdProperty, messageId}}, kBrokerWaitMs);
    };
    ASSERT_TRUE(send("m-0", "first"));
    ASSERT_TRUE(send("m-0", "again"));
    for (int i = 1; i <= push::PushClient::RememberedMessageIds; ++i)
        ASSERT_TRUE(send(QString("m-%1").arg(i), "fill"));
    ASSERT_TRUE(send("m-0", "forgotten-so-new"));
    ASSERT_TRUE(waitCount(delegate, 102));
    ui::test::runFor(300);
    EXPECT_EQ(delegate.received.size(), 102u);
    EXPECT_EQ(delegate.received.front().payload, "first");
    EXPECT_EQ(delegate.received.back().payload, "forgotten-so-new");

    // The next run remembers them: m-2 … m-100 and m-0 (m-1 made room for it).
    client.reset();
    BrokerDelegate next;
    auto second = startClient(next);
    ASSERT_TRUE(waitRegistered(next, *second));
    ASSERT_TRUE(send("m-50", "seen-in-the-last-run"));
    ASSERT_TRUE(send("m-0", "seen-too"));
    ASSERT_TRUE(send("m-1", "forgotten"));
    ASSERT_TRUE(waitCount(next, 1));
    ui::test::runFor(300);
    EXPECT_EQ(payloads(next), QList<QByteArray>{"forgotten"});
}

TEST_F(PushClientBrokerTest, AfterTheBrokerRestartsTheClientReconnectsWithItsSession)
{
    BrokerDelegate delegate;
    auto client = startClient(delegate);
    client->bindAlias("u-7");
    ASSERT_TRUE(waitRegistered(delegate, *client));
    ASSERT_TRUE(ui::test::runUntil([&] { return client->isSettled(); }, kBrokerWaitMs));
    ASSERT_TRUE(broker.restart());
    ASSERT_TRUE(connectServer());
    ASSERT_TRUE(ui::test::runUntil(
        [&] {
            server.pushToAlias("u-7", "after-restart");
            return !delegate.received.empty();
        },
        kBrokerWaitMs));
    EXPECT_EQ(delegate.received[0].payload, "after-restart");
    EXPECT_EQ(delegate.registered.size(), 1) << "the id is reported once per run";
}

TEST_F(PushClientBrokerTest, TheRunCommandsMessagesGoThroughTheBrokerNamedByTheEnvironment)
{
    const auto &a = broker.accounts();
    qputenv(push::BrokerAddress::EnvironmentVariable, broker.address().toUtf8());
    qputenv("KX_PUSH_SERVER_USER", a.serverUser.toUtf8());
    qputenv("KX_PUSH_SERVER_SECRET", a.serverSecret.toUtf8());
    BrokerDelegate delegate;
    auto client = std::make_unique<push::PushClient>(&inProcess); // the broker from the environment
    client->start(a.appId, a.appKey, a.appSecret, &delegate);
    ASSERT_TRUE(waitRegistered(delegate, *client));
    const auto command = push::PushCommand::parse(R"(push-message {"type":2,"msg":"经由代理"})");
    ASSERT_TRUE(command);
    command->deliver(&inProcess);
    qunsetenv(push::BrokerAddress::EnvironmentVariable);
    qunsetenv("KX_PUSH_SERVER_USER");
    qunsetenv("KX_PUSH_SERVER_SECRET");
    EXPECT_TRUE(inProcess.usesBroker());
    ASSERT_TRUE(waitCount(delegate, 1));
    EXPECT_EQ(delegate.received[0].payload, R"({"type":2,"msg":"经由代理"})");
    EXPECT_EQ(inProcess.heldMessageCount(), 0) << "nothing kept in-process";
}

TEST_F(PushClientBrokerTest, AClientStartedWhileTheBrokerIsDownConnectsOnceItIsBack)
{
    broker.stop();
    BrokerDelegate delegate;
    auto client = startClient(delegate);
    ui::test::runFor(500);
    EXPECT_TRUE(delegate.registered.isEmpty());
    EXPECT_TRUE(delegate.errors.empty()) << "a broker that is away is no refusal";
    EXPECT_EQ(client->status(), push::PushClient::Status::Starting);
    ASSERT_TRUE(broker.restart());
    ASSERT_TRUE(waitRegistered(delegate, *client));
    ASSERT_TRUE(connectServer());
    ASSERT_TRUE(server.pushToClient(client->clientId(), "back"));
    ASSERT_TRUE(waitCount(delegate, 1));
    EXPECT_EQ(delegate.received[0].payload, "back");
}

TEST_F(PushClientBrokerTest, TheDevicesNotificationsArriveOnItsTokensTopicApartFromMessages)
{
    const QString app = "kx/" + broker.accounts().appId;
    const QString token = QStringLiteral("0a1b2c3d").repeated(8);
    BrokerDelegate delegate;
    auto client = startClient(delegate);
    client->registerDeviceToken(token); // before the connection: listened to once it is up
    ASSERT_TRUE(waitRegistered(delegate, *client));
    EXPECT_TRUE(client->topics().contains(app + "/apns/" + token));

    ASSERT_TRUE(server.pushNotification(token, R"({"payload":"{\"type\":4,\"id\":\"n-1\"}"})"));
    ASSERT_TRUE(server.pushNotification("another-device", R"({"payload":"not mine"})"));
    ASSERT_TRUE(server.pushToClient(client->clientId(), "marker"));
    ASSERT_TRUE(ui::test::runUntil([&] { return payloads(delegate).contains("marker"); }, kBrokerWaitMs));
    ui::test::runFor(100);
    EXPECT_EQ(delegate.notifications, QList<QByteArray>{R"({"payload":"{\"type\":4,\"id\":\"n-1\"}"})"});
    EXPECT_EQ(payloads(delegate), QList<QByteArray>{"marker"}) << "a notification is no transparent message";

    // A new token: the old one's notifications stop.
    const QString renewed = QStringLiteral("ffee").repeated(16);
    client->registerDeviceToken(renewed);
    EXPECT_FALSE(client->topics().contains(app + "/apns/" + token));
    ASSERT_TRUE(ui::test::runUntil([&] { return client->isSettled(); }, kBrokerWaitMs));
    ASSERT_TRUE(server.pushNotification(token, "old"));
    ASSERT_TRUE(server.pushNotification(renewed, "new"));
    ASSERT_TRUE(ui::test::runUntil([&] { return delegate.notifications.contains("new"); }, kBrokerWaitMs));
    EXPECT_FALSE(delegate.notifications.contains("old"));

    client->registerDeviceToken("a/#");
    EXPECT_FALSE(client->topics().join(' ').contains("apns")) << "a token that is no topic level is not listened to";
}
