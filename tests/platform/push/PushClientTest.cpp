#include "push/PushClient.h"
#include "push/PushClientDelegate.h"
#include "push/PushCommand.h"
#include "push/PushService.h"

#include "support/TempSandbox.h"
#include "ui/testing/EventLoop.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct Received {
    QByteArray payload;
    QString taskId;
    QString messageId;
    bool offline = false;
    QString appId;
};

class RecordingDelegate : public push::PushClientDelegate {
public:
    void pushClientDidRegisterClient(const QString &clientId) override { clientIds << clientId; }
    void pushClientDidReceivePayload(const QByteArray &payload, const QString &taskId, const QString &messageId,
                                     bool offline, const QString &appId) override
    {
        messages.push_back({payload, taskId, messageId, offline, appId});
    }
    void pushClientDidOccurError(const fnd::Error &error) override { errors.push_back(error); }

    QStringList clientIds;
    std::vector<Received> messages;
    std::vector<fnd::Error> errors;
};

class PushClientTest : public ::testing::Test {
protected:
    std::unique_ptr<push::PushClient> startedClient(RecordingDelegate &delegate, const QString &appId = "app-1")
    {
        auto client = std::make_unique<push::PushClient>(&service);
        client->start(appId, "key", "secret", &delegate);
        ui::test::runUntil([&] { return !delegate.clientIds.isEmpty(); });
        return client;
    }
    // Long enough for anything queued to arrive.
    static void turn() { ui::test::runFor(20); }

    testsupport::TempSandbox sandbox;
    push::PushService service;
};

} // namespace

TEST_F(PushClientTest, StartingRegistersLaterWithAnIdKeptPerApplicationAcrossRuns)
{
    RecordingDelegate delegate;
    push::PushClient client(&service);
    client.start("app-1", "key", "secret", &delegate);
    EXPECT_TRUE(delegate.clientIds.isEmpty()) << "reported at a later turn";
    EXPECT_TRUE(client.clientId().isNull());
    EXPECT_EQ(client.status(), push::PushClient::Status::Starting);
    ASSERT_TRUE(ui::test::runUntil([&] { return !delegate.clientIds.isEmpty(); }));
    const QString id = delegate.clientIds.first();
    EXPECT_EQ(id.size(), 32);
    EXPECT_EQ(client.clientId(), id);
    EXPECT_EQ(client.status(), push::PushClient::Status::Started);

    client.start("app-1", "key", "secret", &delegate);
    turn();
    EXPECT_EQ(delegate.clientIds.size(), 1) << "a second start while running is ignored";

    RecordingDelegate again, other;
    push::PushService nextRun;
    auto sameApp = std::make_unique<push::PushClient>(&nextRun);
    sameApp->start("app-1", "key", "secret", &again);
    auto otherApp = std::make_unique<push::PushClient>(&nextRun);
    otherApp->start("app-2", "key", "secret", &other);
    ASSERT_TRUE(ui::test::runUntil([&] { return !again.clientIds.isEmpty() && !other.clientIds.isEmpty(); }));
    EXPECT_EQ(again.clientIds.first(), id);
    EXPECT_NE(other.clientIds.first(), id);
}

TEST_F(PushClientTest, AStartWithoutCredentialsIsRefusedAndStaysStopped)
{
    const struct {
        const char *desc;
        QString id, key, secret;
    } cases[] = {
        {"no application id", "", "key", "secret"},
        {"no key", "app-1", "", "secret"},
        {"no secret", "app-1", "key", ""},
    };
    for (const auto &c : cases) {
        RecordingDelegate delegate;
        push::PushClient client(&service);
        client.start(c.id, c.key, c.secret, &delegate);
        ASSERT_TRUE(ui::test::runUntil([&] { return !delegate.errors.empty(); })) << c.desc;
        EXPECT_EQ(delegate.errors[0].domain(), push::PushClient::ErrorDomain) << c.desc;
        EXPECT_EQ(delegate.errors[0].code(), push::PushClient::ErrorInvalidCredentials) << c.desc;
        EXPECT_TRUE(delegate.clientIds.isEmpty()) << c.desc;
        EXPECT_EQ(client.status(), push::PushClient::Status::Stopped) << c.desc;
        service.pushMessage("{}");
        turn();
        EXPECT_TRUE(delegate.messages.empty()) << c.desc;
    }
    EXPECT_TRUE(service.runningClients().isEmpty());
}

