/*
 * Checks a path of quadratic curves as something to travel along and as something to draw. Time
 * from 0 to 1 is shared equally among the curves, and within its share a curve is followed by its
 * own parameter, so the expected points and angles are worked out by hand from the control points.
 * The last test strokes a path into an image and reads single pixels for the line's width and
 * caps.
 */
#include "ui/BezierPath.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace ui;

namespace {

// Three curves, as a road across a picture is drawn.
BezierPath road()
{
    BezierPath path;
    path.moveToPoint({0, 20});
    // Each curve starts where the one before ended, so only the end and the control point are
    // given.
    path.addQuadCurveToPoint({80, 20}, {40, 60});
    path.addQuadCurveToPoint({160, 20}, {120, -20});
    // The control point equals the end, so the curve has no tangent of its own at its end; the
    // angle test relies on this.
    path.addQuadCurveToPoint({240, 20}, {240, 20});
    return path;
}

void expectNear(const Point &actual, const Point &expected, const char *what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-9) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-9) << what;
}

} // namespace

TEST(BezierPathTest, EachCurveTakesAnEqualShareOfTimeAtItsOwnParameter)
{
    const BezierPath path = road();
    EXPECT_EQ(path.curveCount(), 3);
    expectNear(path.pointAtTime(0), {0, 20}, "the start");
    expectNear(path.pointAtTime(1.0 / 6), {40, 40}, "the first curve's middle: (p0 + 2c + p1) / 4");
    expectNear(path.pointAtTime(1.0 / 3), {80, 20}, "the first third ends on the first curve's end");
    // Time 0.5 is one and a half curves in, the second at u = 0.5: x = (80 + 240 + 160) / 4 = 120,
    // y = (20 - 40 + 20) / 4 = 0.
    expectNear(path.pointAtTime(0.5), {120, 0}, "the second curve's middle");
    expectNear(path.pointAtTime(1), {240, 20}, "the end");
    // u = 0.25 into the first curve: 0.5625 p0 + 0.375 c + 0.0625 p1.
    expectNear(path.pointAtTime(0.25 / 3), {0.375 * 40 + 0.0625 * 80, 0.5625 * 20 + 0.375 * 60 + 0.0625 * 20},
               "the curve's parameter, not its length");
    expectNear(path.pointAtTime(-1), {0, 20}, "times below 0 stand at the start");
    expectNear(path.pointAtTime(7), {240, 20}, "times past 1 stand at the end");
}

TEST(BezierPathTest, TheTangentFollowsTheCurveAndFallsBackOnTheChord)
{
    const BezierPath path = road();
    // Down and right at the start: towards the control point (40, 60).
    EXPECT_NEAR(path.angleAtTime(0), std::atan2(40.0, 40.0), 1e-9);
    EXPECT_NEAR(path.angleAtTime(1.0 / 6), 0, 1e-9) << "level at the bottom of the dip";
    EXPECT_NEAR(path.angleAtTime(0.5), 0, 1e-9) << "level on the crest";
    // Just past a third, because the two curves meet there at a corner. The second one heads from
    // (80, 20) to its control point (120, -20); the wider tolerance allows for the small step into
    // it.
    EXPECT_NEAR(path.angleAtTime(1.0 / 3 + 1e-9), std::atan2(-40.0, 40.0), 1e-6) << "up into the second curve";
    // The last curve's control point is its end: no direction there but the chord's.
    EXPECT_NEAR(path.angleAtTime(1), 0, 1e-9);
}

TEST(BezierPathTest, APathWithoutCurvesStandsAtItsLastMove)
{
    BezierPath path;
    EXPECT_TRUE(path.isEmpty());
    expectNear(path.pointAtTime(0.5), {0, 0}, "nothing at all: the origin");
    path.moveToPoint({5, 7});
    expectNear(path.pointAtTime(0.5), {5, 7}, "one move");
    EXPECT_EQ(path.curveCount(), 0);
    path.addQuadCurveToPoint({15, 7}, {10, 7});
    expectNear(path.pointAtTime(0.5), {10, 7}, "a curve starts at the current point");
}

TEST(BezierPathTest, StrokesWithItsWidthAndRoundCaps)
{
    BezierPath path;
    path.moveToPoint({10, 20});
    path.addQuadCurveToPoint({50, 20}, {30, 20});
    // The line runs along y = 20, so a width of 10 paints from y = 15 to 25.
    path.setLineWidth(10);
    path.setLineCapStyle(LineCap::Round);
    EXPECT_EQ(path.lineCapStyle(), LineCap::Round);
    QImage image(60, 40, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the checks for alpha 0 need a clear ground.
    image.fill(Qt::transparent);
    {
        // The block ends the painter before the pixels are read.
        QPainter painter(&image);
        path.stroke(painter, QColor(0x23, 0x26, 0x37));
    }
    EXPECT_EQ(image.pixelColor(30, 20), QColor(0x23, 0x26, 0x37)) << "on the line";
    EXPECT_EQ(image.pixelColor(30, 16).alpha(), 255) << "inside half the width";
    EXPECT_EQ(image.pixelColor(30, 27).alpha(), 0) << "outside half the width";
    EXPECT_EQ(image.pixelColor(7, 20).alpha(), 255) << "a round cap reaches past the start";
    // The cap is a half circle of radius 5 about (10, 20). This corner is more than 6 away from
    // that centre, while a square cap would cover it.
    EXPECT_EQ(image.pixelColor(5, 15).alpha(), 0) << "but round, not square";
    EXPECT_EQ(image.pixelColor(53, 20).alpha(), 255) << "and past the end";
}
