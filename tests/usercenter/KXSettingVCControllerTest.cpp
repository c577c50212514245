// The settings screen as other subsystems get it: its own controller makes
// the titled screen, and its registered name makes one too.
#include "usercenter/KXSettingVC.h"

#include "core/QStringPrinter.h"
#include "foundation/ClassRegistry.h"

#include <gtest/gtest.h>

TEST(KXSettingVCControllerTest, TheControllerAndTheRegisteredNameMakeTheSettingsScreen)
{
    const std::unique_ptr<KXSettingVC> own = KXSettingVC::controller();
    ASSERT_TRUE(own);
    EXPECT_EQ(own->title(), "设置");

    ASSERT_TRUE(KXSettingVC::registerByName());
    EXPECT_TRUE(KXSettingVC::registerByName()) << "harmless to repeat";
    const auto byName = fnd::ClassRegistry::create<ui::ViewController>(KXSettingVC::ClassName);
    EXPECT_NE(dynamic_cast<KXSettingVC *>(byName.get()), nullptr);
}
