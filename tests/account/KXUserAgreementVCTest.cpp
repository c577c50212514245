/*
 * Checks that the agreement screen can be made from its class name, and that its title is set when
 * the view loads and not at construction.
 */
#include "account/KXUserAgreementVC.h"

#include "core/QStringPrinter.h"

#include "foundation/ClassRegistry.h"
#include "support/TempSandbox.h"

#include <gtest/gtest.h>

TEST(KXUserAgreementVCTest, MadeByItsClassNameItTakesItsTitleWhenItsViewLoads)
{
    testsupport::TempSandbox sandbox;
    std::unique_ptr<ui::ViewController> screen = fnd::ClassRegistry::create<ui::ViewController>("KXUserAgreementVC");
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(dynamic_cast<KXUserAgreementVC *>(screen.get()), nullptr);
    EXPECT_EQ(screen->title(), QString()) << "nothing before the view loads";
    // Called only to make the view load.
    screen->view();
    EXPECT_EQ(screen->title(), "Voxabo用户协议");
}
