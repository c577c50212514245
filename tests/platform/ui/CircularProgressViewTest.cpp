/*
 * Renders a circular progress ring on a test screen and checks pixels on the ring's middle line
 * against the progress and track colours. An angle becomes a pixel through ringPoint, and near
 * compares colours with some tolerance for blending. One test sets percents directly, including
 * values out of range; the other checks a transparent track and the difference between the percent
 * asked for and the percent shown during an animation.
 */
#include "ControlsTestSupport.h"

#include "ui/Animation.h"
#include "ui/controls/CircularProgressView.h"
#include "ui/testing/EventLoop.h"

#include <QtMath>

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

using namespace ui;

namespace {

const QColor kProgress(200, 40, 40);
const QColor kTrack(40, 40, 200);
constexpr double kSide = 100;
constexpr double kLine = 10;

// The ring's middle at an angle clockwise from twelve o'clock.
QPoint ringPoint(double degrees)
{
    // The stroke lies inside the view's edge, so its middle runs at radius 45 around (50, 50). At
    // 90 degrees that gives (95, 50), and at 180 degrees (50, 95), since y grows downwards.
    const double r = (kSide - kLine) / 2;
    const double a = qDegreesToRadians(degrees);
    return QPoint(int(std::lround(kSide / 2 + r * std::sin(a))), int(std::lround(kSide / 2 - r * std::cos(a))));
}

// Alpha is not compared. The two ring colours differ by 160 in red and in blue, so a tolerance
// below 24 cannot confuse them.
bool near(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24
        && std::abs(a.blue() - b.blue()) < 24;
}

TEST(CircularProgressViewTest, TheArcCoversThePercentClockwiseFromTheTop)
{
    controls_test::ScreenFixture screen;
    auto *ring = screen.add(new CircularProgressView(Rect(0, 0, kSide, kSide)));
    ring->setLineWidth(kLine);
    ring->setProgressColor(kProgress);
    ring->setTrackColor(kTrack);
    struct Case {
        const char *desc;
        double set, percent;
        std::vector<double> filled, track;
    };
    // A percent is 3.6 degrees, so 25 ends at 90 degrees and 50 at 180. The samples stay 10
    // degrees clear of the ends, where pixels mix both colours.
    const Case cases[] = {
        {"a quarter", 25, 25, {10, 80}, {100, 180, 270}},
        {"half", 50, 50, {10, 170}, {190, 350}},
        {"past the end", 300, 100, {10, 170, 190, 350}, {}},
        {"below zero", -5, 0, {}, {10, 90, 180, 270}},
    };
    for (const Case &c : cases) {
        ring->setPercent(c.set);
        EXPECT_DOUBLE_EQ(ring->percent(), c.percent) << c.desc;
        EXPECT_DOUBLE_EQ(ring->shownPercent(), c.percent) << c.desc;
        const QImage shot = screen.screen();
        for (double angle : c.filled)
            EXPECT_TRUE(near(shot.pixelColor(ringPoint(angle)), kProgress)) << c.desc << " at " << angle;
        for (double angle : c.track)
            EXPECT_TRUE(near(shot.pixelColor(ringPoint(angle)), kTrack)) << c.desc << " at " << angle;
    }
}

TEST(CircularProgressViewTest, AClearTrackLeavesTheBackgroundAndAnAnimatedSetSweepsThere)
{
    controls_test::ScreenFixture screen;
    auto *ring = screen.add(new CircularProgressView(Rect(0, 0, kSide, kSide)));
    ring->setLineWidth(kLine);
    ring->setProgressColor(kProgress);
    ring->setTrackColor(Qt::transparent);
    // The arc now ends at 90 degrees, which leaves 180 degrees to the transparent track.
    ring->setPercent(25);
    const QColor behind = screen.screen().pixelColor(ringPoint(180));
    EXPECT_FALSE(near(behind, kProgress));
    EXPECT_FALSE(near(behind, kTrack));

    ring->setPercent(75, true);
    // The target is reported at once while shownPercent still lags behind, so this must be read
    // before the event loop runs.
    EXPECT_DOUBLE_EQ(ring->percent(), 75);
    EXPECT_LT(ring->shownPercent(), 75);
    EXPECT_TRUE(ui::test::runUntil([&] { return ring->shownPercent() == 75; }, 10000));
    EXPECT_TRUE(near(screen.screen().pixelColor(ringPoint(180)), kProgress));

    Animation::setCompleteImmediately(true);
    ring->setPercent(10, true);
    // With animations completing immediately, even an animated set is shown without running the
    // event loop.
    EXPECT_DOUBLE_EQ(ring->shownPercent(), 10);
    Animation::setCompleteImmediately(false);
}

} // namespace
