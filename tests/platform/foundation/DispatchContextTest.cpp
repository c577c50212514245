#include "foundation/Dispatch.h"
#include "platform/foundation/MainLoopWait.h"

#include <QObject>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>

using fnd::Dispatch;

namespace {

// One background call whose work waits on the pool until let go, so the
// test decides what happens to the context meanwhile.
struct HeldWork {
    std::promise<void> started;
    std::promise<void> letGo;
    std::shared_future<void> released = letGo.get_future().share();
    bool done = false; // main thread only
    int value = 0;
};

enum class Destroy { Never, WhileTheWorkRuns, AfterTheWorkBeforeDone };

} // namespace

TEST(DispatchContextTest, DoneIsDroppedWhenTheContextGoesAtAnyTimeBeforeItsTurn)
{
    struct Case {
        const char *desc;
        bool returnsValue;
        Destroy destroy;
        bool doneRuns;
    } cases[] = {
        {"a live context, a result", true, Destroy::Never, true},
        {"a live context, no result", false, Destroy::Never, true},
        {"destroyed while the work runs, a result", true, Destroy::WhileTheWorkRuns, false},
        {"destroyed while the work runs, no result", false, Destroy::WhileTheWorkRuns, false},
        {"destroyed after the work, before done's turn", true, Destroy::AfterTheWorkBeforeDone, false},
    };
    for (const Case &c : cases) {
        auto held = std::make_shared<HeldWork>();
        auto *context = new QObject;
        auto hold = [held] {
            held->started.set_value();
            held->released.wait();
        };
        if (c.returnsValue) {
            Dispatch::background([hold] {
                hold();
                return 42;
            }, [held](int v) {
                held->done = true;
                held->value = v;
            }, context);
        } else {
            Dispatch::background(hold, [held] { held->done = true; }, context);
        }
        ASSERT_EQ(held->started.get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready) << c.desc;
        if (c.destroy == Destroy::WhileTheWorkRuns) {
            delete context;
            context = nullptr;
        }
        held->letGo.set_value();
        // Once the pool is idle the work has returned and done is queued.
        ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(5000)) << c.desc;
        if (c.destroy == Destroy::AfterTheWorkBeforeDone) {
            delete context;
            context = nullptr;
        }
        ASSERT_TRUE(testwait::drainMain()) << c.desc;
        EXPECT_EQ(held->done, c.doneRuns) << c.desc;
        if (c.doneRuns && c.returnsValue) {
            EXPECT_EQ(held->value, 42) << c.desc;
        }
        delete context;
    }
}
