#include "widgets/TipsViewController.h"

#include "ui/HostWindow.h"
#include "ui/Window.h"
#include "ui/overlays/Toast.h"
#include "ui/testing/EventLoop.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

namespace {

class TipsViewControllerTest : public ::testing::Test {
protected:
    TipsViewControllerTest()
    {
        window.makeKeyAndVisible();
        window.setRootViewController(tips);
        // Short toasts, so each test ends with the screen clear.
        ui::Toast::setMinimumDisplayTime(0.1);
        ui::Toast::setMaximumDisplayTime(0.2);
    }
    ~TipsViewControllerTest() override
    {
        ui::Toast::dismiss();
        ui::Toast::resetDefaults();
        ui::test::runUntil([] { return !ui::Toast::isVisible(); }, 5000);
    }

    ui::HostWindow host;
    ui::Window window;
    TipsViewController *tips = new TipsViewController;
};

} // namespace

TEST_F(TipsViewControllerTest, TheScreenShowsTheSpinnerUntilItIsTakenDown)
{
    tips->view();
    EXPECT_TRUE(ui::Toast::isVisible());
    EXPECT_EQ(ui::Toast::kind(), ui::Toast::Kind::Progress);
    EXPECT_TRUE(ui::Toast::status().isEmpty()) << "no text";
    tips->hideTips();
    EXPECT_FALSE(ui::Toast::isVisible());
}

TEST_F(TipsViewControllerTest, TipsAreSuccessTextsThatGoByThemselves)
{
    tips->view();
    tips->showTips("保存成功");
    EXPECT_EQ(ui::Toast::kind(), ui::Toast::Kind::Success);
    EXPECT_EQ(ui::Toast::status(), "保存成功");
    EXPECT_TRUE(ui::test::runUntil([] { return !ui::Toast::isVisible(); }, 3000));
}

TEST_F(TipsViewControllerTest, AnAfterDelayTipShowsItsTextAfterAThirdOfASecondWhateverTheDelay)
{
    tips->view();
    QElapsedTimer clock;
    clock.start();
    tips->hideTipsAfterDelay("已发送", 5);
    EXPECT_EQ(ui::Toast::kind(), ui::Toast::Kind::Progress) << "not at once";
    ASSERT_TRUE(ui::test::runUntil([] { return ui::Toast::kind() == ui::Toast::Kind::Success; }, 3000));
    EXPECT_GE(clock.elapsed(), 290);
    EXPECT_EQ(ui::Toast::status(), "已发送");
}
