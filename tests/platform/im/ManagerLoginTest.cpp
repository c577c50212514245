/*
 * Checks login from the outside: its result codes, what it leaves in the log and on disk, and what
 * a second login of the same account does to the first. Each client is a Client whose constructor
 * has already initialised the manager and set its listeners, so a test changes that setup before
 * calling login(), which runs the event loop until an answer arrives. The last test starts a chat
 * server of its own instead of using the shared one.
 */
#include "ImFixture.h"

#include "im/ErrorCode.h"
#include "support/RefusingPort.h"

#include <QDirIterator>
#include <QFile>
#include <QTcpServer>

namespace {

using imtest::Client;

class ManagerLoginTest : public imtest::ImFixture {};

struct LoginCase {
    const char *name;
    bool initialised;
    bool rightPassword;
    bool closedPort;
    int code;
};

} // namespace

TEST_F(ManagerLoginTest, LoginAnswersOnTheMainThreadWithItsCode)
{
    const QString user = newAccount("pw-right");
    const LoginCase cases[] = {
        {"right signature", true, true, false, im::Ok},
        {"wrong signature", true, false, false, im::AuthFailed},
        {"not initialised", false, true, false, im::NotInitialized},
        {"nobody listening", true, true, true, im::ConnectFailed},
    };
    for (const LoginCase &c : cases) {
        SCOPED_TRACE(c.name);
        Client client;
        // The Client constructor has already called initSdk, so a bare manager replaces it here.
        // That manager has no listeners, which leaves the login callbacks as the source of the
        // thread check below.
        if (!c.initialised)
            client.manager = std::make_unique<im::Manager>();
        if (c.closedPort) {
            client.manager->setServer({"127.0.0.1", testsupport::refusingPort(), "kx.test"});
        }
        EXPECT_EQ(client.login(user, c.rightPassword ? "pw-right" : "pw-wrong"), c.code);
        EXPECT_EQ(client.events.offMainThread, 0);
        EXPECT_EQ(client.manager->getLoginUser(), c.code == im::Ok ? user : QString());
    }
}

TEST_F(ManagerLoginTest, NeitherTheSignatureNorThePasswordReachesTheLogOrTheStore)
{
    const QString secret = "sig-0123456789abcdef";
    const QString user = newAccount(secret);
    Client client;
    ASSERT_EQ(client.login(user, secret), im::Ok);
    im::Conversation conversation = client.manager->getConversation(im::ConversationType::C2C, user);
    im::Message note;
    auto text = std::make_shared<im::TextElem>();
    text->text = "to myself";
    note.addElem(text);
    bool sent = false;
    conversation.sendMessage(note, [&] { sent = true; }, {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent; }, 20000));
    client.manager->logout({}, {});

    // An empty log would let the loop below pass without looking at a single line.
    EXPECT_FALSE(client.events.logLines.isEmpty());
    for (const QString &line : client.events.logLines)
        EXPECT_FALSE(line.contains(secret)) << qPrintable(line);
    QDirIterator files(sandbox.root(), QDir::Files, QDirIterator::Subdirectories);
    int storeFiles = 0;
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Adds 1 for a name ending in .sqlite and 0 otherwise. The final count of 1 shows that the
        // scan did reach the message store.
        storeFiles += file.fileName().endsWith(".sqlite");
        EXPECT_FALSE(file.readAll().contains(secret.toUtf8())) << qPrintable(file.fileName());
    }
    EXPECT_EQ(storeFiles, 1);
}

TEST_F(ManagerLoginTest, ASecondLoginOfTheAccountForcesTheFirstOffline)
{
    const QString user = newAccount("pw");
    Client first;
    Client second;
    ASSERT_EQ(first.login(user, "pw"), im::Ok);
    ASSERT_EQ(second.login(user, "pw"), im::Ok);
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.events.forcedOffline == 1; }, 20000));
    EXPECT_EQ(first.manager->getLoginUser(), QString());
    EXPECT_EQ(second.events.forcedOffline, 0);
    EXPECT_EQ(second.manager->getLoginUser(), user);
    EXPECT_EQ(first.events.offMainThread, 0);
}

// Another process can take a free port before the chat server binds it, and
// prosody keeps running without it: the fixture must move to other ports.
TEST(ChatServerFixtureTest, APortTakenBeforeTheServerBindsItMovesTheServerElsewhere)
{
    // Port 0 lets the system pick a free port, and the holder keeps listening on it until the test
    // ends.
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, 0));
    testsupport::Prosody server(holder.serverPort());
    ASSERT_TRUE(server.isRunning());
    EXPECT_NE(server.port(), holder.serverPort());
    EXPECT_NE(server.httpPort(), holder.serverPort());

    // A plain TEST has no fixture members, so it needs its own sandbox, declared before the client
    // so that it outlives it.
    testsupport::TempSandbox sandbox;
    ASSERT_TRUE(server.registerAccount("mover", "pw"));
    Client client;
    client.manager->setServer({"127.0.0.1", server.port(), server.domain()});
    EXPECT_EQ(client.login("mover", "pw"), im::Ok);
}
