#include "foundation/Dispatch.h"
#include "platform/foundation/MainLoopWait.h"

#include <QObject>
#include <QThread>

#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <thread>
#include <vector>

using fnd::Dispatch;

TEST(DispatchTest, MainRunsLaterOnTheGuiThreadInTheOrderQueued)
{
    QThread *gui = QThread::currentThread();
    std::mutex mutex;
    std::vector<int> order;
    std::vector<QThread *> threads;
    bool ranAtOnce = false;

    Dispatch::main([&] { ranAtOnce = true; });
    EXPECT_FALSE(ranAtOnce) << "queued even when called from the main thread";

    std::thread producer([&] {
        for (int i = 0; i < 50; ++i) {
            Dispatch::main([&, i] {
                std::lock_guard lock(mutex);
                order.push_back(i);
                threads.push_back(QThread::currentThread());
            });
        }
    });
    producer.join();
    ASSERT_TRUE(testwait::drainMain());

    EXPECT_TRUE(ranAtOnce);
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(order[i], i);
        EXPECT_EQ(threads[i], gui);
    }
}

TEST(DispatchTest, MainDropsTheTaskWhenItsContextIsGone)
{
    auto *context = new QObject;
    bool ran = false;
    Dispatch::main([&] { ran = true; }, context);
    delete context;
    ASSERT_TRUE(testwait::drainMain());
    EXPECT_FALSE(ran);
}

TEST(DispatchTest, BackgroundWorksOffTheMainThreadAndHandsTheResultBackOnIt)
{
    std::atomic<bool> workOnMain{true};
    std::atomic<bool> mainFlagInWork{true};
    QThread *doneThread = nullptr;
    std::optional<int> result;

    Dispatch::background(
        [&] {
            workOnMain = QThread::currentThread() == qApp->thread();
            mainFlagInWork = Dispatch::isMainThread();
            return 6 * 7;
        },
        [&](int value) {
            doneThread = QThread::currentThread();
            result = value;
        });
    ASSERT_TRUE(testwait::until([&] { return result.has_value(); }));

    EXPECT_FALSE(workOnMain);
    EXPECT_FALSE(mainFlagInWork);
    EXPECT_TRUE(Dispatch::isMainThread());
    EXPECT_EQ(doneThread, qApp->thread());
    EXPECT_EQ(*result, 42);
}

TEST(DispatchTest, AfterRunsOnceUnlessCancelledOrItsContextIsGone)
{
    struct Case {
        const char *desc;
        bool cancelBefore;
        bool destroyContext;
        bool expectRun;
    };
    const Case cases[] = {
        {"left alone, it runs", false, false, true},
        {"cancelled before the delay ends, it never runs", true, false, false},
        {"its context destroyed first, it never runs", false, true, false},
    };
    for (const Case &c : cases) {
        auto *context = new QObject;
        int runs = 0;
        fnd::CancelHandle handle = Dispatch::after(20, [&] { ++runs; }, context);
        if (c.cancelBefore) {
            EXPECT_TRUE(handle.cancel()) << c.desc;
        }
        if (c.destroyContext)
            delete context;
        ASSERT_TRUE(testwait::passTimers(80)) << c.desc;
        EXPECT_EQ(runs, c.expectRun ? 1 : 0) << c.desc;
        // Cancelling once it has run, or a second time, changes nothing.
        EXPECT_FALSE(handle.cancel()) << c.desc;
        EXPECT_FALSE(handle.cancel()) << c.desc;
        if (!c.destroyContext)
            delete context;
    }
}

TEST(DispatchTest, AfterFromABackgroundThreadRunsOnTheMainThread)
{
    std::atomic<QThread *> ranOn{nullptr};
    fnd::CancelHandle handle;
    std::thread caller([&] { handle = Dispatch::after(5, [&] { ranOn = QThread::currentThread(); }); });
    caller.join();
    ASSERT_TRUE(testwait::until([&] { return ranOn.load() != nullptr; }));
    EXPECT_EQ(ranOn.load(), qApp->thread());
    EXPECT_FALSE(handle.cancel());
}

TEST(DispatchTest, MainQueueKnowsWhenItIsCurrent)
{
    auto queue = Dispatch::mainQueue();
    EXPECT_TRUE(queue->isCurrent());
    std::atomic<bool> currentOnWorker{true};
    std::thread worker([&] { currentOnWorker = queue->isCurrent(); });
    worker.join();
    EXPECT_FALSE(currentOnWorker);
}
