#include "foundation/NotificationCenter.h"
#include "foundation/Dispatch.h"
#include "foundation/SerialQueue.h"
#include "platform/foundation/MainLoopWait.h"

#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using fnd::Notification;
using fnd::NotificationCenter;

namespace {

struct PostRecord {
    QString id;
};
using Record = std::shared_ptr<PostRecord>;

// A private centre per test, so observers left by one test never see another's posts.
class NotificationCenterTest : public ::testing::Test {
protected:
    NotificationCenter center;
};

} // namespace

TEST_F(NotificationCenterTest, ObserversReceiveOnlyTheirNameAndSender)
{
    QObject senderA;
    QObject senderB;
    QTimer timer; // a QObject subclass, stored under its own pointer type
    Record record = std::make_shared<PostRecord>(PostRecord{"1"});
    Record equalRecord = std::make_shared<PostRecord>(PostRecord{"1"});

    struct Case {
        const char *desc;
        QString observed;
        QVariant filter;
        QString posted;
        QVariant object;
        bool delivered;
    };
    const Case cases[] = {
        {"no filter takes any sender", "n", {}, "n", QVariant::fromValue(&senderA), true},
        {"no filter takes no sender", "n", {}, "n", {}, true},
        {"another name is not delivered", "n", {}, "other", {}, false},
        {"empty name takes every name", "", {}, "other", {}, true},
        {"the filtered sender is delivered", "n", QVariant::fromValue(&senderA), "n",
         QVariant::fromValue(&senderA), true},
        {"another sender is not delivered", "n", QVariant::fromValue(&senderA), "n",
         QVariant::fromValue(&senderB), false},
        {"a filter does not take a post without sender", "n", QVariant::fromValue(&senderA), "n", {}, false},
        {"the same QObject under another pointer type", "n", QVariant::fromValue<QObject *>(&timer), "n",
         QVariant::fromValue(&timer), true},
        {"the same shared record", "n", QVariant::fromValue(record), "n", QVariant::fromValue(record), true},
        {"an equal but distinct record is another sender", "n", QVariant::fromValue(record), "n",
         QVariant::fromValue(equalRecord), false},
        {"a number sender by value", "n", QVariant(1), "n", QVariant(1), true},
    };
    for (const Case &c : cases) {
        std::vector<Notification> received;
        auto token = center.addObserver(c.observed, c.filter, nullptr,
                                        [&](const Notification &n) { received.push_back(n); });
        const QVariantMap info{{"velocityY", 3.5}};
        center.post(c.posted, c.object, info);
        center.removeObserver(token);

        ASSERT_EQ(received.size(), c.delivered ? 1u : 0u) << c.desc;
        if (c.delivered) {
            EXPECT_EQ(received[0].name, c.posted) << c.desc;
            EXPECT_EQ(received[0].userInfo, info) << c.desc;
        }
    }
}

TEST_F(NotificationCenterTest, ObserversStopAfterRemoval)
{
    struct Case {
        const char *desc;
        std::function<void(NotificationCenter &, NotificationCenter::Token, QObject *&)> remove;
        bool otherNameStillDelivered;
    };
    const Case cases[] = {
        {"removed by token", [](auto &c, auto token, QObject *&) { c.removeObserver(token); }, true},
        {"owner destroyed",
         [](auto &, auto, QObject *&owner) {
             delete owner;
             owner = nullptr;
         },
         false},
        {"all of the owner's removed", [](auto &c, auto, QObject *&owner) { c.removeObserver(owner); }, false},
        {"the owner's one name removed",
         [](auto &c, auto, QObject *&owner) { c.removeObserver(owner, "n"); }, true},
    };
    for (const Case &c : cases) {
        QObject *owner = new QObject;
        int named = 0;
        int other = 0;
        auto token = center.addObserver(owner, "n", {}, nullptr, [&](const Notification &) { ++named; });
        center.addObserver(owner, "other", {}, nullptr, [&](const Notification &) { ++other; });
        center.post("n");
        ASSERT_EQ(named, 1) << c.desc;

        c.remove(center, token, owner);
        center.post("n");
        center.post("other");
        EXPECT_EQ(named, 1) << c.desc;
        EXPECT_EQ(other, c.otherNameStillDelivered ? 1 : 0) << c.desc;

        // Whatever the owner still observed ends with it.
        const int otherBefore = other;
        delete owner;
        center.post("other");
        EXPECT_EQ(other, otherBefore) << c.desc << " (after the owner is gone)";
    }
}

