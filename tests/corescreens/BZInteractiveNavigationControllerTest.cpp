/*
 * Drives a navigation controller in a window with simulated touches and checks its swipe back, its
 * back button and the look of its bar. Each test starts from a single root screen, pushes more,
 * then presses, moves and lifts a finger in the coordinates of the navigation view and reads the
 * screen stack and the pop counters. Animations take real time, so a test waits for the transition
 * to end before it judges the final stack. State that exists just during a pan is read while the
 * finger is still down.
 */
#include "core/ThemeFixture.h"

#include "core/BZInteractiveNavigationController.h"
#include "core/BaseViewController.h"
#include "core/kxleftbarbuttonitem.h"
#include "widgets/FantasyView.h"
#include "widgets/FantasyViewDataSource.h"

#include "ui/Window.h"
#include "ui/controllers/NavigationBar.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/Slider.h"
#include "ui/controls/TextField.h"
#include "ui/overlays/Toast.h"
#include "ui/table/TableView.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/TouchInput.h"
#include "ui/text/Font.h"

#include <QPointer>

namespace {

// A pushed screen that can listen for pan pops and take over its back button.
class Screen : public BaseViewController,
               public BZInteractiveNavigationController::PopListener,
               public BZInteractiveNavigationController::BackItemTarget {
public:
    // The count sits behind a shared pointer, so a test that copied the pointer before the swipe
    // can still read it if the pop destroys the screen.
    void onInteractiveNavigationControllPop() override { ++*pops; }
    void backItemAction() override { ++ownBackTaps; }
    std::shared_ptr<int> pops = std::make_shared<int>(0);
    int ownBackTaps = 0;
};

// Ten pages as wide as the screen.
class Pages : public FantasyViewDataSource {
public:
    // The index is ignored: in a pager 375 points wide, page 1 starts at offset 375, and a test
    // uses that offset to get there.
    double fantasyViewWidthForIndex(FantasyView &pager, int) override { return pager.frame().width(); }
    int numberOfIndexForFantasyView(FantasyView &) override { return 10; }
};

class BZInteractiveNavigationControllerTest : public ThemeFixture {
protected:
    void SetUp() override
    {
        ThemeFixture::SetUp();
        // The pan drives real animations here.
        ui::Animation::setCompleteImmediately(false);
        host.show();
        window.makeKeyAndVisible();
        navigation = new BZInteractiveNavigationController(root);
        window.setRootViewController(navigation);
    }
    void TearDown() override
    {
        settle();
        ThemeFixture::TearDown();
    }

    // The push is not animated but still waited for, because no pan starts until the controller is
    // interactive. Use the returned pointer only while the screen is on the stack.
    Screen *push()
    {
        auto *screen = new Screen;
        navigation->pushViewController(screen, false);
        settle();
        return screen;
    }
    void settle()
    {
        // The transition has to be over and panning allowed again. The wait gives up after 4000 ms
        // without failing; the expectations that follow then show it.
        ui::test::runUntil([&] { return !navigation->isTransitioning() && navigation->bInteractive(); }, 4000);
    }
    // The swipe over the top screen went back (popped once) or put it back;
    // a screen put back is then popped, for the next case.
    void expectSwipeEnded(Screen *top, const std::shared_ptr<int> &pops, bool popped)
    {
        // top is read only in the branch where the screen was put back, because a popped screen
        // may be gone; the count comes through the shared pointer.
        settle();
        EXPECT_EQ(navigation->viewControllers().size(), popped ? 1u : 2u);
        EXPECT_EQ(*pops, popped ? 1 : 0);
        if (!popped) {
            EXPECT_EQ(top->view()->frame().x(), 0) << "put back";
            navigation->popViewControllerAnimated(false);
            settle();
        }
    }
    // A finger down at `from` moving through `path` (0.05 s a step), then lifted.
    void swipe(const ui::Point &from, const std::vector<ui::Point> &path, double liftAfter = 0.001)
    {
        // The path must not be empty, since the finger is lifted at its last point. The short
        // default lift keeps the speed of the last move; a longer one lets the finger rest first.
        ui::test::press(navigation->view(), from);
        for (const ui::Point &p : path)
            ui::test::moveTo(navigation->view(), p, 0.05);
        ui::test::release(navigation->view(), path.back(), liftAfter);
        settle();
    }
    FantasyView *pagerOn(ui::ViewController *screen, double y)
    {
        auto *pager = new FantasyView(ui::Rect(0, y, 375, 150));
        // The layout is done at once so that pages and offset exist when the first touch arrives.
        // y counts from the top of the screen's view, which lies 64 points down: a pager at 300
        // covers 364 to 514, so a touch at 380 hits it.
        pager->setDataSource(&pages);
        pager->setPagingEnabled(true);
        screen->view()->addSubview(pager);
        pager->reloadData();
        pager->layoutIfNeeded();
        return pager;
    }

