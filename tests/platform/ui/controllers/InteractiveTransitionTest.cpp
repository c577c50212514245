#include "ControllerTestSupport.h"

#include "ui/PanGestureRecognizer.h"
#include "ui/View.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/PercentDrivenInteractiveTransition.h"
#include "ui/controllers/ViewControllerAnimatedTransitioning.h"
#include "ui/controllers/ViewControllerContextTransitioning.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/TouchInput.h"

#include <QPointer>

using namespace ui;
using ui::test::ControllerScene;
using ui::test::RecordingController;

namespace {

// The pop a back swipe drives: the top screen slides right over a second,
// linearly, uncovering the screen below as it brightens from half alpha.
class SlideOffPop : public PercentDrivenInteractiveTransition, public ViewControllerAnimatedTransitioning {
public:
    static constexpr double Duration = 1.0;
    double transitionDuration(ViewControllerContextTransitioning *) const override { return Duration; }
    void animateTransition(ViewControllerContextTransitioning *context) override
    {
        using Key = ViewControllerContextTransitioning::Key;
        View *container = context->containerView();
        View *from = context->viewForKey(Key::From);
        View *to = context->viewForKey(Key::To);
        container->insertSubviewBelowSubview(to, from);
        to->setAlpha(0.5);
        Rect target = from->frame();
        target.origin.x = container->bounds().width();
        Animation::animate(
            Duration, 0, AnimationOptions{.curve = AnimationCurve::Linear},
            [=] {
                from->setFrame(target);
                to->setAlpha(1);
            },
            [=](bool) {
                context->completeTransition(from->frame() == target);
                to->setAlpha(1);
            });
    }
    void animationEnded(bool completed) override { ended.push_back(completed); }
    std::vector<bool> ended;
};

// A navigation controller driving its pops from its own pan, as screens do:
// a pan that starts near the left edge pops, the transition follows the
// finger, and the release completes the pop when moving right past the
// middle, and cancels it otherwise.
class SwipeBackNavigation : public NavigationController, public NavigationControllerDelegate {
public:
    static constexpr double EdgeWidth = 60;

    explicit SwipeBackNavigation(ViewController *root)
        : NavigationController(root)
    {
        setDelegate(this);
    }
    ~SwipeBackNavigation() override { setDelegate(nullptr); }

    void viewDidLoad() override
    {
        pan = new PanGestureRecognizer([this](GestureRecognizer &) { handlePan(); });
        view()->addGestureRecognizer(pan);
    }

    ViewControllerAnimatedTransitioning *navigationControllerAnimationControllerForOperationFromViewControllerToViewController(
        NavigationController *, NavigationControllerDelegate::Operation operation, ViewController *, ViewController *) override
    {
        return operation == NavigationControllerDelegate::Operation::Pop && popping ? &pop : nullptr;
    }
    ViewControllerInteractiveTransitioning *navigationControllerInteractionControllerForAnimationController(
        NavigationController *, ViewControllerAnimatedTransitioning *animator) override
    {
        return animator == &pop ? &pop : nullptr;
    }

    SlideOffPop pop;
    PanGestureRecognizer *pan = nullptr;
    bool popping = false;

private:
    void handlePan()
    {
        const Point velocity = pan->velocityInView(view());
        const Point location = pan->locationInView(view());
        const double width = view()->bounds().width();
        switch (pan->state()) {
        case GestureRecognizer::State::Began:
            if (velocity.x > 0 && location.x < EdgeWidth && viewControllers().size() > 1) {
                popping = true;
                popViewControllerAnimated(true);
            }
            [[fallthrough]];
        case GestureRecognizer::State::Changed:
            if (popping)
                pop.updateInteractiveTransition(std::max(pan->translationInView(view()).x / width, 0.0));
            break;
        case GestureRecognizer::State::Ended:
        case GestureRecognizer::State::Cancelled:
            if (!popping)
                break;
            popping = false;
            if (velocity.x > 0 && location.x > width / 2)
                pop.finishInteractiveTransition();
            else
                pop.cancelInteractiveTransition();
            break;
        default:
            break;
        }
    }
};

class InteractivePopTest : public ControllerScene {
protected:
    InteractivePopTest()
    {
        nav = new SwipeBackNavigation(root);
        window.setRootViewController(nav);
        nav->pushViewController(top, false);
        log.clear();
    }

    View *fromView() { return top->view(); }
    bool settled() { return !nav->isTransitioning(); }

