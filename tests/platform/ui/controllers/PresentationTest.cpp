#include "ControllerTestSupport.h"

#include "ui/View.h"
#include "ui/controllers/NavigationController.h"
#include "ui/testing/EventLoop.h"

#include <QPointer>

using namespace ui;
using ui::test::ControllerScene;
using ui::test::RecordingController;

namespace {

class PresentationTest : public ControllerScene {
protected:
    PresentationTest()
    {
        window.setRootViewController(root);
        log.clear();
    }

    RecordingController *root = new RecordingController(&log, "A");
};

TEST_F(PresentationTest, PresentAndDismissEachCallTheirCompletionOnce)
{
    for (bool animated : {false, true}) {
        SCOPED_TRACE(animated ? "animated" : "at once");
        log.clear();
        auto *sheet = new RecordingController(&log, "S");
        int presented = 0, dismissed = 0;
        root->presentViewController(sheet, animated, [&] {
            ++presented;
            log << "presented";
        });
        ASSERT_TRUE(test::runUntil([&] { return presented > 0; }));
        EXPECT_EQ(log, (QStringList{"S load", "A willDisappear", "S willAppear", "A didDisappear", "S didAppear",
                                    "presented"}));
        EXPECT_EQ(root->presentedViewController(), sheet);
        EXPECT_EQ(sheet->presentingViewController(), root);
        EXPECT_EQ(sheet->view()->frame(), window.bounds());
        EXPECT_EQ(root->view()->superview(), nullptr) << "a covered presenter leaves the window";

        log.clear();
        QPointer<ViewController> alive(sheet);
        sheet->dismissViewControllerAnimated(animated, [&] {
            ++dismissed;
            log << "dismissed";
        });
        ASSERT_TRUE(test::runUntil([&] { return dismissed > 0; }));
        EXPECT_EQ(log, (QStringList{"S willDisappear", "A willAppear", "S didDisappear", "A didAppear", "dismissed"}));
        EXPECT_EQ(root->presentedViewController(), nullptr);
        EXPECT_EQ(root->view()->superview(), &window);
        test::runFor(20);
        EXPECT_EQ(presented, 1);
        EXPECT_EQ(dismissed, 1);
        EXPECT_TRUE(alive.isNull()) << "a dismissed controller nobody claims goes";
    }
}

TEST_F(PresentationTest, APresentationIsRefusedWhileOneIsShownOrOutsideAWindow)
{
    auto *first = new RecordingController(&log, "S");
    root->presentViewController(first, false);
    RecordingController second(&log, "T");
    bool called = false;
    root->presentViewController(&second, false, [&] { called = true; });
    RecordingController loose(&log, "loose");
    RecordingController third(&log, "U");
    loose.presentViewController(&third, false, [&] { called = true; });
    EXPECT_FALSE(called);
    EXPECT_EQ(root->presentedViewController(), first);
    EXPECT_EQ(second.presentingViewController(), nullptr);
    EXPECT_EQ(third.presentingViewController(), nullptr);
}

TEST_F(PresentationTest, AChildPresentsThroughTheRootOfItsFamily)
{
    auto *nav = new NavigationController(new RecordingController(&log, "N"));
    window.setRootViewController(nav);
    ViewController *screen = nav->topViewController();
    auto *sheet = new RecordingController(&log, "S");
    screen->presentViewController(sheet, false);
    EXPECT_EQ(sheet->presentingViewController(), nav);
    EXPECT_EQ(screen->presentedViewController(), sheet);
    EXPECT_EQ(nav->visibleViewController(), sheet);
    EXPECT_EQ(screen->appearance(), ViewController::Appearance::Disappeared) << "covered with its container";
}

TEST_F(PresentationTest, DismissingThePresenterTakesThePresentedChainAway)
{
    auto *first = new RecordingController(&log, "S");
    auto *second = new RecordingController(&log, "T");
    root->presentViewController(first, false);
    first->presentViewController(second, false);
    QPointer<ViewController> firstAlive(first), secondAlive(second);
    log.clear();
    int completions = 0;
    root->dismissViewControllerAnimated(true, [&] { ++completions; });
    ASSERT_TRUE(test::runUntil([&] { return completions > 0; }));
    EXPECT_EQ(log, (QStringList{"T willDisappear", "A willAppear", "T didDisappear", "A didAppear"}))
        << "the covered middle one was not on screen";
    EXPECT_EQ(window.subviews().front(), root->view()) << "only the presenter is left on the window";
    EXPECT_EQ(window.subviews().size(), 1u);
    test::runFor(20);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(firstAlive.isNull());
    EXPECT_TRUE(secondAlive.isNull());
}

TEST_F(PresentationTest, RequestsDuringARunningTransitionWaitForItsEnd)
{
    auto *sheet = new RecordingController(&log, "S");
    auto *next = new RecordingController(&log, "T");
    QStringList order;
    root->presentViewController(sheet, true, [&] { order << "presented S"; });
    root->dismissViewControllerAnimated(true, [&] { order << "dismissed S"; });
    root->presentViewController(next, true, [&] { order << "presented T"; });
    ASSERT_TRUE(test::runUntil([&] { return order.size() == 3; }, 4000)) << order.join(", ").toStdString();
    EXPECT_EQ(order, (QStringList{"presented S", "dismissed S", "presented T"}));
    EXPECT_EQ(root->presentedViewController(), next);
}

TEST_F(PresentationTest, DismissingWithNothingPresentedStillCompletesOnce)
{
    int completions = 0;
    root->dismissViewControllerAnimated(true, [&] { ++completions; });
    test::runFor(20);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(PresentationTest, AnOverContextPresentationLeavesThePresenterShown)
{
    auto *overlay = new RecordingController(&log, "O");
    overlay->setModalPresentationStyle(ModalPresentationStyle::OverCurrentContext);
    root->presentViewController(overlay, false);
    EXPECT_EQ(log, (QStringList{"O load", "O willAppear", "O didAppear"}));
    EXPECT_EQ(root->view()->superview(), &window);
    EXPECT_EQ(root->appearance(), ViewController::Appearance::Appeared);
    log.clear();
    overlay->dismissViewControllerAnimated(false);
    EXPECT_EQ(log, (QStringList{"O willDisappear", "O didDisappear"}));
}

} // namespace