    ui::Window window{&host};
    BaseViewController *root = new BaseViewController;
    BZInteractiveNavigationController *navigation = nullptr;
    Pages pages;
};

} // namespace

TEST_F(BZInteractiveNavigationControllerTest, OnTheRootScreenTheBackPanDoesNothing)
{
    swipe({20, 400}, {{40, 400}, {150, 400}, {300, 400}});
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_FALSE(navigation->bPopWithPan());
}

TEST_F(BZInteractiveNavigationControllerTest, APopStartsOnlyWithinSixtyPointsOfTheLeftEdge)
{
    // 59 and 60 pin the limit as exclusive. What counts is where the pan begins, not where the
    // finger lands: for 60 the press is at 46, and the first move of 14 points starts the pan at
    // 60, so nothing pops.
    const struct {
        double beganAt;
        bool pops;
    } cases[] = {{59, true}, {60, false}, {30, true}, {120, false}};
    for (const auto &c : cases) {
        Screen *top = push();
        const std::shared_ptr<int> pops = top->pops;
        // The pan begins at the first move past its 10-point slop.
        swipe({c.beganAt - 14, 400}, {{c.beganAt, 400}, {150, 400}, {260, 400}, {330, 400}});
        EXPECT_EQ(navigation->viewControllers().size(), c.pops ? 1u : 2u) << "began at " << c.beganAt;
        EXPECT_EQ(*pops, c.pops ? 1 : 0) << "told only when popped by the pan";
        if (!c.pops) {
            navigation->popViewControllerAnimated(false);
            settle();
        }
    }
}

