#include "ui/Animation.h"
#include "ui/AnimationTiming.h"
#include "ui/HostWindow.h"
#include "ui/LayerAnimation.h"
#include "ui/View.h"
#include "ui/Window.h"
#include "ui/testing/EventLoop.h"

#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

using namespace ui;

namespace {

// Completions of one animation: how often, and with what. The record is on
// the heap: a completion told after its test has returned must not write
// into the stack of whatever runs then.
struct Completions {
    std::shared_ptr<std::vector<bool>> record = std::make_shared<std::vector<bool>>();
    std::vector<bool> &calls = *record;
    Animation::Completion callback()
    {
        return [record = record](bool finished) { record->push_back(finished); };
    }
};

class AnimationTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Interrupted completions are told at the next loop turn: tell them
        // now, so none of this test's is left for the next one.
        view.removeAllAnimations();
        Animation::setCompleteImmediately(false);
        test::runFor(20);
    }
    View view{Rect(0, 0, 100, 100)};
};

TEST_F(AnimationTest, TheModelChangesAtOnceAndTheScreenFollows)
{
    Completions done;
    Animation::animate(0.4, [&] {
        view.setFrame(Rect(100, 0, 100, 100));
        view.setAlpha(0.2);
    }, done.callback());
    EXPECT_EQ(view.frame(), Rect(100, 0, 100, 100)) << "the getter answers the new value";
    EXPECT_EQ(view.alpha(), 0.2);
    EXPECT_EQ(view.presentationFrame().x(), 0) << "the screen still shows the old one";
    EXPECT_TRUE(done.calls.empty()) << "not from inside the call";

    double seenBetween = -1;
    ASSERT_TRUE(test::runUntil([&] {
        const double x = view.presentationFrame().x();
        if (x > 10 && x < 90)
            seenBetween = x;
        return !done.calls.empty();
    }));
    EXPECT_GT(seenBetween, 0) << "positions in between were shown";
    EXPECT_EQ(done.calls, std::vector<bool>{true});
    EXPECT_EQ(view.presentationFrame(), view.frame());
    EXPECT_EQ(view.presentationAlpha(), 0.2);
    test::runFor(50);
    EXPECT_EQ(done.calls.size(), 1u) << "exactly once";
}

TEST_F(AnimationTest, ANewAnimationOfTheSamePropertyInterruptsTheOld)
{
    Completions first, second, other;
    Animation::animate(5, [&] { view.setCenter(Point(300, 50)); }, first.callback());
    Animation::animate(5, [&] { view.setBackgroundColor(Qt::red); }, other.callback());
    test::runFor(30);
    Animation::animate(0.05, 0, AnimationOptions{.beginFromCurrentState = true}, [&] { view.setCenter(Point(0, 50)); },
                       second.callback());
    ASSERT_TRUE(test::runUntil([&] { return !second.calls.empty(); }));
    EXPECT_EQ(first.calls, std::vector<bool>{false});
    EXPECT_EQ(second.calls, std::vector<bool>{true});
    EXPECT_TRUE(other.calls.empty()) << "another property runs on";
    EXPECT_EQ(view.center(), Point(0, 50));
    view.setBackgroundColor(Qt::blue); // a change without animation stops it too
    ASSERT_TRUE(test::runUntil([&] { return !other.calls.empty(); }));
    EXPECT_EQ(other.calls, std::vector<bool>{false});
    EXPECT_EQ(Animation::runningCount(), 0);
}

TEST_F(AnimationTest, BeginningFromTheCurrentStateStartsWhereTheScreenIs)
{
    Animation::animate(0.4, 0, AnimationOptions{.curve = AnimationCurve::Linear},
                       [&] { view.setFrame(Rect(400, 0, 100, 100)); });
    ASSERT_TRUE(test::runUntil([&] { return view.presentationFrame().x() > 100; }));
    const double shown = view.presentationFrame().x();
    Animation::animate(5, 0, AnimationOptions{.curve = AnimationCurve::Linear, .beginFromCurrentState = true},
                       [&] { view.setFrame(Rect(0, 0, 100, 100)); });
    EXPECT_NEAR(view.presentationFrame().x(), shown, 40) << "no jump to the old target";
    Animation::animate(5, 0, AnimationOptions{.curve = AnimationCurve::Linear},
                       [&] { view.setFrame(Rect(200, 0, 100, 100)); });
    EXPECT_EQ(view.presentationFrame().x(), 0) << "without the option it starts from the previous value";
    view.removeAllAnimations();
    EXPECT_EQ(view.presentationFrame().x(), 200);
}