    RecordingController *root = new RecordingController(&log, "A");
    RecordingController *top = new RecordingController(&log, "B");
    SwipeBackNavigation *nav = nullptr;
};

TEST_F(InteractivePopTest, ThePoppedScreenFollowsTheFinger)
{
    const double width = nav->view()->bounds().width();
    test::press(nav->view(), Point(20, 300));
    test::moveTo(nav->view(), Point(40, 300), 0.02);
    ASSERT_TRUE(nav->isTransitioning()) << "the pan began the pop";
    EXPECT_EQ(nav->topViewController(), root);
    EXPECT_EQ(log, (QStringList{"B willMove(nil)", "B willDisappear", "A willAppear"}));

    for (double x : {100.0, 160.0, 90.0}) {
        test::moveTo(nav->view(), Point(x, 300), 0.05);
        const double translation = x - 20;
        EXPECT_NEAR(fromView()->presentationFrame().x(), translation, 0.5) << "at finger x " << x;
        EXPECT_NEAR(root->view()->presentationAlpha(), 0.5 + 0.5 * translation / width, 0.01);
    }
    test::runFor(50);
    EXPECT_NEAR(fromView()->presentationFrame().x(), 70, 0.5) << "nothing moves while the finger rests";
    test::release(nav->view(), Point(90, 300), 0.05);
    ASSERT_TRUE(test::runUntil([&] { return settled(); }, 3000));
}

TEST_F(InteractivePopTest, TheReleaseCompletesOrCancelsByDistanceAndVelocity)
{
    struct Case {
        const char *desc;
        // Finger positions after touching down at (20, 300); the pan begins
        // at the first, near the edge.
        std::vector<Point> path;
        bool pops;
    } cases[] = {
        {"right, past the middle", {{35, 300}, {100, 300}, {220, 300}, {260, 300}}, true},
        {"right, short of the middle", {{35, 300}, {60, 300}, {120, 300}, {150, 300}}, false},
        {"past the middle, then back left", {{35, 300}, {150, 300}, {260, 300}, {230, 300}}, false},
        {"past the middle, then at rest", {{35, 300}, {150, 300}, {260, 300}, {260, 300}, {260, 300}}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        if (nav->viewControllers().size() == 1) {
            top = new RecordingController(&log, "B");
            nav->pushViewController(top, false);
        }
        log.clear();
        QPointer<ViewController> popped(top);
        const size_t endedBefore = nav->pop.ended.size();
        test::press(nav->view(), Point(20, 300));
        for (const Point &p : c.path)
            test::moveTo(nav->view(), p, 0.05);
        test::release(nav->view(), c.path.back(), 0.001);
        ASSERT_TRUE(test::runUntil([&] { return settled(); }, 3000));

        ASSERT_EQ(nav->pop.ended.size(), endedBefore + 1);
        EXPECT_EQ(nav->pop.ended.back(), c.pops);
        if (c.pops) {
            EXPECT_EQ(nav->viewControllers(), std::vector<ViewController *>{root});
            EXPECT_EQ(log, (QStringList{"B willMove(nil)", "B willDisappear", "A willAppear", "B didDisappear",
                                        "A didAppear", "B didMove(nil)"}));
            EXPECT_TRUE(popped.isNull() || !popped->view()->superview()) << "out of the container";
            EXPECT_TRUE(test::runUntil([&] { return popped.isNull(); })) << "and released";
        } else {
            EXPECT_EQ(nav->viewControllers(), (std::vector<ViewController *>{root, top}));
            EXPECT_EQ(log, (QStringList{"B willMove(nil)", "B willDisappear", "A willAppear", "A willDisappear",
                                        "B willAppear", "A didDisappear", "B didAppear", "B didMove"}))
                << log.join(", ").toStdString();
            EXPECT_EQ(fromView()->frame().x(), 0) << "back where it was";
            EXPECT_EQ(fromView()->presentationFrame().x(), 0);
            EXPECT_EQ(root->view()->superview(), nullptr) << "the uncovered screen is put away again";
            EXPECT_EQ(root->view()->alpha(), 1);
        }
    }
}

TEST_F(InteractivePopTest, WithAnimationsCompletingAtOnceTheReleaseEndsThePop)
{
    Animation::setCompleteImmediately(true);
    test::press(nav->view(), Point(20, 300));
    test::moveTo(nav->view(), Point(35, 300), 0.05);
    test::moveTo(nav->view(), Point(150, 300), 0.05);
    EXPECT_NEAR(fromView()->presentationFrame().x(), 130, 0.5) << "still follows the finger";
    test::moveTo(nav->view(), Point(100, 300), 0.05);
    test::release(nav->view(), Point(100, 300), 0.001);
    EXPECT_FALSE(nav->isTransitioning()) << "cancelled before the release returned";
    EXPECT_EQ(nav->pop.ended, std::vector<bool>{false});
    EXPECT_EQ(fromView()->frame().x(), 0);

    test::pan(nav->view(), Point(20, 300), Point(300, 300), 0.2, 10);
    EXPECT_FALSE(nav->isTransitioning());
    EXPECT_EQ(nav->pop.ended, (std::vector<bool>{false, true}));
    EXPECT_EQ(nav->viewControllers(), std::vector<ViewController *>{root});
}

TEST_F(InteractivePopTest, APanOnTheRootScreenOrAwayFromTheEdgeDoesNothing)
{
    test::pan(nav->view(), Point(100, 300), Point(300, 300));
    EXPECT_EQ(nav->topViewController(), top) << "began too far from the edge";
    nav->popViewControllerAnimated(false);
    test::pan(nav->view(), Point(20, 300), Point(300, 300));
    EXPECT_EQ(nav->viewControllers(), std::vector<ViewController *>{root});
    EXPECT_TRUE(nav->pop.ended.empty());
}

TEST(PercentDrivenTransitionTest, AnEndReportedBeforeTheStartIsAppliedWhenItStarts)
{
    QStringList log;
    HostWindow host;
    Window window(&host);
    window.makeKeyAndVisible();
    auto *root = new RecordingController(&log, "A");
    auto *nav = new SwipeBackNavigation(root);
    window.setRootViewController(nav);
    auto *b = new RecordingController(&log, "B");
    nav->pushViewController(b, true);
    ASSERT_TRUE(nav->isTransitioning());

    // A pop asked during the push waits; its driver already knows the end.
    nav->popping = true;
    nav->popViewControllerAnimated(true);
    nav->pop.updateInteractiveTransition(0.8);
    nav->pop.finishInteractiveTransition();
    ASSERT_TRUE(test::runUntil([&] { return nav->viewControllers().size() == 1 && !nav->isTransitioning(); }, 4000));
    EXPECT_EQ(nav->pop.ended, std::vector<bool>{true});
}

} // namespace
