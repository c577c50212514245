#include "ControlsTestSupport.h"

#include "ui/PanGestureRecognizer.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/controls/Control.h"
#include "ui/testing/TouchInput.h"

#include <gtest/gtest.h>

using namespace ui;
using controls_test::EventLog;

namespace {

class ControlTest : public ::testing::Test {
protected:
    controls_test::ScreenFixture screen;
    Control *control = screen.add(new Control(Rect(100, 100, 80, 40)));
};

TEST_F(ControlTest, ReleaseInsideTheSlopIsTouchUpInsideAndFarOutsideIsTouchUpOutside)
{
    struct Case {
        const char *desc;
        Point release;          // in the control's coordinates
        bool highlightedBefore; // while the finger is at `release`
        QStringList events;
    };
    const Case cases[] = {
        {"release where it began", {40, 20}, true, {"down", "up-in"}},
        {"release just outside the bounds, within the slop", {80 + 50, 20}, true, {"down", "up-in"}},
        {"release past the slop", {80 + 90, 20}, false, {"down", "exit", "up-out"}},
        {"release above, past the slop", {40, -80}, false, {"down", "exit", "up-out"}},
    };
    for (const Case &c : cases) {
        EventLog log(*control);
        test::press(control, {40, 20});
        EXPECT_TRUE(control->isHighlighted()) << c.desc;
        EXPECT_TRUE(control->isTracking()) << c.desc;
        test::moveTo(control, c.release);
        EXPECT_EQ(control->isHighlighted(), c.highlightedBefore) << c.desc;
        test::release(control, c.release);
        EXPECT_FALSE(control->isHighlighted()) << c.desc;
        EXPECT_FALSE(control->isTracking()) << c.desc;
        EXPECT_EQ(log.withoutDrags(), c.events) << c.desc;
        control->removeTargets(nullptr);
    }
}

TEST_F(ControlTest, HighlightFollowsTheFingerOutAndBackIn)
{
    EventLog log(*control);
    test::press(control, {40, 20});
    test::moveTo(control, {300, 20});
    EXPECT_FALSE(control->isHighlighted());
    test::moveTo(control, {60, 20});
    EXPECT_TRUE(control->isHighlighted());
    test::release(control, {60, 20});
    EXPECT_EQ(log.events, QStringList({"down", "drag-out", "exit", "drag-in", "enter", "up-in"}));
}

TEST_F(ControlTest, AControlInsideAViewWithATapRecognizerGetsTheTap)
{
    auto *container = screen.add(new View(Rect(0, 300, 375, 200)));
    int containerTaps = 0;
    container->addGestureRecognizer(new TapGestureRecognizer([&](GestureRecognizer &) { ++containerTaps; }));
    auto *inner = new Control(Rect(20, 20, 100, 44));
    container->addSubview(inner);
    EventLog log(*inner);

    test::tap(inner);
    EXPECT_EQ(log.events, QStringList({"down", "up-in"}));
    EXPECT_EQ(containerTaps, 0);

    // Elsewhere the recogniser still works.
    test::tap(container, Point(300, 150));
    EXPECT_EQ(containerTaps, 1);
    EXPECT_EQ(log.events.size(), 2);
}

TEST_F(ControlTest, ASuperviewPanThatTakesOverCancelsTheControlsTouch)
{
    auto *container = screen.add(new View(Rect(0, 300, 375, 200)));
    int pans = 0;
    container->addGestureRecognizer(new PanGestureRecognizer([&](GestureRecognizer &) { ++pans; }));
    auto *inner = new Control(Rect(20, 20, 100, 44));
    container->addSubview(inner);
    EventLog log(*inner);

    test::pan(inner, {50, 22}, {50, 150});
    EXPECT_GT(pans, 0);
    EXPECT_EQ(log.withoutDrags(), QStringList({"down", "cancel"}));
    EXPECT_FALSE(inner->isHighlighted());
}

TEST_F(ControlTest, ADisabledControlLetsTheTapThroughToTheViewBehind)
{
    auto *container = screen.add(new View(Rect(0, 300, 375, 200)));
    int containerTaps = 0;
    container->addGestureRecognizer(new TapGestureRecognizer([&](GestureRecognizer &) { ++containerTaps; }));
    auto *inner = new Control(Rect(20, 20, 100, 44));
    container->addSubview(inner);
    EventLog log(*inner);
    inner->setEnabled(false);

    test::tap(inner);
    EXPECT_TRUE(log.events.isEmpty());
    EXPECT_EQ(containerTaps, 1);
    EXPECT_EQ(inner->state(), ControlStateDisabled);
}

TEST_F(ControlTest, ATapCountAboveOneAlsoSendsTouchDownRepeat)
{
    EventLog log(*control);
    test::tap(control, std::nullopt, 2);
    EXPECT_EQ(log.events, QStringList({"down", "up-in", "down", "down-repeat", "up-in"}));
}

TEST_F(ControlTest, TargetsGoWithTheirContextAndCanBeRemovedByEvent)
{
    int kept = 0, contextBound = 0, removed = 0;
    QObject keeper;
    auto context = std::make_unique<QObject>();
    control->addTarget(TouchUpInside, &keeper, [&] { ++kept; });
    control->addTarget(TouchUpInside, context.get(), [&] { ++contextBound; });
    control->addTarget(TouchUpInside | TouchDown, &keeper, [&](Control &sender) {
        EXPECT_EQ(&sender, control);
        ++removed;
    });
    test::tap(control);
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(contextBound, 1);
    EXPECT_EQ(removed, 2); // down and up

    context.reset();
    control->removeTargets(&keeper, TouchDown);
    test::tap(control);
    EXPECT_EQ(kept, 2);
    EXPECT_EQ(contextBound, 1);
    EXPECT_EQ(removed, 3); // only up now
    EXPECT_EQ(control->allControlEvents(), ControlEvents(TouchUpInside));
}

TEST_F(ControlTest, ATargetMayRemoveTheControlWhileTheEventIsDelivered)
{
    int later = 0;
    control->addTarget(TouchUpInside, nullptr, [&] { delete control; });
    control->addTarget(TouchUpInside, nullptr, [&] { ++later; });
    QPointer<Control> guard(control);
    test::tap(control);
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(later, 0);
}

TEST_F(ControlTest, StateFlagsCombine)
{
    control->setSelected(true);
    control->setHighlighted(true);
    EXPECT_EQ(control->state(), ControlStates(ControlStateSelected | ControlStateHighlighted));
    control->setEnabled(false);
    EXPECT_EQ(control->state(), ControlStates(ControlStateSelected | ControlStateDisabled));
}

} // namespace
