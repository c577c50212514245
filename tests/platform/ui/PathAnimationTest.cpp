#include "ui/LayerAnimation.h"
#include "ui/View.h"
#include "ui/testing/EventLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace ui;

namespace {

std::shared_ptr<BezierPath> dipAndCrest()
{
    auto path = std::make_shared<BezierPath>();
    path->moveToPoint({0, 20});
    path->addQuadCurveToPoint({80, 20}, {40, 60});
    path->addQuadCurveToPoint({160, 20}, {120, -20});
    path->addQuadCurveToPoint({240, 20}, {200, 60});
    return path;
}

LayerAnimation along(std::shared_ptr<const BezierPath> path, bool rotate, double speed, double offset)
{
    LayerAnimation a;
    a.property = LayerAnimation::Property::Position;
    a.path = std::move(path);
    a.autoRotate = rotate;
    a.duration = 1;
    a.autoreverses = true;
    a.speed = speed;
    a.timeOffset = offset;
    return a;
}

class PathAnimationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        marker = new View(Rect(0, 0, 20, 40));
        superview.addSubview(marker);
        marker->setAnchorPoint({0.5, 1});
    }
    void TearDown() override
    {
        marker->removeAllAnimations();
        test::runFor(20);
    }
    View superview{Rect(0, 0, 300, 100)};
    View *marker = nullptr;
    std::shared_ptr<BezierPath> path = dipAndCrest();
};

} // namespace

TEST_F(PathAnimationTest, AStoppedAnimationStandsItsAnchorOnThePathAtTheOffset)
{
    struct Case {
        double offset;
        double t; // time on the path
    } cases[] = {{0, 0}, {0.25, 0.25}, {0.5, 0.5}, {0.99, 0.99}, {1.5, 0.5} /* the way back */};
    for (const Case &c : cases) {
        marker->addAnimation(along(path, false, 0, c.offset), QString());
        const Point p = path->pointAtTime(c.t);
        const Rect shown = marker->presentationFrame();
        EXPECT_NEAR(shown.x(), p.x - 10, 1e-9) << "offset " << c.offset;
        EXPECT_NEAR(shown.maxY(), p.y, 1e-9) << "the anchor, the bottom middle, on the path";
        EXPECT_NEAR(marker->presentationPosition().x, p.x, 1e-9);
        EXPECT_TRUE(marker->presentationTransform().isIdentity()) << "no turning asked for";
        EXPECT_EQ(marker->frame(), Rect(0, -20, 20, 40)) << "the model stays where it was";
    }
    test::runFor(60);
    EXPECT_NEAR(marker->presentationPosition().x, path->pointAtTime(0.5).x, 1e-9) << "time does not move it";
}

TEST_F(PathAnimationTest, AutomaticRotationTurnsWithThePathAndRemovalRestoresTheModel)
{
    const double t = 0.05;
    marker->addAnimation(along(path, true, 0, t), "arow");
    const double angle = path->angleAtTime(t);
    const AffineTransform turned = marker->presentationTransform();
    EXPECT_NEAR(std::atan2(turned.b, turned.a), angle, 1e-9);
    EXPECT_GT(angle, 0.3) << "the fixture's road goes down here";
    const Point p = marker->presentationPosition();
    EXPECT_NEAR(p.x, path->pointAtTime(t).x, 1e-9);
    EXPECT_NEAR(p.y, path->pointAtTime(t).y, 1e-9);
    EXPECT_TRUE(marker->hasAnimation("arow"));

    // What a caller copies to keep the place as plain properties.
    marker->setPosition(p);
    marker->setTransform(turned);
    marker->removeAnimation("arow");
    EXPECT_FALSE(marker->hasAnimation("arow"));
    EXPECT_NEAR(marker->presentationPosition().x, p.x, 1e-9);
    EXPECT_NEAR(std::atan2(marker->presentationTransform().b, marker->presentationTransform().a), angle, 1e-9)
        << "turned once, not twice";

    marker->setTransform({});
    marker->addAnimation(along(path, true, 0, t), "arow");
    marker->removeAllAnimations();
    EXPECT_TRUE(marker->presentationTransform().isIdentity()) << "the turn goes with the animation";
}

TEST_F(PathAnimationTest, ARunningAnimationStartsAtItsOffsetAndTravels)
{
    LayerAnimation a = along(path, true, 1, 0.5);
    a.duration = 0.6;
    a.autoreverses = false;
    a.removedOnCompletion = false;
    bool finished = false;
    a.completion = [&finished](bool f) { finished = f; };
    marker->addAnimation(a, "run");
    ASSERT_TRUE(test::runUntil([&] { return finished; }, 10000)) << "a running one completes";
    const Point end = path->pointAtTime(1);
    EXPECT_NEAR(marker->presentationPosition().x, end.x, 1e-9) << "held at the end";
    EXPECT_NEAR(marker->presentationPosition().y, end.y, 1e-9);
}
