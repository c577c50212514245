#include "foundation/Signal.h"

#include <QThread>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using fnd::Signal;

TEST(SignalTest, LateSubscriberFirstReceivesTheLastValues)
{
    struct Case {
        const char *desc;
        int replay;
        int sent; // values 1..sent before anyone subscribes
        std::vector<int> replayed;
    };
    const Case cases[] = {
        {"no replay keeps nothing", 0, 3, {}},
        {"fewer sent than kept", 3, 2, {1, 2}},
        {"the push payload signal keeps ten", 10, 12, {3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
    };
    for (const Case &c : cases) {
        Signal<int> signal(c.replay);
        for (int v = 1; v <= c.sent; ++v)
            signal.send(v);
        std::vector<int> received;
        auto subscription = signal.subscribe([&](const int &v) { received.push_back(v); });
        EXPECT_EQ(received, c.replayed) << c.desc;

        signal.send(100);
        std::vector<int> expected = c.replayed;
        expected.push_back(100);
        EXPECT_EQ(received, expected) << c.desc << " (then live values)";
    }
}

TEST(SignalTest, CompletionIsToldOnceAndEndsTheValues)
{
    Signal<QVariantMap> signal(2);
    std::vector<int> values;
    int completions = 0;
    auto subscription = signal.subscribe([&](const QVariantMap &m) { values.push_back(m.value("type").toInt()); },
                                         [&] { ++completions; });
    signal.send({{"type", 1}});
    signal.complete();
    signal.complete();
    signal.send({{"type", 2}});

    EXPECT_TRUE(signal.isCompleted());
    EXPECT_EQ(values, std::vector<int>{1});
    EXPECT_EQ(completions, 1);

    // A subscriber arriving after the end gets what was kept, then the end.
    std::vector<int> lateValues;
    int lateCompletions = 0;
    auto late = signal.subscribe([&](const QVariantMap &m) { lateValues.push_back(m.value("type").toInt()); },
                                 [&] { ++lateCompletions; });
    EXPECT_EQ(lateValues, std::vector<int>{1});
    EXPECT_EQ(lateCompletions, 1);
}

TEST(SignalTest, SubscriptionLastsAsLongAsItsTokenOrContext)
{
    Signal<int> signal;
    std::vector<int> byToken;
    std::vector<int> byContext;
    std::vector<int> selfCancelling;
    int contextCompletions = 0;

    auto token = std::make_unique<fnd::Subscription>(
        signal.subscribe([&](const int &v) { byToken.push_back(v); }));
    auto *context = new QObject;
    signal.subscribe(context, [&](const int &v) { byContext.push_back(v); }, [&] { ++contextCompletions; });
    fnd::Subscription own;
    own = signal.subscribe([&](const int &v) {
        selfCancelling.push_back(v);
        own.cancel();
    });

    signal.send(1);
    token.reset();
    delete context;
    signal.send(2);
    signal.complete();

    EXPECT_EQ(byToken, std::vector<int>{1});
    EXPECT_EQ(byContext, std::vector<int>{1});
    EXPECT_EQ(selfCancelling, std::vector<int>{1});
    EXPECT_EQ(contextCompletions, 0) << "an ended subscription is not told of the completion";
}

TEST(SignalTest, SubscriptionMayOutliveItsSignal)
{
    auto signal = std::make_unique<Signal<int>>();
    QObject context;
    int calls = 0;
    auto subscription = signal->subscribe([&](const int &) { ++calls; });
    signal->subscribe(&context, [&](const int &) { ++calls; });
    signal->send(1);
    signal.reset();
    subscription.cancel(); // and the context is destroyed after the signal
    EXPECT_EQ(calls, 2);
}

TEST(SignalTest, ValuesArriveOnTheSendersThread)
{
    Signal<int> signal;
    std::atomic<QThread *> deliveredOn{nullptr};
    auto subscription = signal.subscribe([&](const int &) { deliveredOn = QThread::currentThread(); });
    QThread *senderThread = nullptr;
    std::thread sender([&] {
        senderThread = QThread::currentThread();
        signal.send(1);
    });
    sender.join();
    EXPECT_EQ(deliveredOn.load(), senderThread);
    EXPECT_NE(deliveredOn.load(), QThread::currentThread());
}

TEST(SignalTest, ReplayNeverInterleavesWithValuesSentMeanwhile)
{
    // Subscribers join while another thread sends; each must see an unbroken
    // run of consecutive values: no value lost or repeated between the replay
    // and the live values.
    Signal<int> signal(10);
    constexpr int total = 20000;
    std::atomic<bool> sending{true};
    std::thread sender([&] {
        for (int v = 0; v < total; ++v)
            signal.send(v);
        sending = false;
    });

    std::vector<std::unique_ptr<std::vector<int>>> logs;
    std::vector<fnd::Subscription> subscriptions;
    do {
        auto log = std::make_unique<std::vector<int>>();
        auto *target = log.get();
        // Slow subscribers widen the window in which values race the replay.
        subscriptions.push_back(signal.subscribe([target](const int &v) {
            target->push_back(v);
            std::this_thread::yield();
        }));
        logs.push_back(std::move(log));
        std::this_thread::yield();
    } while (sending && logs.size() < 50);
    sender.join();
    subscriptions.clear();

    for (size_t i = 0; i < logs.size(); ++i) {
        const auto &log = *logs[i];
        ASSERT_FALSE(log.empty()) << "subscriber " << i;
        EXPECT_EQ(log.back(), total - 1) << "subscriber " << i << " missed the last value";
        for (size_t k = 1; k < log.size(); ++k)
            ASSERT_EQ(log[k], log[k - 1] + 1) << "subscriber " << i << " at " << k;
    }
}