TEST_F(AnimationTest, CompletingImmediatelyCallsEachCompletionOnceBeforeReturning)
{
    Completions running, immediate, empty;
    Animation::animate(10, [&] { view.setAlpha(0.5); }, running.callback());
    Animation::setCompleteImmediately(true);
    Animation::animate(10, 2, AnimationOptions{.repeat = true}, [&] { view.setAlpha(0); }, immediate.callback());
    EXPECT_EQ(running.calls, std::vector<bool>{false}) << "the interrupted one first";
    EXPECT_EQ(immediate.calls, std::vector<bool>{true});
    EXPECT_EQ(view.presentationAlpha(), 0);
    Animation::animate(1, [] {}, empty.callback());
    EXPECT_EQ(empty.calls, std::vector<bool>{true});
    test::runFor(20);
    EXPECT_EQ(immediate.calls.size(), 1u);
    EXPECT_EQ(running.calls.size(), 1u);
    EXPECT_EQ(Animation::runningCount(), 0);
}

TEST_F(AnimationTest, AChainOfCompletionsDoesNotRecurseInImmediateMode)
{
    Animation::setCompleteImmediately(true);
    // The chain ends inside the test: a completion still queued when it
    // returns would run in the next test, on this one's locals.
    constexpr int kSteps = 20;
    int steps = 0;
    std::function<void()> spin = [&] {
        Animation::animate(0.5, [&] { view.setTransform(AffineTransform::rotation(steps % 2 ? 0 : 3)); },
                           [&](bool finished) {
                               if (finished && ++steps < kSteps)
                                   spin();
                           });
    };
    spin();
    EXPECT_EQ(steps, 1) << "the next step waits for the next loop turn";
    ASSERT_TRUE(test::runUntil([&] { return steps == kSteps; }));
    test::runFor(20);
    EXPECT_EQ(steps, kSteps);
}

TEST_F(AnimationTest, ABlockThatChangesNothingStillCompletesOnce)
{
    Completions done;
    Animation::animate(0.3, [] {}, done.callback());
    EXPECT_TRUE(done.calls.empty());
    ASSERT_TRUE(test::runUntil([&] { return !done.calls.empty(); }, 200));
    test::runFor(20);
    EXPECT_EQ(done.calls, std::vector<bool>{true});
}

TEST_F(AnimationTest, ADelayHoldsTheStartValue)
{
    Completions done;
    Animation::animate(0.05, 0.6, AnimationOptions(), [&] { view.setAlpha(0); }, done.callback());
    test::runFor(100);
    EXPECT_EQ(view.presentationAlpha(), 1);
    ASSERT_TRUE(test::runUntil([&] { return !done.calls.empty(); }));
    EXPECT_EQ(view.presentationAlpha(), 0);
}

TEST_F(AnimationTest, ViewsLeavingOrStoppingEndTheirAnimationsUnfinished)
{
    Completions deleted, stopped;
    auto *doomed = new View;
    Animation::animate(5, [&] { doomed->setAlpha(0); }, deleted.callback());
    delete doomed;
    Animation::animate(5, [&] { view.setTransform(AffineTransform::scale(2, 2)); }, stopped.callback());
    view.removeAllAnimations();
    ASSERT_TRUE(test::runUntil([&] { return !deleted.calls.empty() && !stopped.calls.empty(); }));
    EXPECT_EQ(deleted.calls, std::vector<bool>{false});
    EXPECT_EQ(stopped.calls, std::vector<bool>{false});
    EXPECT_EQ(view.presentationTransform(), AffineTransform::scale(2, 2)) << "the screen shows the model";
}

TEST_F(AnimationTest, RepeatingAnimationsRunUntilStopped)
{
    Completions done;
    Animation::animate(0.05, 0, AnimationOptions{.repeat = true, .autoreverse = true},
                       [&] { view.setAlpha(0); }, done.callback());
    double lowest = 1, highestAfterLow = 0;
    test::runUntil([&] {
        const double a = view.presentationAlpha();
        lowest = std::min(lowest, a);
        if (lowest < 0.2)
            highestAfterLow = std::max(highestAfterLow, a);
        return false;
    }, 300);
    EXPECT_LT(lowest, 0.2);
    EXPECT_GT(highestAfterLow, 0.8) << "it came back";
    EXPECT_TRUE(done.calls.empty());
    EXPECT_EQ(Animation::runningCount(), 1);
    view.removeAllAnimations();
    ASSERT_TRUE(test::runUntil([&] { return !done.calls.empty(); }));
    EXPECT_EQ(done.calls, std::vector<bool>{false});
}

