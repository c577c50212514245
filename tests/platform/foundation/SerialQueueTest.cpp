#include "foundation/SerialQueue.h"
#include "platform/foundation/MainLoopWait.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <thread>
#include <vector>

using fnd::SerialQueue;

TEST(SerialQueueTest, TasksRunOneAtATimeInTheOrderQueuedOffTheMainThread)
{
    SerialQueue queue("test.order");
    std::vector<int> order; // touched only by the queue's tasks
    std::set<std::thread::id> threads;
    std::atomic<int> running{0};
    std::atomic<int> overlaps{0};

    for (int i = 0; i < 500; ++i) {
        queue.async([&, i] {
            if (running.fetch_add(1) != 0)
                ++overlaps;
            std::this_thread::yield();
            order.push_back(i);
            threads.insert(std::this_thread::get_id());
            running.fetch_sub(1);
        });
    }
    queue.sync([] {});

    EXPECT_EQ(overlaps.load(), 0);
    ASSERT_EQ(order.size(), 500u);
    for (int i = 0; i < 500; ++i)
        ASSERT_EQ(order[i], i);
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_NE(*threads.begin(), std::this_thread::get_id());
    EXPECT_EQ(queue.name(), "test.order");
}

TEST(SerialQueueTest, SyncWaitsForEarlierTasksAndReturnsItsResult)
{
    SerialQueue queue("test.sync");
    int value = 0;
    queue.async([&] {
        std::this_thread::yield();
        value = 41;
    });
    const int seen = queue.sync([&] { return value + 1; });
    EXPECT_EQ(seen, 42);
}

TEST(SerialQueueTest, SyncFromOneOfItsOwnTasksRunsAtOnce)
{
    SerialQueue queue("test.reentrant");
    std::optional<int> inner;
    bool currentInside = false;
    queue.async([&] {
        currentInside = queue.isCurrent();
        inner = queue.sync([] { return 7; });
    });
    queue.sync([] {});
    EXPECT_TRUE(currentInside);
    EXPECT_FALSE(queue.isCurrent());
    ASSERT_TRUE(inner.has_value());
    EXPECT_EQ(*inner, 7);
}

TEST(SerialQueueTest, DestroyingTheQueueFinishesWhatIsQueued)
{
    std::atomic<int> done{0};
    {
        SerialQueue queue("test.drain");
        for (int i = 0; i < 200; ++i)
            queue.async([&] {
                std::this_thread::yield();
                ++done;
            });
    }
    EXPECT_EQ(done.load(), 200);
}

TEST(SerialQueueTest, QueueReleasedByItsOwnLastTaskEndsCleanly)
{
    auto queue = std::make_shared<SerialQueue>("test.self");
    std::weak_ptr<SerialQueue> watch = queue;
    std::atomic<bool> ran{false};
    queue->async([&ran, keep = queue] { ran = true; });
    queue.reset(); // the task now holds the only reference
    ASSERT_TRUE(testwait::until([&] { return ran.load() && watch.expired(); }));
}

TEST(SerialQueueTest, ProducersOnManyThreadsKeepTheirOwnOrder)
{
    SerialQueue queue("test.producers");
    constexpr int producers = 4;
    constexpr int perProducer = 300;
    std::vector<std::vector<int>> seen(producers);

    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p) {
        threads.emplace_back([&, p] {
            for (int i = 0; i < perProducer; ++i)
                queue.async([&, p, i] { seen[p].push_back(i); });
        });
    }
    for (auto &t : threads)
        t.join();
    queue.sync([] {});

    for (int p = 0; p < producers; ++p) {
        ASSERT_EQ(int(seen[p].size()), perProducer) << "producer " << p;
        for (int i = 0; i < perProducer; ++i)
            ASSERT_EQ(seen[p][i], i) << "producer " << p;
    }
}
