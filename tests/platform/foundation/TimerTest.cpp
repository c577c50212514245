#include "foundation/Timer.h"
#include "platform/foundation/MainLoopWait.h"

#include <gtest/gtest.h>

using fnd::Timer;

TEST(TimerTest, RepeatingTimerTicksUntilStopped)
{
    Timer timer;
    int ticks = 0;
    timer.start(5, true, [&] {
        if (++ticks == 3)
            timer.stop();
    });
    EXPECT_TRUE(timer.isValid());
    ASSERT_TRUE(testwait::until([&] { return ticks == 3; }));
    ASSERT_TRUE(testwait::passTimers(60));
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(timer.isValid());
    EXPECT_FALSE(timer.isActive());
}

TEST(TimerTest, OneShotTicksOnceAndEnds)
{
    Timer timer;
    int ticks = 0;
    timer.start(5, false, [&] { ++ticks; });
    ASSERT_TRUE(testwait::passTimers(60));
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(timer.isValid());
    timer.fire();
    EXPECT_EQ(ticks, 1) << "an ended timer has no target to fire";
}

TEST(TimerTest, PausedTimerKeepsItsTargetAndResumeTicksAtOnce)
{
    Timer timer;
    int ticks = 0;
    timer.start(60 * 1000, true, [&] { ++ticks; });
    timer.pause();
    EXPECT_TRUE(timer.isValid());
    EXPECT_FALSE(timer.isActive());

    timer.resume();
    ASSERT_TRUE(testwait::until([&] { return ticks == 1; }));
    // Back on its own interval: no burst of ticks after the first.
    ASSERT_TRUE(testwait::passTimers(50));
    EXPECT_EQ(ticks, 1);
    EXPECT_TRUE(timer.isActive());
}

TEST(TimerTest, FireTicksNowAndEndsOnlyAOneShot)
{
    struct Case {
        const char *desc;
        bool repeats;
        bool validAfter;
    };
    const Case cases[] = {
        {"repeating timer keeps going", true, true},
        {"one-shot ends", false, false},
    };
    for (const Case &c : cases) {
        Timer timer;
        int ticks = 0;
        timer.start(60 * 1000, c.repeats, [&] { ++ticks; });
        timer.fire();
        EXPECT_EQ(ticks, 1) << c.desc;
        EXPECT_EQ(timer.isValid(), c.validAfter) << c.desc;
        EXPECT_EQ(timer.isActive(), c.validAfter) << c.desc;
    }
}

TEST(TimerTest, TimerEndsWithItsContext)
{
    auto *context = new QObject;
    auto *timer = new Timer(context);
    int ticks = 0;
    timer->start(5, true, [&] { ++ticks; });
    delete context;
    ASSERT_TRUE(testwait::passTimers(50));
    EXPECT_EQ(ticks, 0);
}

TEST(TimerTest, TargetMayRestartItsOwnOneShot)
{
    Timer timer;
    int ticks = 0;
    std::function<void()> target = [&] {
        if (++ticks < 3)
            timer.start(5, false, target);
    };
    timer.start(5, false, target);
    ASSERT_TRUE(testwait::until([&] { return ticks == 3; }));
    EXPECT_FALSE(timer.isValid());
}
