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
        toggle->setOn(c.startOn);
        EventLog log(*toggle);
        test::pan(toggle, c.from, c.to);
        EXPECT_EQ(toggle->isOn(), c.endOn) << c.desc;
        EXPECT_EQ(log.events.count("value"), c.changes) << c.desc;
        toggle->removeTargets(nullptr);
    }
}

TEST_F(SwitchTest, ASuperviewPanDoesNotTakeTheDragAway)
{
    auto *container = screen.add(new View(Rect(0, 300, 375, 100)));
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

} // namespace
