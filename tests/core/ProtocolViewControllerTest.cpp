#include "core/ProtocolViewController.h"

#include "foundation/Sandbox.h"
#include "foundation/UserDefaults.h"
#include "support/TempSandbox.h"
#include "ui/HostWindow.h"
#include "ui/Window.h"
#include "ui/controls/Button.h"
#include "ui/controls/TextView.h"
#include "ui/testing/TouchInput.h"

#include <gtest/gtest.h>

TEST(ProtocolViewControllerTest, TheButtonRecordsTheAgreementOnDiskAndTheScreenStays)
{
    testsupport::TempSandbox sandbox;
    ui::HostWindow host;
    auto *window = new ui::Window(&host);
    auto *screen = new ProtocolViewController;
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    EXPECT_EQ(screen->title(), "用户协议");
    ASSERT_NE(screen->pro(), nullptr);
    ASSERT_NE(screen->btn(), nullptr);
    EXPECT_TRUE(screen->pro()->text().isEmpty()) << "no text of its own";
    EXPECT_TRUE(screen->view()->bounds().contains(screen->btn()->frame()));

    ui::test::tap(screen->btn());
    EXPECT_EQ(window->rootViewController(), screen);
    const fnd::UserDefaults onDisk(fnd::Sandbox::preferences() + "/" + fnd::UserDefaults::FileName);
    EXPECT_TRUE(onDisk.boolForKey("firstLaunch")) << "written at once";

    EXPECT_TRUE(screen->shouldAutorotate());
    EXPECT_EQ(screen->supportedInterfaceOrientations(), ui::InterfaceOrientationMaskPortrait);
    EXPECT_EQ(screen->preferredInterfaceOrientationForPresentation(), ui::InterfaceOrientation::Portrait);
    EXPECT_TRUE(screen->shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation::Portrait));
    EXPECT_FALSE(screen->shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation::LandscapeLeft));
}
