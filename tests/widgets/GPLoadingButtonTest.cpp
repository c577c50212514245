#include "widgets/GPLoadingButton.h"

#include "ui/HostWindow.h"
#include "ui/Window.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/TouchInput.h"
#include "ui/text/Label.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

class GPLoadingButtonTest : public ::testing::Test {
protected:
    GPLoadingButtonTest()
    {
        window.makeKeyAndVisible();
        button = new GPLoadingButton(ui::Rect(100, 100, 60, 60));
        button->setTitle("Go", ui::ControlStateNormal);
        window.addSubview(button);
    }
    ~GPLoadingButtonTest() override { ui::View::deleteUnclaimedViews(); }

    // The angle of a dot's centre on the rim as the screen shows it, in
    // degrees clockwise from the x axis.
    double shownAngle(ui::View *dot) const
    {
        const ui::Point c = dot->presentationFrame().center();
        return std::fmod(std::atan2(c.y - 30, c.x - 30) * 180 / std::numbers::pi + 360, 360);
    }

    ui::HostWindow host;
    ui::Window window;
    GPLoadingButton *button = nullptr;
};

} // namespace

TEST_F(GPLoadingButtonTest, ATapSendsATrailOfFadingDotsAndLocksTheButton)
{
    EXPECT_DOUBLE_EQ(button->cornerRadius(), 30);
    EXPECT_EQ(button->rotatorColor(), QColor::fromRgbF(1.0 / 3, 1.0 / 3, 1.0 / 3));

    ui::test::press(button, {30, 30});
    EXPECT_DOUBLE_EQ(button->titleLabel()->alpha(), 0.25) << "dimmed while the finger is down";
    ui::test::release(button, {30, 30});

    const auto &dots = button->activityViewArray();
    ASSERT_EQ(dots.size(), 899u) << "899, not 900";
    EXPECT_NEAR(dots.front()->alpha(), 0.667, 0.001);
    EXPECT_NEAR(dots[1]->alpha(), 0.4, 1e-9);
    EXPECT_NEAR(dots.back()->alpha(), 0.0011, 0.0001);
    EXPECT_EQ(dots.front()->frame().size, ui::Size(8, 8));
    EXPECT_DOUBLE_EQ(dots.front()->cornerRadius(), 4);
    EXPECT_EQ(dots.front()->backgroundColor(), button->rotatorColor());
    for (size_t j : {size_t(0), size_t(450), size_t(898)}) {
        EXPECT_EQ(button->subviews()[j], dots[j]) << "dot " << j << " at subview index " << j;
        EXPECT_TRUE(dots[j]->hasAnimation(GPLoadingButton::DotAnimationKey)) << j;
    }
    EXPECT_FALSE(button->isUserInteractionEnabled());
    EXPECT_DOUBLE_EQ(button->titleLabel()->alpha(), 1);

    button->sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_EQ(button->activityViewArray().size(), 899u) << "a second touch-up starts no second trail";

    button->stopActivity();
    EXPECT_TRUE(button->activityViewArray().empty());
    EXPECT_TRUE(button->isUserInteractionEnabled());
    // The button has no image, so it never made an image view.
    ASSERT_EQ(button->subviews().size(), 1u) << "only the button's own title remains";
    EXPECT_EQ(button->subviews().front(), button->titleLabel());
}

TEST_F(GPLoadingButtonTest, DotsCircleTheRimClockwiseFromTheTopAboutTwiceASecond)
{
    // (360 - 3pi/2) radians in 30 s. The screen shows the dots where the last
    // frame put them, so how far one may have gone is bounded by the time the
    // test has measured, however slow the machine.
    constexpr double degreesPerMs = (360 - 1.5 * std::numbers::pi) / 30 * 180 / std::numbers::pi / 1000;
    const auto mostTurned = [&](qint64 ms) { return std::min(359.0, degreesPerMs * double(ms) + 1); };
    QElapsedTimer sinceStart;
    sinceStart.start();
    button->startActivity();
    ui::View *first = button->activityViewArray().front();
    ui::View *tenth = button->activityViewArray()[9];
    ui::test::runFor(1);
    const double start = shownAngle(first);
    EXPECT_NEAR(first->presentationFrame().center().distanceTo({30, 30}), 30, 0.3) << "on the rim";
    EXPECT_LE(std::fmod(start - 270 + 360, 360), mostTurned(sinceStart.elapsed())) << "the first dot starts at the top";
    EXPECT_NEAR(std::fmod(start - shownAngle(tenth) + 360, 360), 36, 6) << "each dot 4 degrees behind the one before";

    // A busy machine may drop frames, so wait for the dot to move on rather
    // than for a fixed time; the bound below still holds it to its speed.
    const auto turnedSinceStart = [&] { return std::fmod(shownAngle(first) - start + 360, 360); };
    ui::test::runUntil([&] { return turnedSinceStart() > 5 && turnedSinceStart() < 180; }, 5000);
    const double turned = turnedSinceStart();
    EXPECT_GT(turned, 5) << "clockwise on screen";
    EXPECT_LE(turned, mostTurned(sinceStart.elapsed()));
    button->stopActivity();
}

TEST_F(GPLoadingButtonTest, StoppingAnIdleButtonOnlyGivesBackTheTouches)
{
    button->setUserInteractionEnabled(false);
    button->stopActivity();
    EXPECT_TRUE(button->isUserInteractionEnabled());
    EXPECT_TRUE(button->activityViewArray().empty());
    EXPECT_DOUBLE_EQ(GPLoadingButton::degreesToRadians(180), std::numbers::pi);
}