TEST_F(BZInteractiveNavigationControllerTest, TheScreenFollowsTheFingerAndTheReleaseDecides)
{
    // The middle of the 375 point screen is 187.5. The screen travels 240 points in the first case
    // and 130 in the second. The third ends at 210 but moving left, the fourth at 240 but without
    // movement, so the finger must be past the middle and still going right.
    struct Case {
        const char *desc;
        std::vector<ui::Point> path;
        bool pops;
    } cases[] = {
        {"right, past the middle", {{35, 400}, {100, 400}, {220, 400}, {260, 400}}, true},
        {"right, short of the middle", {{35, 400}, {60, 400}, {120, 400}, {150, 400}}, false},
        {"past the middle, then back left", {{35, 400}, {150, 400}, {260, 400}, {230, 400}}, false},
        {"past the middle, then at rest", {{35, 400}, {150, 400}, {260, 400}, {260, 400}, {260, 400}}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        Screen *top = push();
        const std::shared_ptr<int> pops = top->pops;
        // The touches are sent one by one instead of through swipe(), because flag and position
        // are read with the finger down.
        ui::test::press(navigation->view(), {20, 400});
        for (const ui::Point &p : c.path)
            ui::test::moveTo(navigation->view(), p, 0.05);
        ASSERT_TRUE(navigation->bPopWithPan());
        // The travel counts from the press at 20, not from 35 where the pan began: a finger at 260
        // puts the screen at 240.
        EXPECT_NEAR(top->view()->presentationFrame().x(), c.path.back().x - 20, 1) << "the screen follows";
        ui::test::release(navigation->view(), c.path.back(), 0.001);
        EXPECT_FALSE(navigation->bPopWithPan());
        expectSwipeEnded(top, pops, c.pops);
    }
}

TEST_F(BZInteractiveNavigationControllerTest, OverAPagerAtItsFirstPageTheBackPanWinsAndThePagerScrollsAgainAfter)
{
    Screen *top = push();
    FantasyView *pager = pagerOn(top, 300);
    ui::TableView *table = pager->tableView();
    QPointer<FantasyView> guard(pager);
    ui::test::press(navigation->view(), {20, 380});
    for (double x : {34.0, 80.0, 160.0, 250.0}) {
        ui::test::moveTo(navigation->view(), {x, 380}, 0.05);
        EXPECT_EQ(table->contentOffset().x, 0) << "the pager stays still at finger x " << x;
    }
    EXPECT_TRUE(navigation->bPopWithPan());
    // While the back pan runs, the controller switches off scrolling in the table under the finger
    // and keeps it in a list, to undo this afterwards.
    EXPECT_FALSE(table->isScrollEnabled());
    ASSERT_EQ(navigation->otherScrollView().size(), 1u);
    ui::test::release(navigation->view(), {250, 380}, 0.001);
    // Read right after the lift, before settle(), because the pop may take the pager with it.
    EXPECT_TRUE(table->isScrollEnabled()) << "switched on again when the pan ends";
    EXPECT_TRUE(navigation->otherScrollView().empty());
    settle();
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(BZInteractiveNavigationControllerTest, OverAScrolledPagerThePagerWins)
{
    Screen *top = push();
    FantasyView *pager = pagerOn(top, 300);
    // This puts the pager on page 1. The finger path matches the test above, so the offset alone
    // decides who wins; the drag of 230 points brings page 0 back.
    pager->tableView()->setContentOffset({375, 0});
    swipe({20, 380}, {{34, 380}, {80, 380}, {160, 380}, {250, 380}});
    EXPECT_EQ(navigation->viewControllers().size(), 2u) << "no pop";
    EXPECT_EQ(pager->currentIndex(), 0) << "the pager went back a page";
}

TEST_F(BZInteractiveNavigationControllerTest, InTheTopBandThePagerKeepsItsSwipes)
{
    Screen *top = push();
    FantasyView *pager = pagerOn(top, 0); // under the bar: from y 64 to 214 on screen
    const double x0 = pager->tableView()->contentOffset().x;
    ui::test::press(navigation->view(), {20, 150});
    ui::test::moveTo(navigation->view(), {34, 150}, 0.05);
    ui::test::moveTo(navigation->view(), {90, 150}, 0.05);
    // Both values are taken with the finger down, since the lift ends the pan and lets the pager
    // settle, which would hide a wrong winner.
    const bool popping = navigation->bPopWithPan();
    const bool pagerMoved = pager->tableView()->contentOffset().x != x0;
    ui::test::release(navigation->view(), {90, 150}, 0.3);
    settle();
    EXPECT_FALSE(popping) << "the back pan does not run along";
    EXPECT_TRUE(pagerMoved) << "the pager follows the finger";
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    EXPECT_TRUE(pager->tableView()->isScrollEnabled());
    EXPECT_TRUE(navigation->otherScrollView().empty());
}

TEST_F(BZInteractiveNavigationControllerTest, ASliderKeepsItsDragsAndNoPopStartsWhileAScreenIsComing)
{
    Screen *top = push();
    auto *slider = new ui::Slider(ui::Rect(10, 380, 340, 40));
    top->view()->addSubview(slider);
    slider->setValue(0);
    navigation->view()->layoutIfNeeded();
    // Turns a point on the slider into navigation coordinates: x 14 becomes 24, as the slider
    // starts at 10. The drag thus begins near the left edge and ends at 260, far enough to pop a
    // screen elsewhere.
    const auto at = [&](double x) { return slider->convertPointToView(ui::Point(x, 20), navigation->view()); };
    swipe(at(14), {at(30), at(110), at(190), at(250)});
    EXPECT_EQ(navigation->viewControllers().size(), 2u) << "no pop from a slider";
    EXPECT_GT(slider->value(), 0) << "the slider moved";

    navigation->pushViewController(new Screen, true);
    ASSERT_FALSE(navigation->bInteractive()) << "a screen is on its way in";
    // The touch comes in the middle of the animated push, with no settle() before it. At y 500 it
    // is below the slider, which ends at 484, so the slider plays no part.
    ui::test::press(navigation->view(), {20, 500});
    ui::test::moveTo(navigation->view(), {40, 500}, 0.05);
    EXPECT_FALSE(navigation->bPopWithPan());
    ui::test::release(navigation->view(), {40, 500}, 0.3);
    settle();
    EXPECT_EQ(navigation->viewControllers().size(), 3u);
}

TEST_F(BZInteractiveNavigationControllerTest, PushedScreensGetTheBackButtonUnlessTheyHaveLeftItems)
{
    // A plain BaseViewController is used, because Screen takes its back taps itself and would not
    // be popped.
    auto *plain = new BaseViewController;
    navigation->pushViewController(plain, false);
    settle();
    const ui::BarButtonItems &items = plain->navigationItem()->leftBarButtonItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->width(), -15);
    ASSERT_NE(items[1]->customView(), nullptr);
    EXPECT_EQ(items[1]->customView()->frame().size, ui::Size(44, 44));
    auto *back = dynamic_cast<ui::Button *>(items[1]->customView()->subviews()[0]);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->image(ui::ControlStateNormal), ui::imageNamed("返回"));
    host.layoutIfNeeded();
    EXPECT_TRUE(root->navigationItem()->leftBarButtonItems().empty()) << "the root has none";

    ui::Toast::show("加载中");
    ui::test::tap(back);
    settle();
    EXPECT_EQ(navigation->viewControllers().size(), 1u) << "the back button pops";
    EXPECT_FALSE(ui::Toast::isVisible()) << "and takes the progress overlay down";

    auto *own = new BaseViewController;
    const ui::BarButtonItems ownItems = kxleftbarbuttonitem::leftRightBTNsWithName("取消", nullptr, {});
    own->navigationItem()->setLeftBarButtonItems(ownItems);
    navigation->pushViewController(own, false);
    settle();
    EXPECT_EQ(own->navigationItem()->leftBarButtonItems(), ownItems) << "kept";
}

