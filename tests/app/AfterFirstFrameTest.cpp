#include "app/lib/AfterFirstFrame.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Runs a loop that sleeps when it has nothing to do, as the application's
// does, until the condition holds or 5 s have passed.
bool runSleepingLoopUntil(const std::function<bool()> &condition)
{
    QEventLoop loop;
    QTimer look;
    QDeadlineTimer deadline(5000);
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (condition() || deadline.hasExpired())
            loop.quit();
    });
    look.start(20);
    loop.exec();
    return condition();
}

// Renders a fresh widget and waits until work put off after it has run: by
// then the loop has gone idle after every paint made before it.
bool settleAfterAPaint()
{
    bool settled = false;
    QWidget sentinel;
    sentinel.resize(10, 10);
    AfterFirstFrame::run(&sentinel, [&] { settled = true; });
    sentinel.grab();
    return runSleepingLoopUntil([&] { return settled; });
}

} // namespace

TEST(AfterFirstFrameTest, WorkRunsOnceAfterTheWidgetsFirstPaintAndNeverForOneGoneUnpainted)
{
    int ran = 0;
    QWidget widget;
    widget.resize(40, 40);
    AfterFirstFrame::run(&widget, [&] { ++ran; });
    ASSERT_TRUE(settleAfterAPaint());
    EXPECT_EQ(ran, 0) << "not before the widget's own paint";

    widget.grab();
    EXPECT_EQ(ran, 0) << "not inside the paint itself";
    ASSERT_TRUE(runSleepingLoopUntil([&] { return ran > 0; }));
    widget.grab();
    ASSERT_TRUE(settleAfterAPaint());
    EXPECT_EQ(ran, 1) << "once, whatever paints follow";

    int unpainted = 0;
    auto gone = std::make_unique<QWidget>();
    AfterFirstFrame::run(gone.get(), [&] { ++unpainted; });
    gone.reset();
    ASSERT_TRUE(settleAfterAPaint());
    EXPECT_EQ(unpainted, 0);
}