TEST_F(AnimationTest, KeyframesMoveThroughEachStep)
{
    Completions done;
    std::vector<double> xs;
    Animation::animateKeyframes(0.3, 0, AnimationOptions{.curve = AnimationCurve::Linear}, [&] {
        Animation::addKeyframe(0, 0.5, [&] { view.setCenter(Point(250, 50)); });
        Animation::addKeyframe(0.5, 0.5, [&] { view.setCenter(Point(150, 50)); });
    }, done.callback());
    EXPECT_EQ(view.center(), Point(150, 50)) << "the model takes the last keyframe's value";
    ASSERT_TRUE(test::runUntil([&] {
        xs.push_back(view.presentationFrame().midX());
        return !done.calls.empty();
    }));
    EXPECT_GT(*std::max_element(xs.begin(), xs.end()), 200) << "it went out to the first keyframe";
    EXPECT_EQ(view.presentationFrame().midX(), 150);
    EXPECT_EQ(done.calls, std::vector<bool>{true});
}

TEST_F(AnimationTest, AnimatedViewsTakeNoTouchesUnlessAllowed)
{
    View root(Rect(0, 0, 300, 300));
    auto *moving = new View(Rect(0, 0, 100, 100));
    root.addSubview(moving);
    Animation::animate(5, [&] { moving->setAlpha(0.5); });
    EXPECT_EQ(root.hitTest(Point(50, 50)), &root);
    moving->removeAllAnimations();
    EXPECT_EQ(root.hitTest(Point(50, 50)), moving);
    Animation::animate(5, 0, AnimationOptions{.allowUserInteraction = true}, [&] { moving->setAlpha(0.9); });
    EXPECT_EQ(root.hitTest(Point(50, 50)), moving);
    moving->removeAllAnimations();
}

TEST_F(AnimationTest, ALayerRotationSpinsWithoutTouchingTheModel)
{
    Completions done;
    LayerAnimation spin = LayerAnimation::rotation(0, 2 * std::numbers::pi, 0.2);
    spin.completion = done.callback();
    view.addAnimation(spin, "spin");
    EXPECT_TRUE(view.hasAnimation("spin"));
    bool turned = false;
    test::runUntil([&] {
        const AffineTransform t = view.presentationTransform();
        turned = turned || (t.a < -0.5); // past a quarter turn
        return false;
    }, 150);
    EXPECT_TRUE(turned);
    EXPECT_TRUE(view.transform().isIdentity());
    view.removeAnimation("spin");
    EXPECT_FALSE(view.hasAnimation("spin"));
    EXPECT_TRUE(view.presentationTransform().isIdentity());
    ASSERT_TRUE(test::runUntil([&] { return !done.calls.empty(); }));
    EXPECT_EQ(done.calls, std::vector<bool>{false});
}

// A trail of dots added together stays in step even when adding them takes
// a while: they begin at the same time, as one group does on the phone.
TEST_F(AnimationTest, LayerAnimationsAddedInOneTurnBeginTogether)
{
    View second(Rect(0, 0, 100, 100));
    view.addAnimation(LayerAnimation::rotation(0, 2 * std::numbers::pi, 1), "spin");
    QThread::msleep(60); // a slow turn: a sixteenth of a turn at this speed
    second.addAnimation(LayerAnimation::rotation(0, 2 * std::numbers::pi, 1), "spin");
    test::runFor(5);
    const AffineTransform a = view.presentationTransform(), b = second.presentationTransform();
    EXPECT_NEAR(std::atan2(a.b, a.a), std::atan2(b.b, b.a), 1e-9);
    second.removeAllAnimations();
}

