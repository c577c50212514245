#include "ControllerTestSupport.h"

#include "ui/View.h"
#include "ui/controllers/BarButtonItem.h"
#include "ui/controllers/NavigationBar.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controllers/ViewControllerAnimatedTransitioning.h"
#include "ui/controllers/ViewControllerContextTransitioning.h"
#include "ui/controls/Button.h"
#include "ui/controls/Image.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/Rendering.h"
#include "ui/testing/TouchInput.h"
#include "ui/text/Label.h"

#include <QPointer>

using namespace ui;
using ui::test::ControllerScene;
using ui::test::RecordingController;

namespace {

// Writes the delegate's calls to the same log as the screens.
class LoggingDelegate : public NavigationControllerDelegate {
public:
    explicit LoggingDelegate(QStringList *log) : m_log(log) {}
    void navigationControllerWillShowViewControllerAnimated(NavigationController *, ViewController *c, bool) override
    {
        *m_log << "willShow " + c->title();
    }
    void navigationControllerDidShowViewControllerAnimated(NavigationController *, ViewController *c, bool) override
    {
        *m_log << "didShow " + c->title();
    }
    ViewControllerAnimatedTransitioning *
    navigationControllerAnimationControllerForOperationFromViewControllerToViewController(NavigationController *,
                                                                                          Operation op,
                                                                                          ViewController *,
                                                                                          ViewController *) override
    {
        return op == Operation::Push ? pushAnimator : nullptr;
    }
    ViewControllerAnimatedTransitioning *pushAnimator = nullptr;

private:
    QStringList *m_log;
};

// A push that fades the new screen in; it tells when it is done with.
class FadeAnimator : public ViewControllerAnimatedTransitioning {
public:
    double transitionDuration(ViewControllerContextTransitioning *) const override { return 0.1; }
    void animateTransition(ViewControllerContextTransitioning *context) override
    {
        using Key = ViewControllerContextTransitioning::Key;
        View *to = context->viewForKey(Key::To);
        context->containerView()->addSubview(to);
        to->setFrame(context->finalFrameForViewController(context->viewControllerForKey(Key::To)));
        to->setAlpha(0);
        Animation::animate(0.1, [to] { to->setAlpha(1); },
                           [context](bool) { context->completeTransition(!context->transitionWasCancelled()); });
        ++animations;
    }
    void animationEnded(bool completed) override { ended.push_back(completed); }
    int animations = 0;
    std::vector<bool> ended;
};

class NavigationControllerTest : public ControllerScene {
protected:
    NavigationControllerTest()
    {
        nav = new NavigationController(root);
        nav->setDelegate(&delegate);
        window.setRootViewController(nav);
        log.clear();
    }
    ~NavigationControllerTest() override { nav->setDelegate(nullptr); }

    // Until the running transition is over (animated ones run for real).
    void settle() { ASSERT_TRUE(test::runUntil([this] { return !nav->isTransitioning(); })); }

