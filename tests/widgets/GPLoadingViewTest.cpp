#include "widgets/GPLoadingView.h"

#include "ui/Animation.h"
#include "ui/HostWindow.h"
#include "ui/Window.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/Rendering.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

class GPLoadingViewTest : public ::testing::Test {
protected:
    GPLoadingViewTest()
    {
        window.makeKeyAndVisible();
        ring = new GPLoadingView(ui::Rect(20, 20, 100, 100));
        window.addSubview(ring);
    }
    ~GPLoadingViewTest() override { ui::View::deleteUnclaimedViews(); }

    // The pixel in the middle of the ring's band at an angle (degrees,
    // clockwise from the x axis), rendered at 4 pixels a point.
    static QColor bandAt(const QImage &image, double degrees, double radius = 48.8)
    {
        const double a = degrees * std::numbers::pi / 180;
        return image.pixelColor(int((50 + std::cos(a) * radius) * 4), int((50 + std::sin(a) * radius) * 4));
    }

    ui::HostWindow host;
    ui::Window window;
    GPLoadingView *ring = nullptr;
};

} // namespace

TEST_F(GPLoadingViewTest, TheRingFadesFromClearToSolidRedAroundAnOpenArc)
{
    EXPECT_EQ(ring->backgroundColor().alpha(), 0);
    const QImage image = ui::test::render(ring, 4);
    const QColor nearStart = bandAt(image, 15), middle = bandAt(image, 165), nearEnd = bandAt(image, 310);
    EXPECT_LT(nearStart.alphaF(), 0.25) << "the arc starts almost clear";
    EXPECT_GT(middle.alphaF(), nearStart.alphaF() + 0.2);
    EXPECT_GT(nearEnd.alphaF(), 0.95) << "and ends solid";
    EXPECT_NEAR(nearEnd.red(), 190, 12) << "in the darker red";
    EXPECT_EQ(nearEnd.green(), 0);
    EXPECT_EQ(nearEnd.blue(), 0);
    EXPECT_GT(middle.red(), nearEnd.red()) << "lighter red on the way";

    EXPECT_EQ(bandAt(image, 340).alpha(), 0) << "the gap between 315 and 11.25 degrees";
    EXPECT_EQ(image.pixelColor(200, 200).alpha(), 0) << "nothing inside the ring";
    EXPECT_EQ(bandAt(image, 165, 42).alpha(), 0) << "the band is r / 1.05 to r";
    const QColor edge = bandAt(image, 165, 50 / 1.05);
    EXPECT_LT(edge.red(), middle.red()) << "a black hairline along the inner edge";
}

TEST_F(GPLoadingViewTest, StartingRunsTheStartUpPhaseThenSpinsOnceASecond)
{
    EXPECT_FALSE(ring->isAnimating());
    ring->setAnglePer(0.5);
    ring->startAnimation();
    EXPECT_TRUE(ring->isAnimating());
    EXPECT_DOUBLE_EQ(ring->anglePer(), 0);
    ASSERT_NE(ring->timer(), nullptr);
    EXPECT_TRUE(ring->timer()->repeats());
    EXPECT_EQ(ring->timer()->interval(), 20);
    EXPECT_FALSE(ring->hasAnimation(GPLoadingView::SpinAnimationKey));

    ASSERT_TRUE(ui::test::runUntil([&] { return ring->anglePer() >= 1; }, 3000));
    EXPECT_DOUBLE_EQ(ring->anglePer(), 1);
    EXPECT_EQ(ring->timer(), nullptr) << "the start-up timer is gone";
    EXPECT_TRUE(ring->hasAnimation(GPLoadingView::SpinAnimationKey));
    ui::test::runFor(100);
    const ui::AffineTransform turning = ring->presentationTransform();
    EXPECT_FALSE(turning.isIdentity()) << "the view turns";
    EXPECT_TRUE(ring->transform().isIdentity()) << "on screen only";

    ring->startAnimation();
    EXPECT_TRUE(ring->isAnimating());
    EXPECT_FALSE(ring->hasAnimation(GPLoadingView::SpinAnimationKey)) << "starting again goes back to the start-up";
    EXPECT_NE(ring->timer(), nullptr);
    ring->stopAnimation();
}

TEST_F(GPLoadingViewTest, StoppingDuringStartUpFadesOutWithoutEverSpinning)
{
    ring->startAnimation();
    ui::test::runFor(100);
    ring->stopAnimation();
    EXPECT_FALSE(ring->isAnimating());
    EXPECT_EQ(ring->timer(), nullptr);
    EXPECT_DOUBLE_EQ(ring->alpha(), 0) << "fading out";
    ASSERT_TRUE(ui::test::runUntil([&] { return ring->alpha() == 1; }, 2000));
    EXPECT_DOUBLE_EQ(ring->anglePer(), 0) << "reset once faded";
    ui::test::runFor(800);
    EXPECT_FALSE(ring->hasAnimation(GPLoadingView::SpinAnimationKey));
    EXPECT_TRUE(ring->presentationTransform().isIdentity());
}

TEST_F(GPLoadingViewTest, TrapezoidPointsLieOnTheCircleAroundTheCentre)
{
    const ui::Point p = GPLoadingView::pointForTrapezoidWithAngle(std::numbers::pi / 2, 10, {5, 5});
    EXPECT_NEAR(p.x, 5, 1e-9);
    EXPECT_NEAR(p.y, 15, 1e-9);
}
