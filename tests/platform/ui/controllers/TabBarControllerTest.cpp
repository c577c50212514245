#include "ControllerTestSupport.h"

#include "ui/View.h"
#include "ui/controllers/TabBarController.h"
#include "ui/testing/EventLoop.h"

#include <QPointer>

using namespace ui;
using ui::test::ControllerScene;
using ui::test::RecordingController;

namespace {

class TabBarControllerTest : public ControllerScene {
protected:
    TabBarControllerTest()
    {
        tabs->setViewControllers({a, b, c});
        window.setRootViewController(tabs);
        log.clear();
    }

    TabBarController *tabs = new TabBarController;
    RecordingController *a = new RecordingController(&log, "A");
    RecordingController *b = new RecordingController(&log, "B");
    RecordingController *c = new RecordingController(&log, "C");
};

TEST_F(TabBarControllerTest, TheSelectedTabFillsTheViewUnderTheBar)
{
    EXPECT_EQ(tabs->selectedIndex(), 0u);
    EXPECT_EQ(a->view()->superview(), tabs->view());
    EXPECT_EQ(a->view()->frame(), tabs->view()->bounds());
    EXPECT_EQ(tabs->view()->subviews().back(), tabs->tabBar()) << "the bar stays on top";
    EXPECT_FALSE(b->isViewLoaded()) << "tabs load when first shown";
    EXPECT_EQ(a->tabBarController(), tabs);
}

TEST_F(TabBarControllerTest, SelectingATabSwapsTheScreensWithAppearanceCalls)
{
    tabs->setSelectedIndex(2);
    EXPECT_EQ(log, (QStringList{"C load", "A willDisappear", "C willAppear", "A didDisappear", "C didAppear"}));
    EXPECT_EQ(tabs->selectedViewController(), c);
    EXPECT_EQ(a->view()->superview(), nullptr);

    log.clear();
    tabs->setSelectedIndex(2);
    tabs->setSelectedIndex(3);
    tabs->setSelectedIndex(TabBarController::NotFound);
    RecordingController stranger(&log, "stranger");
    tabs->setSelectedViewController(&stranger);
    EXPECT_TRUE(log.isEmpty()) << "the same tab or one out of range changes nothing";
    EXPECT_EQ(tabs->selectedIndex(), 2u);
}

TEST_F(TabBarControllerTest, NewTabsKeepTheSelectionOrFallBackToTheFirst)
{
    tabs->setSelectedIndex(1);
    QPointer<ViewController> aAlive(a);
    auto *d = new RecordingController(&log, "D");
    log.clear();
    tabs->setViewControllers({d, b});
    EXPECT_EQ(tabs->selectedViewController(), b) << "still in the list";
    EXPECT_EQ(tabs->selectedIndex(), 1u);
    EXPECT_EQ(log, (QStringList{"D willMove", "A willMove(nil)", "C willMove(nil)", "A didMove(nil)",
                                "C didMove(nil)", "D didMove"}));

    log.clear();
    tabs->setViewControllers({d});
    EXPECT_EQ(tabs->selectedViewController(), d);
    EXPECT_TRUE(log.contains("B didDisappear"));
    EXPECT_TRUE(log.contains("D didAppear"));

    tabs->setViewControllers({});
    EXPECT_EQ(tabs->selectedIndex(), TabBarController::NotFound);
    EXPECT_EQ(tabs->selectedViewController(), nullptr);
    test::runFor(10);
    EXPECT_TRUE(aAlive.isNull()) << "a tab taken out and not claimed goes";
}

TEST_F(TabBarControllerTest, OnlyTheSelectedScreenHearsTheContainersAppearance)
{
    window.setHidden(true);
    EXPECT_EQ(log, (QStringList{"A willDisappear", "A didDisappear"}));
}

} // namespace