TEST_F(NotificationCenterTest, DeliveryRunsOnTheQueueChosenAtRegistration)
{
    auto serial = std::make_shared<fnd::SerialQueue>("test.observers");
    std::mutex mutex;
    QThread *postingThread = nullptr;
    QThread *direct = nullptr;
    QThread *onMain = nullptr;
    std::atomic<bool> serialRan{false};
    std::atomic<bool> onSerial{false};

    center.addObserver("n", {}, nullptr, [&](const Notification &) {
        std::lock_guard lock(mutex);
        direct = QThread::currentThread();
    });
    center.addObserver("n", {}, fnd::Dispatch::mainQueue(), [&](const Notification &) {
        std::lock_guard lock(mutex);
        onMain = QThread::currentThread();
    });
    center.addObserver("n", {}, serial, [&](const Notification &) {
        onSerial = serial->isCurrent();
        serialRan = true;
    });

    std::thread poster([&] {
        {
            std::lock_guard lock(mutex);
            postingThread = QThread::currentThread();
        }
        center.post("n");
    });
    poster.join();
    ASSERT_TRUE(testwait::until([&] {
        std::lock_guard lock(mutex);
        return onMain != nullptr && serialRan.load();
    }));

    std::lock_guard lock(mutex);
    EXPECT_EQ(direct, postingThread) << "no queue: the poster's thread";
    EXPECT_EQ(onMain, qApp->thread()) << "main queue";
    EXPECT_TRUE(onSerial.load()) << "serial queue";
}

TEST_F(NotificationCenterTest, PostOnAnObserversOwnQueueHasDeliveredWhenItReturns)
{
    bool mainDelivered = false;
    center.addObserver("n", {}, fnd::Dispatch::mainQueue(), [&](const Notification &) { mainDelivered = true; });
    center.post("n");
    EXPECT_TRUE(mainDelivered) << "posted on the main thread to a main-queue observer";

    fnd::SerialQueue serial("test.own");
    std::shared_ptr<fnd::Queue> queue(&serial, [](fnd::Queue *) {});
    bool serialDelivered = false;
    center.addObserver("s", {}, queue, [&](const Notification &) { serialDelivered = true; });
    const bool deliveredOnReturn = serial.sync([&] {
        center.post("s");
        return serialDelivered;
    });
    EXPECT_TRUE(deliveredOnReturn) << "posted from a task of the observer's serial queue";
}

TEST_F(NotificationCenterTest, ObserverRemovedDuringAPostIsNotCalled)
{
    // Synchronous delivery: an earlier observer removes a later one.
    int laterCalls = 0;
    NotificationCenter::Token later;
    center.addObserver("n", {}, nullptr, [&](const Notification &) { center.removeObserver(later); });
    later = center.addObserver("n", {}, nullptr, [&](const Notification &) { ++laterCalls; });
    center.post("n");
    EXPECT_EQ(laterCalls, 0);

    // Queued delivery: removed (by token, or with its owner) after the post
    // but before the main thread ran the delivery.
    int queuedCalls = 0;
    auto *owner = new QObject;
    auto byToken = center.addObserver("q", {}, fnd::Dispatch::mainQueue(),
                                      [&](const Notification &) { ++queuedCalls; });
    center.addObserver(owner, "q", {}, fnd::Dispatch::mainQueue(), [&](const Notification &) { ++queuedCalls; });
    std::thread poster([&] { center.post("q"); });
    poster.join();
    center.removeObserver(byToken);
    delete owner;
    ASSERT_TRUE(testwait::drainMain());
    EXPECT_EQ(queuedCalls, 0);
}

TEST_F(NotificationCenterTest, PostingFromInsideACallbackDeliversAtOnce)
{
    std::vector<QString> events;
    center.addObserver("first", {}, nullptr, [&](const Notification &) {
        events.push_back("first begins");
        center.post("second", {}, {{"from", "first"}});
        events.push_back("first ends");
    });
    center.addObserver("second", {}, nullptr, [&](const Notification &n) {
        events.push_back("second from " + n.userInfo.value("from").toString());
        center.addObserver("third", {}, nullptr, [&](const Notification &) { events.push_back("third"); });
    });
    center.post("first");
    center.post("third");
    const std::vector<QString> expected{"first begins", "second from first", "first ends", "third"};
    EXPECT_EQ(events, expected);
}

TEST_F(NotificationCenterTest, ConcurrentPostsAndRegistrationsLoseNoDelivery)
{
    std::atomic<int> steady{0};
    center.addObserver("n", {}, nullptr, [&](const Notification &) { ++steady; });

    constexpr int posters = 4;
    constexpr int posts = 500;
    std::atomic<bool> stop{false};
    std::thread churn([&] {
        while (!stop) {
            auto token = center.addObserver("n", {}, nullptr, [](const Notification &) {});
            center.removeObserver(token);
        }
    });
    std::vector<std::thread> threads;
    for (int p = 0; p < posters; ++p)
        threads.emplace_back([&] {
            for (int i = 0; i < posts; ++i)
                center.post("n");
        });
    for (auto &t : threads)
        t.join();
    stop = true;
    churn.join();
    EXPECT_EQ(steady.load(), posters * posts);
}

TEST(NotificationCenterDefaultTest, DefaultCenterIsOneSharedCentre)
{
    auto &center = NotificationCenter::defaultCenter();
    EXPECT_EQ(&center, &NotificationCenter::defaultCenter());
    QObject owner;
    int calls = 0;
    center.addObserver(&owner, "NotificationCenterDefaultTest", {}, nullptr, [&](const Notification &) { ++calls; });
    center.post("NotificationCenterDefaultTest");
    EXPECT_EQ(calls, 1);
}
