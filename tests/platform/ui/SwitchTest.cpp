/*
 * Drives a Switch with simulated taps and drags and with calls from code, then checks its state,
 * its value events, its change handler and the pixels it draws. The fixture puts one switch on a
 * screen and makes animations finish at once, so state and pixels can be read right after each
 * step. User input reaches both the event log and the handler; setOn reaches neither, and
 * setOnCallingHandler reaches the handler alone.
 */
#include "ControlsTestSupport.h"

#include "ui/Animation.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/controls/Switch.h"
#include "ui/testing/TouchInput.h"

#include <gtest/gtest.h>

using namespace ui;
using controls_test::EventLog;

namespace {

class SwitchTest : public ::testing::Test {
protected:
    // The flag is static and outlives the test, so TearDown puts it back for the tests that
    // follow.
    void SetUp() override { Animation::setCompleteImmediately(true); }
    void TearDown() override { Animation::setCompleteImmediately(false); }

    controls_test::ScreenFixture screen;
    Switch *toggle = screen.add(new Switch(Rect(100, 100, 0, 0)));
};

TEST_F(SwitchTest, ATapFlipsItAndReportsOneValueChange)
{
    EventLog log(*toggle);
    test::tap(toggle);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(log.events.count("value"), 1);
    test::tap(toggle);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(log.events.count("value"), 2);
}

TEST_F(SwitchTest, AChangeFromCodeIsNotReported)
{
    EventLog log(*toggle);
    toggle->setOn(true, true);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(log.events.isEmpty());
}

TEST_F(SwitchTest, ADragEndsOnTheSideWhereTheFingerLifts)
{
    struct Case {
        const char *desc;
        bool startOn;
        Point from, to;
        bool endOn;
        int changes;
    };
    const Case cases[] = {
        {"off, dragged to the right", false, {10, 15}, {45, 15}, true, 1},
        {"on, dragged to the left", true, {45, 15}, {8, 15}, false, 1},
        {"on, dragged further right", true, {30, 15}, {50, 15}, true, 0},
    };
    for (const Case &c : cases) {
        // Set before the log exists, so bringing the switch to its starting side cannot add to the
        // count.
        toggle->setOn(c.startOn);
        EventLog log(*toggle);
        test::pan(toggle, c.from, c.to);
        EXPECT_EQ(toggle->isOn(), c.endOn) << c.desc;
        EXPECT_EQ(log.events.count("value"), c.changes) << c.desc;
        // The switch lives on into the next turn with a new log, so this turn's targets are taken
        // off it first.
        toggle->removeTargets(nullptr);
    }
}

TEST_F(SwitchTest, ASuperviewPanDoesNotTakeTheDragAway)
{
    auto *container = screen.add(new View(Rect(0, 300, 375, 100)));
    // Stays 0 only if the drag, 35 points to the right, is kept from the container's recognizer.
    int pans = 0;
    container->addGestureRecognizer(new PanGestureRecognizer([&](GestureRecognizer &) { ++pans; }));
    auto *inner = new Switch(Rect(20, 20, 0, 0));
    container->addSubview(inner);
    test::pan(inner, {10, 15}, {45, 15});
    EXPECT_TRUE(inner->isOn());
    EXPECT_EQ(pans, 0);
}

TEST_F(SwitchTest, TheTrackShowsTheOnColourOnlyWhenOn)
{
    toggle->setOnTintColor(QColor(255, 0, 0));
    const QPoint trackPoint(100 + 12, 100 + 27); // below the off knob, inside the track
    QImage image = screen.screen();
    EXPECT_NE(image.pixelColor(trackPoint), QColor(255, 0, 0));
    toggle->setOn(true);
    image = screen.screen();
    EXPECT_EQ(image.pixelColor(100 + 8, 100 + 15), QColor(255, 0, 0));
}

TEST_F(SwitchTest, AUserFlipHandsTheParameterToTheChangeHandler)
{
    struct Call {
        Switch *sender;
        bool on;
        int parameter;
    };
    QList<Call> calls;
    // Stored as an int, since the handler's any_cast<int> throws on another type.
    toggle->setParameter(42);
    toggle->setChangeHandler(
        [&](Switch *sender, const std::any &parameter) { calls.append({sender, sender->isOn(), std::any_cast<int>(parameter)}); });
    test::tap(toggle);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].sender, toggle);
    EXPECT_TRUE(calls[0].on);
    EXPECT_EQ(calls[0].parameter, 42);

    // A drag that ends on the side it started changes nothing and calls nothing.
    test::pan(toggle, {30, 15}, {50, 15});
    EXPECT_EQ(calls.size(), 1);

    // The tap left the switch on and the drag above kept it on, so this one, ending at x 8, is a
    // real change.
    test::pan(toggle, {45, 15}, {8, 15});
    ASSERT_EQ(calls.size(), 2);
    EXPECT_FALSE(calls[1].on);
}

TEST_F(SwitchTest, CodeSetsTheStateWithOrWithoutTheHandler)
{
    int calls = 0;
    EventLog log(*toggle);
    toggle->setChangeHandler([&](Switch *, const std::any &) { ++calls; });
    // Leaves the switch on, so that the setOnCallingHandler(false) below is a change and has to
    // call the handler.
    toggle->setOn(true, true);
    EXPECT_EQ(calls, 0);
    toggle->setOnCallingHandler(false);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(calls, 1);
    // No change, no call.
    toggle->setOnCallingHandler(false);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(log.events.isEmpty());
}

TEST_F(SwitchTest, AHandlerMayFreeTheSwitch)
{
    auto *doomed = screen.add(new Switch(Rect(100, 300, 0, 0)));
    bool called = false;
    // The switch is deleted inside its own callback, while the tap is still being delivered, so
    // nothing may touch it after the handler returns. The flag is a local of the test and outlives
    // it.
    doomed->setChangeHandler([&](Switch *sender, const std::any &) {
        called = true;
        delete sender;
    });
    test::tap(doomed);
    EXPECT_TRUE(called);
}

TEST_F(SwitchTest, TheContrastColourFillsTheTrackWhileOff)
{
    const QColor contrast(0x8a, 0x95, 0x9e);
    const QPoint trackPoint(100 + 40, 100 + 15); // right of the off knob, inside the track
    EXPECT_EQ(screen.screen().pixelColor(trackPoint), QColor(Qt::white));
    toggle->setContrastColor(contrast);
    EXPECT_EQ(toggle->contrastColor(), contrast);
    EXPECT_EQ(screen.screen().pixelColor(trackPoint), contrast);
    toggle->setOnTintColor(QColor(255, 0, 0));
    toggle->setOn(true);
    EXPECT_EQ(screen.screen().pixelColor(100 + 8, 100 + 15), QColor(255, 0, 0));
}

} // namespace