    LoggingDelegate delegate{&log};
    RecordingController *root = new RecordingController(&log, "A");
    NavigationController *nav = nullptr;
};

TEST_F(NavigationControllerTest, PushAndPopCallTheLifeCycleInThePlatformsOrder)
{
    for (bool animated : {false, true}) {
        SCOPED_TRACE(animated ? "animated" : "at once");
        log.clear();
        auto *b = new RecordingController(&log, "B");
        nav->pushViewController(b, animated);
        EXPECT_EQ(nav->topViewController(), b) << "the stack changes at once";
        settle();
        EXPECT_EQ(log, (QStringList{"B willMove", "B load", "A willDisappear", "B willAppear", "willShow B",
                                    "A didDisappear", "B didAppear", "B didMove", "didShow B"}));

        log.clear();
        QPointer<ViewController> popped(nav->popViewControllerAnimated(animated));
        EXPECT_EQ(popped, b);
        EXPECT_EQ(nav->viewControllers(), std::vector<ViewController *>{root});
        settle();
        EXPECT_EQ(log, (QStringList{"B willMove(nil)", "B willDisappear", "A willAppear", "willShow A",
                                    "B didDisappear", "A didAppear", "B didMove(nil)", "didShow A"}));
        EXPECT_EQ(root->view()->superview(), nav->view()->subviews().front()) << "back in the container";
        EXPECT_EQ(root->view()->frame().x(), 0) << "the covered screen is back in place";
        test::runFor(10);
        EXPECT_TRUE(popped.isNull()) << "a popped screen nobody claims goes at the next turn";
    }
}

TEST_F(NavigationControllerTest, ScreensStartBelowAnOpaqueBarAndUnderATranslucentOne)
{
    const double width = window.bounds().width();
    const double height = window.bounds().height();
    const double barBottom = NavigationBar::StatusBarHeight + NavigationBar::Height;
    struct Case {
        const char *desc;
        bool translucent, barHidden, includesOpaqueBars;
        Rect expected;
    } cases[] = {
        {"translucent bar", true, false, false, Rect(0, 0, width, height)},
        {"opaque bar", false, false, false, Rect(0, barBottom, width, height - barBottom)},
        {"opaque bar, screen extends under it", false, false, true, Rect(0, 0, width, height)},
        {"hidden bar", false, true, false, Rect(0, 0, width, height)},
    };
    for (const Case &c : cases) {
        root->setExtendedLayoutIncludesOpaqueBars(c.includesOpaqueBars);
        nav->navigationBar()->setTranslucent(c.translucent);
        nav->setNavigationBarHidden(c.barHidden, false);
        nav->setNavigationBarHidden(!c.barHidden, false);
        nav->setNavigationBarHidden(c.barHidden, false);
        EXPECT_EQ(root->view()->frame(), c.expected) << c.desc;
        EXPECT_EQ(nav->isNavigationBarHidden(), c.barHidden) << c.desc;
    }
}

TEST_F(NavigationControllerTest, TheBarShowsTheTopItemWithItsItemsFromTheEdges)
{
    auto *b = new RecordingController(&log, "Detail");
    auto *leftButton = new Button(Rect(0, 0, 44, 44));
    auto *rightButton = new Button(Rect(0, 0, 50, 44));
    b->navigationItem()->setLeftBarButtonItems(
        {BarButtonItem::createFixedSpace(-15), BarButtonItem::createWithCustomView(leftButton)});
    b->navigationItem()->setRightBarButtonItems(
        {BarButtonItem::createFixedSpace(-15), BarButtonItem::createWithCustomView(rightButton)});
    nav->pushViewController(b, false);
    NavigationBar *bar = nav->navigationBar();
    bar->layoutIfNeeded();

    const double width = bar->bounds().width();
    EXPECT_EQ(leftButton->superview(), bar);
    EXPECT_EQ(leftButton->frame(), Rect(NavigationBar::EdgeMargin - 15, 0, 44, 44)) << "pulled towards the edge";
    EXPECT_EQ(rightButton->frame(), Rect(width - NavigationBar::EdgeMargin + 15 - 50, 0, 50, 44));
    EXPECT_EQ(bar->titleLabel()->text(), "Detail");
    EXPECT_NEAR(bar->titleLabel()->frame().center().x, width / 2, 0.5);
    EXPECT_TRUE(bar->backButton() == nullptr || bar->backButton()->isHidden()) << "own left items replace it";

    auto *titleView = new View(Rect(0, 0, 120, 30));
    b->navigationItem()->setTitleView(titleView);
    bar->layoutIfNeeded();
    EXPECT_EQ(titleView->frame(), Rect((width - 120) / 2, 7, 120, 30));
    EXPECT_TRUE(bar->titleLabel()->isHidden());

    nav->popViewControllerAnimated(false);
    bar->layoutIfNeeded();
    EXPECT_EQ(leftButton->superview(), nullptr) << "the popped item's views leave the bar";
    EXPECT_EQ(bar->titleLabel()->text(), "A");
}

TEST_F(NavigationControllerTest, TheBarsLookReachesBehindTheStatusBar)
{
    NavigationBar *bar = nav->navigationBar();
    root->view()->setBackgroundColor(Qt::white);
    bar->setBackgroundImage(Image::filled(QColor(200, 0, 0), Size(375, 64)));
    bar->setShadowImage(Image::filled(QColor(0, 0, 200), Size(1, 2)));
    bar->setTitleTextAttributes({.foregroundColor = QColor(0, 160, 0), .font = QFont()});
    const QImage screen = test::renderHost(&host);
    EXPECT_EQ(screen.pixelColor(10, 5), QColor(200, 0, 0)) << "behind the status bar";
    EXPECT_EQ(screen.pixelColor(10, 40), QColor(200, 0, 0));
    EXPECT_EQ(screen.pixelColor(10, 65), QColor(0, 0, 200)) << "the shadow image under the bar";
    EXPECT_EQ(screen.pixelColor(10, 70), QColor(Qt::white)) << "the screen below";
    EXPECT_EQ(bar->titleLabel()->textColor(), QColor(0, 160, 0));
    EXPECT_EQ(bar->titleLabel()->font(), QFont());

    bar->setTitleTextAttributes({});
    EXPECT_TRUE(bar->titleLabel()->font().bold()) << "back to the default title";
    EXPECT_EQ(bar->titleLabel()->textColor(), QColor(Qt::black));
}

TEST_F(NavigationControllerTest, AScreenWithoutLeftItemsGetsABackButtonThatPops)
{
    auto *b = new RecordingController(&log, "B");
    nav->pushViewController(b, false);
    NavigationBar *bar = nav->navigationBar();
    bar->layoutIfNeeded();
    ASSERT_NE(bar->backButton(), nullptr);
    ASSERT_FALSE(bar->backButton()->isHidden());
    EXPECT_TRUE(bar->backButton()->currentTitle().endsWith("A")) << "named after the screen below";

    b->navigationItem()->setHidesBackButton(true);
    bar->layoutIfNeeded();
    EXPECT_TRUE(bar->backButton()->isHidden());
    b->navigationItem()->setHidesBackButton(false);
    bar->layoutIfNeeded();

    test::tap(bar->backButton());
    settle();
    EXPECT_EQ(nav->topViewController(), root);
}

TEST_F(NavigationControllerTest, PoppingToTheRootTakesEveryScreenAboveIt)
{
    auto *b = new RecordingController(&log, "B");
    auto *c = new RecordingController(&log, "C");
    nav->pushViewController(b, false);
    nav->pushViewController(c, false);
    log.clear();
    const std::vector<ViewController *> popped = nav->popToRootViewControllerAnimated(false);
    EXPECT_EQ(popped, (std::vector<ViewController *>{b, c}));
    EXPECT_EQ(log, (QStringList{"B willMove(nil)", "C willMove(nil)", "C willDisappear", "A willAppear", "willShow A",
                                "C didDisappear", "A didAppear", "B didMove(nil)", "C didMove(nil)", "didShow A"}))
        << "only the top screen disappears";
    EXPECT_TRUE(nav->popToRootViewControllerAnimated(false).empty());
    EXPECT_EQ(nav->popViewControllerAnimated(false), nullptr) << "the root stays";
}

TEST_F(NavigationControllerTest, ChangesAskedDuringATransitionWaitForItsEnd)
{
    auto *b = new RecordingController(&log, "B");
    auto *c = new RecordingController(&log, "C");
    nav->pushViewController(b, true);
    ASSERT_TRUE(nav->isTransitioning());
    nav->pushViewController(c, true);
    EXPECT_EQ(nav->popViewControllerAnimated(true), nullptr) << "a waiting pop answers nothing yet";
    EXPECT_EQ(nav->topViewController(), b);
    ASSERT_TRUE(test::runUntil([&] { return nav->topViewController() == b && !nav->isTransitioning()
                                            && log.contains("C didMove(nil)"); },
                               4000));
    EXPECT_EQ(nav->viewControllers(), (std::vector<ViewController *>{root, b}))
        << "push C, then the pop took C off again";
}

TEST_F(NavigationControllerTest, ARefusedPushLeavesTheStackAlone)
{
    auto *b = new RecordingController(&log, "B");
    nav->pushViewController(b, false);
    nav->pushViewController(b, false);
    nav->pushViewController(nullptr, false);
    RecordingController parent(&log, "P");
    auto *child = new RecordingController(&log, "child");
    parent.addChildViewController(child);
    nav->pushViewController(child, false);
    EXPECT_EQ(nav->viewControllers(), (std::vector<ViewController *>{root, b}));
}

TEST_F(NavigationControllerTest, TheDelegatesAnimatorRunsThePush)
{
    FadeAnimator fade;
    delegate.pushAnimator = &fade;
    auto *b = new RecordingController(&log, "B");
    nav->pushViewController(b, true);
    EXPECT_EQ(fade.animations, 1);
    settle();
    EXPECT_EQ(fade.ended, std::vector<bool>{true});
    EXPECT_EQ(b->view()->alpha(), 1);
    EXPECT_EQ(root->view()->superview(), nullptr) << "the covered screen's view left the container";

    nav->popViewControllerAnimated(true);
    settle();
    EXPECT_EQ(fade.animations, 1) << "pops keep the standard slide";
    delegate.pushAnimator = nullptr;
}

TEST_F(NavigationControllerTest, SetViewControllersReplacesTheStack)
{
    auto *b = new RecordingController(&log, "B");
    auto *c = new RecordingController(&log, "C");
    QPointer<ViewController> oldRoot(root);
    nav->setViewControllers({b, c, b}, false);
    EXPECT_EQ(nav->viewControllers(), (std::vector<ViewController *>{b, c})) << "duplicates dropped";
    EXPECT_EQ(c->appearance(), ViewController::Appearance::Appeared);
    EXPECT_EQ(nav->navigationBar()->items().size(), 2u);
    test::runFor(10);
    EXPECT_TRUE(oldRoot.isNull());
}

TEST(NavigationControllerOffScreenTest, AStackChangeBeforeTheViewLoadsShowsTheTopWhenItAppears)
{
    QStringList log;
    ui::test::RecordingController root(&log, "A");
    auto *nav = new NavigationController;
    LoggingDelegate delegate(&log);
    nav->setDelegate(&delegate);
    nav->pushViewController(new RecordingController(&log, "A"), false);
    auto *b = new RecordingController(&log, "B");
    nav->pushViewController(b, false);
    EXPECT_FALSE(b->isViewLoaded()) << "nothing loads before the controller's own view";

    HostWindow host;
    Window window(&host);
    window.setRootViewController(nav);
    log.clear();
    window.makeKeyAndVisible();
    EXPECT_EQ(log, (QStringList{"B load", "B willAppear", "willShow B", "B didAppear", "didShow B"}));
    EXPECT_EQ(b->view()->superview(), nav->view()->subviews().front());
    nav->setDelegate(nullptr);
}

} // namespace