TEST_F(AnimationTest, ALayerAnimationCanKeepItsLastValue)
{
    Completions done;
    LayerAnimation flip = LayerAnimation::rotation(0, std::numbers::pi, 0.05, 1);
    flip.removedOnCompletion = false;
    flip.completion = done.callback();
    view.addAnimation(flip, "flip");
    ASSERT_TRUE(test::runUntil([&] { return !done.calls.empty(); }));
    EXPECT_EQ(done.calls, std::vector<bool>{true});
    EXPECT_NEAR(view.presentationTransform().a, -1, 1e-9) << "still turned";
    EXPECT_TRUE(view.hasAnimation("flip"));
    EXPECT_EQ(Animation::runningCount(), 0) << "kept, but not running";
    view.removeAnimation("flip");
    EXPECT_TRUE(view.presentationTransform().isIdentity());
}

TEST_F(AnimationTest, AShakeMovesThroughItsKeyPositionsAndComesBack)
{
    Completions done;
    LayerAnimation shake;
    shake.property = LayerAnimation::Property::PositionX;
    shake.values = {50, 70, 30, 50};
    shake.keyTimes = {0, 0.25, 0.75, 1};
    shake.duration = 0.3;
    shake.completion = done.callback();
    view.addAnimation(shake, "shake");
    double lowest = 50, highest = 50;
    ASSERT_TRUE(test::runUntil([&] {
        const double x = view.presentationFrame().midX();
        lowest = std::min(lowest, x);
        highest = std::max(highest, x);
        return !done.calls.empty();
    }));
    EXPECT_GT(highest, 60);
    EXPECT_LT(lowest, 40);
    EXPECT_EQ(view.center(), Point(50, 50)) << "the model never moved";
    EXPECT_EQ(view.presentationFrame(), view.frame());
    EXPECT_EQ(done.calls, std::vector<bool>{true});
}

TEST(AnimationTimingTest, CurvesRunFromZeroToOneWithTheirShapes)
{
    struct Case {
        const char *desc;
        AnimationTiming timing;
        double at, low, high;
    } cases[] = {
        {"linear at a quarter", {AnimationCurve::Linear}, 0.25, 0.2499, 0.2501},
        {"ease in starts slowly", {AnimationCurve::EaseIn}, 0.25, 0.0, 0.15},
        {"ease out starts fast", {AnimationCurve::EaseOut}, 0.25, 0.35, 0.6},
        {"ease in-out is symmetric", {AnimationCurve::EaseInOut}, 0.5, 0.499, 0.501},
        {"ease in-out starts slowly", {AnimationCurve::EaseInOut}, 0.1, 0.0, 0.06},
        {"a loose spring overshoots", {AnimationCurve::Linear, true, 0.3, 0}, 0.14, 1.1, 2.0},
        {"a critical spring does not", {AnimationCurve::Linear, true, 1.0, 0}, 0.35, 0.5, 1.0},
        {"a spring with a push moves early", {AnimationCurve::Linear, true, 1.0, 20}, 0.05, 0.6, 1.5},
    };
    for (const Case &c : cases) {
        EXPECT_NEAR(c.timing.progress(0, 1), 0, 1e-12) << c.desc;
        EXPECT_NEAR(c.timing.progress(1, 1), 1, 1e-12) << c.desc;
        const double v = c.timing.progress(c.at, 1);
        EXPECT_GE(v, c.low) << c.desc;
        EXPECT_LE(v, c.high) << c.desc;
    }
}

TEST_F(AnimationTest, ASpringSettlesOnTheTarget)
{
    Completions done;
    double furthest = 0;
    Animation::animateWithSpring(0.25, 0, 0.4, 0, AnimationOptions(), [&] { view.setCenter(Point(150, 50)); },
                                 done.callback());
    ASSERT_TRUE(test::runUntil([&] {
        furthest = std::max(furthest, view.presentationFrame().midX());
        return !done.calls.empty();
    }));
    EXPECT_GT(furthest, 150.5) << "it went past the target and came back";
    EXPECT_EQ(view.presentationFrame().midX(), 150);
}

TEST_F(AnimationTest, PerformWithoutAnimationSkipsTheBlock)
{
    Completions done;
    Animation::animate(5, [&] {
        view.setAlpha(0.5);
        Animation::performWithoutAnimation([&] { view.setCenter(Point(10, 10)); });
    }, done.callback());
    EXPECT_EQ(view.presentationFrame().center(), Point(10, 10));
    EXPECT_EQ(view.presentationAlpha(), 1);
    view.removeAllAnimations();
}

} // namespace