TEST_F(BZInteractiveNavigationControllerTest, AScreenThatHandlesItsBackButtonGetsItsTaps)
{
    Screen *top = push();
    auto *back = dynamic_cast<ui::Button *>(top->navigationItem()->leftBarButtonItems()[1]->customView()->subviews()[0]);
    ASSERT_NE(back, nullptr);
    host.layoutIfNeeded();
    ui::test::tap(back);
    settle();
    EXPECT_EQ(top->ownBackTaps, 1);
    EXPECT_EQ(navigation->viewControllers().size(), 2u) << "the screen decides; nothing pops by itself";
}

TEST_F(BZInteractiveNavigationControllerTest, APushClosesTheKeyboardOfTheCoveredScreen)
{
    auto *field = new ui::TextField(ui::Rect(20, 100, 200, 30));
    root->view()->addSubview(field);
    // If the field never had the focus, the final check would prove nothing, so the test stops
    // here.
    ASSERT_TRUE(field->becomeFirstResponder());
    push();
    EXPECT_FALSE(field->isFirstResponder());
}

TEST_F(BZInteractiveNavigationControllerTest, ThePopStepOfTheScreensRunsWithTheTwoScreens)
{
    Screen *top = push();
    std::vector<std::pair<ui::ViewController *, ui::ViewController *>> calls;
    navigation->setInteractiveAnimation([&](ui::ViewController *from, ui::ViewController *to) {
        calls.emplace_back(from, to);
    });
    swipe({20, 400}, {{35, 400}, {150, 400}, {260, 400}, {330, 400}});
    // One call for the whole pop, not one for each move. The stored pointers are only compared, as
    // the popped screen may no longer exist.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, top);
    EXPECT_EQ(calls[0].second, root);
}