TEST_F(PushClientTest, TokenAndAliasesGivenBeforeRegistrationReachTheServiceOnceRegistered)
{
    RecordingDelegate delegate;
    push::PushClient client(&service);
    client.start("app-1", "key", "secret", &delegate);
    client.registerDeviceToken("00a1b2c3");
    client.bindAlias("u-1");
    client.bindAlias("u-2");
    client.unbindAlias("u-2");
    client.bindAlias("");
    ASSERT_TRUE(ui::test::runUntil([&] { return !delegate.clientIds.isEmpty(); }));
    const QString id = client.clientId();
    EXPECT_EQ(service.deviceToken(id), "00a1b2c3");
    EXPECT_EQ(service.aliases(id), QStringList{"u-1"});

    client.bindAlias("u-3");
    client.unbindAlias("u-1");
    client.registerDeviceToken("ffee");
    EXPECT_EQ(service.aliases(id), QStringList{"u-3"});
    EXPECT_EQ(service.deviceToken(id), "ffee");
}

TEST_F(PushClientTest, MessagesReachRunningClientsOfTheirApplicationAtALaterTurn)
{
    RecordingDelegate first, second;
    auto one = startedClient(first, "app-1");
    auto two = startedClient(second, "app-2");
    service.pushMessage(R"({"type":2,"msg":"维护"})", "app-1");
    service.pushMessage("not json either");
    EXPECT_TRUE(first.messages.empty()) << "never inside the sender's call";
    turn();
    ASSERT_EQ(first.messages.size(), 2u);
    EXPECT_EQ(first.messages[0].payload, R"({"type":2,"msg":"维护"})");
    EXPECT_EQ(first.messages[0].appId, "app-1");
    EXPECT_FALSE(first.messages[0].offline);
    EXPECT_NE(first.messages[0].messageId, first.messages[1].messageId);
    ASSERT_EQ(second.messages.size(), 1u) << "a message for no application goes to all";
    EXPECT_EQ(second.messages[0].payload, "not json either");
    EXPECT_EQ(service.heldMessageCount(), 0);
}

TEST_F(PushClientTest, MessagesWhileNoClientRunsAreHeldAndDeliveredOfflineOnStartOrResume)
{
    service.pushMessage("early");
    EXPECT_EQ(service.heldMessageCount(), 1);
    RecordingDelegate delegate;
    auto client = startedClient(delegate);
    turn();
    ASSERT_EQ(delegate.messages.size(), 1u);
    EXPECT_EQ(delegate.messages[0].payload, "early");
    EXPECT_TRUE(delegate.messages[0].offline);

    service.pushMessage("for another application", "app-9");
    turn();
    EXPECT_EQ(delegate.messages.size(), 1u);
    EXPECT_EQ(service.heldMessageCount(), 1);
    client->resume();
    turn();
    EXPECT_EQ(delegate.messages.size(), 1u) << "resume collects only this application's";

    client->destroy();
    EXPECT_EQ(client->status(), push::PushClient::Status::Offline);
    service.pushMessage("after destroy", "app-1");
    client->resume();
    turn();
    EXPECT_EQ(delegate.messages.size(), 1u) << "nothing is reported after destroy";
    EXPECT_EQ(service.heldMessageCount(), 2);
}

TEST(PushCommandTest, LinesAndArgumentsCarryThePayloadAsWritten)
{
    const struct {
        const char *line;
        bool parses;
        QByteArray payload;
    } cases[] = {
        {R"(push-message {"type":0})", true, R"({"type":0})"},
        {"  push-message   {\"msg\":\"公告\"}  ", true, "{\"msg\":\"公告\"}"},
        {"push-message", true, ""},
        {"push-message not json", true, "not json"},
        {"push-messages {}", false, ""},
        {"remote-notification {}", false, ""},
        {"", false, ""},
    };
    for (const auto &c : cases) {
        const auto command = push::PushCommand::parse(QString::fromUtf8(c.line));
        ASSERT_EQ(command.has_value(), c.parses) << c.line;
        if (command) {
            EXPECT_EQ(command->payload(), c.payload) << c.line;
        }
    }
    const auto commands = push::PushCommand::fromArguments(
        {"companion", "--push-message", R"({"type":1})", "--home", "/tmp/x", "--push-message", "b", "--push-message"});
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].payload(), R"({"type":1})");
    EXPECT_EQ(commands[1].payload(), "b");
}

TEST(PushCommandTest, ADeliveredCommandReachesTheRunningClient)
{
    testsupport::TempSandbox sandbox;
    push::PushService service;
    RecordingDelegate delegate;
    push::PushClient client(&service);
    client.start("app-1", "key", "secret", &delegate);
    ASSERT_TRUE(ui::test::runUntil([&] { return !delegate.clientIds.isEmpty(); }));
    push::PushCommand::parse(R"(push-message {"type":2})")->deliver(&service);
    ASSERT_TRUE(ui::test::runUntil([&] { return !delegate.messages.empty(); }));
    EXPECT_EQ(delegate.messages[0].payload, R"({"type":2})");
}
