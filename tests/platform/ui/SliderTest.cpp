#include "ControlsTestSupport.h"

#include "ui/Animation.h"
#include "ui/controls/Slider.h"
#include "ui/testing/TouchInput.h"

#include <gtest/gtest.h>

using namespace ui;
using controls_test::EventLog;

namespace {

// A 228-point track: the 28-point thumb's centre travels from x = 14 to x = 214.
class SliderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Animation::setCompleteImmediately(true);
        slider->setMinimumValue(0);
        slider->setMaximumValue(200);
        slider->layoutIfNeeded();
    }
    void TearDown() override { Animation::setCompleteImmediately(false); }

    controls_test::ScreenFixture screen;
    Slider *slider = screen.add(new Slider(Rect(50, 100, 228, 31)));
};

TEST_F(SliderTest, DraggingTheThumbMovesTheValueWithTheFinger)
{
    struct Case {
        const char *desc;
        bool continuous;
        double to;          // finger x at the end, the thumb grabbed at its centre
        double value;
        bool manyChanges;   // more than one ValueChanged
    };
    const Case cases[] = {
        {"continuous, to the middle", true, 114, 100, true},
        {"continuous, past the end", true, 400, 200, true},
        {"not continuous, one report at the end", false, 64, 50, false},
    };
    for (const Case &c : cases) {
        slider->setValue(0);
        slider->layoutIfNeeded();
        slider->setContinuous(c.continuous);
        EventLog log(*slider);
        test::pan(slider, {14, 15}, {c.to, 15});
        EXPECT_NEAR(slider->value(), c.value, 1e-9) << c.desc;
        const int changes = int(log.events.count("value"));
        if (c.manyChanges)
            EXPECT_GT(changes, 1) << c.desc;
        else
            EXPECT_EQ(changes, 1) << c.desc;
        slider->removeTargets(nullptr);
    }
}

TEST_F(SliderTest, ATouchOnTheTrackAwayFromTheThumbDoesNothing)
{
    EventLog log(*slider);
    test::pan(slider, {150, 15}, {200, 15});
    EXPECT_EQ(slider->value(), 0);
    EXPECT_TRUE(log.events.isEmpty());
}

TEST_F(SliderTest, ValuesFromCodeAreClampedAndNotReported)
{
    EventLog log(*slider);
    slider->setValue(-5);
    EXPECT_EQ(slider->value(), 0);
    slider->setValue(500, true);
    EXPECT_EQ(slider->value(), 200);
    slider->setMaximumValue(100);
    EXPECT_EQ(slider->value(), 100);
    EXPECT_TRUE(log.events.isEmpty());
}

TEST_F(SliderTest, TheTrackLeftOfTheThumbHasTheMinimumTint)
{
    slider->setMinimumTrackTintColor(QColor(255, 0, 0));
    slider->setMaximumTrackTintColor(QColor(0, 0, 255));
    slider->setValue(100);
    const QImage image = screen.screen();
    const int y = 100 + 15;
    EXPECT_EQ(image.pixelColor(50 + 40, y), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(50 + 190, y), QColor(0, 0, 255));
}

} // namespace

namespace {

ui::Image plainPicture(const QColor &color, int height)
{
    QImage pixels(4, height, QImage::Format_ARGB32);
    pixels.fill(color);
    return ui::Image(pixels);
}

TEST_F(SliderTest, TrackPicturesTakeThePlaceOfTheTintsAndGiveTheTrackTheirHeight)
{
    slider->setMinimumTrackTintColor(QColor(255, 0, 0));
    slider->setMaximumTrackTintColor(QColor(0, 0, 255));
    slider->setMinimumTrackImage(plainPicture(QColor(0, 200, 0), 6), ControlStateNormal);
    slider->setMaximumTrackImage(plainPicture(QColor(250, 250, 0), 6), ControlStateNormal);
    slider->setValue(100);
    const QImage image = screen.screen();
    // Six points high: two above the centre line still belong to the track,
    // which the two-point tinted track would leave to the background.
    for (const int y : {100 + 15, 100 + 13}) {
        EXPECT_EQ(image.pixelColor(50 + 40, y), QColor(0, 200, 0)) << y;
        EXPECT_EQ(image.pixelColor(50 + 190, y), QColor(250, 250, 0)) << y;
    }
    EXPECT_NE(image.pixelColor(50 + 40, 100 + 10), QColor(0, 200, 0)) << "no taller than the picture";

    // Without pictures the tints come back.
    slider->setMinimumTrackImage(ui::Image(), ControlStateNormal);
    slider->setMaximumTrackImage(ui::Image(), ControlStateNormal);
    const QImage tinted = screen.screen();
    EXPECT_EQ(tinted.pixelColor(50 + 40, 100 + 15), QColor(255, 0, 0));
    EXPECT_EQ(tinted.pixelColor(50 + 190, 100 + 15), QColor(0, 0, 255));
}

} // namespace