TEST_F(BZInteractiveNavigationControllerTest, TheBarTakesTheThemesPictureAndTitleStyleAtOnce)
{
    ui::NavigationBar *bar = navigation->navigationBar();
    EXPECT_FALSE(bar->isTranslucent());
    EXPECT_EQ(bar->backgroundImageForBarMetrics(ui::NavigationBar::BarMetrics::Default), ui::bundleImage("顶部"));
    const auto &day = bar->titleTextAttributes();
    EXPECT_EQ(day.foregroundColor, tableColor(false, "T11"));
    ASSERT_TRUE(day.font.has_value());
    EXPECT_EQ(ui::Font::pointSize(*day.font), 19);
    EXPECT_TRUE(day.font->bold());
    EXPECT_FALSE(bar->shadowImage().isNull()) << "a clear hairline";
    EXPECT_EQ(bar->shadowImage().qimage().pixelColor(0, 0).alpha(), 0);

    // No layout or wait follows the switch, so the bar has to take the new picture and colour
    // during switchToTheme itself.
    manager->switchToTheme(KXThemeTypeNight);
    EXPECT_EQ(bar->backgroundImageForBarMetrics(ui::NavigationBar::BarMetrics::Default),
              ui::bundleImage("night__顶部"));
    EXPECT_EQ(bar->titleTextAttributes().foregroundColor, tableColor(true, "T11"));
}

TEST_F(BZInteractiveNavigationControllerTest, ANarrowScreenTakesTheNarrowBarPicture)
{
    ui::HostWindow narrow(ui::Size(320, 568));
    ui::Window narrowWindow(&narrow);
    auto *other = new BZInteractiveNavigationController(new BaseViewController);
    narrowWindow.setRootViewController(other);
    other->loadViewIfNeeded();
    EXPECT_EQ(other->navigationBar()->backgroundImageForBarMetrics(ui::NavigationBar::BarMetrics::Default),
              ui::bundleImage("顶部-320"));
}

TEST_F(BZInteractiveNavigationControllerTest, AClearBarShowsNeitherPictureNorHairline)
{
    navigation->setNavigationBarClear();
    ui::NavigationBar *bar = navigation->navigationBar();
    EXPECT_TRUE(bar->isTranslucent());
    EXPECT_EQ(bar->backgroundImageForBarMetrics(ui::NavigationBar::BarMetrics::Default).qimage().pixelColor(0, 0).alpha(),
              0);
    EXPECT_EQ(bar->shadowImage().qimage().pixelColor(0, 0).alpha(), 0);
    // The caller owns this image view. It carries the normal bar picture although the bar itself
    // is clear.
    std::unique_ptr<ui::ImageView> stand(navigation->navigationBarPlaceImage());
    EXPECT_EQ(stand->frame(), ui::Rect(0, 0, 375, 64));
    EXPECT_EQ(stand->image(), ui::imageNamed("顶部"));
}

TEST_F(BZInteractiveNavigationControllerTest, ASwipePastTheMiddleGoesBackHoweverSlowTheFingerMoved)
{
    // Moves of 15 points to 82% of the width, the finger lifted where the
    // last move left it; slow moves come further apart than the pan's
    // velocity window.
    struct Case {
        const char *desc;
        // moveGap is the time between moves, liftAfter the time from the last move to the lift.
        // Gaps of 0.6 s still pop, a hold of 0.4 s before the lift does not: the final rest
        // decides, not the pace.
        double moveGap, liftAfter;
        bool pops;
    } cases[] = {
        {"fast", 0.016, 0.016, true},
        {"slow", 0.15, 0.016, true},
        {"very slow", 0.6, 0.016, true},
        {"slow, lifted a little later", 0.3, 0.08, true},
        {"slow, then held still before the lift", 0.3, 0.4, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        Screen *top = push();
        const std::shared_ptr<int> pops = top->pops;
        ui::test::press(navigation->view(), {20, 400});
        double x = 35;
        // The limit is 307.5, so the last move goes to 305 and the loop leaves x at 320; taking 15
        // off lifts the finger where it was.
        for (; x <= 0.82 * 375; x += 15)
            ui::test::moveTo(navigation->view(), {x, 400}, c.moveGap);
        ASSERT_TRUE(navigation->bPopWithPan());
        ui::test::release(navigation->view(), {x - 15, 400}, c.liftAfter);
        expectSwipeEnded(top, pops, c.pops);
    }
}
