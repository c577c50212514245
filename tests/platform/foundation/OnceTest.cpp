#include "foundation/Once.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>
#include <vector>

TEST(OnceTest, ConcurrentCallersRunTheWorkOnceAndAllSeeItFinished)
{
    constexpr int callers = 16;
    for (int round = 0; round < 20; ++round) {
        fnd::Once once;
        std::atomic<int> runs{0};
        std::vector<int> table; // filled by the one run, read by every caller
        std::atomic<int> incomplete{0};
        std::latch start(callers);
        ASSERT_FALSE(once.isDone());

        std::vector<std::thread> threads;
        for (int t = 0; t < callers; ++t) {
            threads.emplace_back([&] {
                start.arrive_and_wait();
                once.call([&] {
                    ++runs;
                    for (int i = 0; i < 1000; ++i) {
                        table.push_back(i);
                        if (i % 100 == 0)
                            std::this_thread::yield();
                    }
                });
                if (table.size() != 1000 || !once.isDone())
                    ++incomplete;
            });
        }
        for (auto &t : threads)
            t.join();

        ASSERT_EQ(runs.load(), 1) << "round " << round;
        ASSERT_EQ(incomplete.load(), 0) << "round " << round;
    }
}
