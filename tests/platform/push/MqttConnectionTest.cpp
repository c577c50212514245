#include "push/MqttConnection.h"

#include "support/PushBroker.h"
#include "ui/testing/EventLoop.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

constexpr int kConnectionWaitMs = 20000;

// One broker, and connections logged in as the server, which may both read
// and write every topic: a connection can receive what it publishes itself.
class MqttConnectionTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(broker.isRunning()); }
    push::BrokerAddress address() const { return {broker.host(), broker.port()}; }
    push::MqttConnection::Login login(const QString &id) const
    {
        return {id, broker.accounts().serverUser, broker.accounts().serverSecret, false};
    }
    QString topic() const { return "kx/" + broker.accounts().appId + "/all"; }
    // Connected and subscribed to topic().
    bool listen(push::MqttConnection &connection, const QString &id)
    {
        return connection.open(address(), login(id)) && connection.waitForConnected(kConnectionWaitMs)
            && connection.subscribe(topic())
            && ui::test::runUntil([&] { return connection.isSettled(); }, kConnectionWaitMs);
    }

    testsupport::PushBroker broker;
};

} // namespace

TEST_F(MqttConnectionTest, WhatABlockingPublishReadsIsEmittedAtALaterTurnInOrder)
{
    push::MqttConnection connection;
    QList<QByteArray> received;
    QObject::connect(&connection, &push::MqttConnection::messageReceived,
                     [&](const QString &, const QByteArray &payload, const QHash<QString, QString> &) {
                         received << payload;
                     });
    ASSERT_TRUE(listen(connection, "self-listener"));
    // The broker sends the message back ahead of the acknowledgement on the
    // same socket: each publish has read it before it returns.
    ASSERT_TRUE(connection.publish(topic(), "one", {{"id", "m-1"}}, kConnectionWaitMs));
    ASSERT_TRUE(connection.publish(topic(), "two", {{"id", "m-2"}}, kConnectionWaitMs));
    EXPECT_TRUE(received.isEmpty()) << "nothing is emitted inside a blocking call";
    ASSERT_TRUE(ui::test::runUntil([&] { return received.size() >= 2; }, kConnectionWaitMs));
    EXPECT_EQ(received, (QList<QByteArray>{"one", "two"}));
}

TEST_F(MqttConnectionTest, AReceiverMayDeleteTheConnectionWhileMoreMessagesWait)
{
    auto connection = std::make_unique<push::MqttConnection>();
    int received = 0;
    QObject::connect(connection.get(), &push::MqttConnection::messageReceived,
                     [&](const QString &, const QByteArray &, const QHash<QString, QString> &) {
                         ++received;
                         connection.reset();
                     });
    ASSERT_TRUE(listen(*connection, "deleted-listener"));
    ASSERT_TRUE(connection->publish(topic(), "first", {}, kConnectionWaitMs));
    ASSERT_TRUE(connection->publish(topic(), "second", {}, kConnectionWaitMs));
    ASSERT_TRUE(ui::test::runUntil([&] { return received > 0; }, kConnectionWaitMs));
    ui::test::runFor(200);
    EXPECT_EQ(received, 1) << "the second message went with the connection";
    EXPECT_FALSE(connection);
}

TEST_F(MqttConnectionTest, AWorkerThreadWithAnEventLoopServesItsOwnConnection)
{
    QThread worker;
    worker.start();
    QObject context;
    context.moveToThread(&worker);
    std::unique_ptr<push::MqttConnection> reader; // made, used and deleted on the worker
    std::atomic<bool> listening{false};
    std::atomic<QThread *> deliveredOn{nullptr};
    QMetaObject::invokeMethod(&context, [&] {
        reader = std::make_unique<push::MqttConnection>();
        QObject::connect(reader.get(), &push::MqttConnection::messageReceived, reader.get(),
                         [&] { deliveredOn = QThread::currentThread(); });
        listening = reader->open(address(), login("worker-listener")) && reader->waitForConnected(kConnectionWaitMs)
                 && reader->subscribe(topic());
    });
    const auto onWorker = [&](const std::function<bool()> &question) {
        bool answer = false;
        QMetaObject::invokeMethod(&context, [&] { answer = question(); }, Qt::BlockingQueuedConnection);
        return answer;
    };
    EXPECT_TRUE(ui::test::runUntil([&] { return onWorker([&] { return reader && reader->isSettled(); }); },
                                   kConnectionWaitMs));
    EXPECT_TRUE(listening);

    push::MqttConnection publisher;
    ASSERT_TRUE(publisher.open(address(), login("main-publisher")));
    ASSERT_TRUE(publisher.waitForConnected(kConnectionWaitMs));
    EXPECT_TRUE(publisher.publish(topic(), "to the worker", {}, kConnectionWaitMs));
    EXPECT_TRUE(ui::test::runUntil([&] { return deliveredOn != nullptr; }, kConnectionWaitMs));
    EXPECT_EQ(deliveredOn, &worker);

    onWorker([&] {
        reader.reset();
        return true;
    });
    worker.quit();
    worker.wait();
}

TEST_F(MqttConnectionTest, AThreadWithoutAnEventLoopOrAnotherThreadsConnectionIsRefused)
{
    bool opened = true;
    bool published = true;
    std::thread bare([&] {
        push::MqttConnection connection;
        opened = connection.open(address(), login("bare-thread"));
        published = connection.publish(topic(), "x", {}, 100);
    });
    bare.join();
    EXPECT_FALSE(opened) << "nothing would ever serve its socket";
    EXPECT_FALSE(published);

    push::MqttConnection mainOwned;
    bool openedElsewhere = true;
    std::thread([&] { openedElsewhere = mainOwned.open(address(), login("not-its-thread")); }).join();
    EXPECT_FALSE(openedElsewhere) << "its notifiers and timers belong to the thread that owns it";
}
