#include "ThemeFixture.h"

#include "ui/controls/ImageNamed.h"

using kxthemeimageTest = ThemeFixture;

TEST_F(kxthemeimageTest, NightTriesTheNightPictureFirstAndFallsBackToTheDayOne)
{
    const ui::Image dayBackground = ui::bundleImage("大背景");
    const ui::Image nightBackground = ui::bundleImage("night__大背景");
    const ui::Image launch = ui::bundleImage("LaunchImage-700");
    ASSERT_FALSE(dayBackground.isNull());
    ASSERT_FALSE(nightBackground.isNull());
    ASSERT_FALSE(launch.isNull());
    ASSERT_TRUE(ui::bundleImage("night__LaunchImage-700").isNull()) << "the fixture needs a day-only picture";

    EXPECT_EQ(ui::imageNamed("大背景"), dayBackground) << "day";
    EXPECT_EQ(ui::imageNamed("LaunchImage-700"), launch) << "day";

    manager->switchToTheme(KXThemeTypeNight);
    EXPECT_EQ(ui::imageNamed("大背景"), nightBackground);
    EXPECT_EQ(ui::imageNamed("LaunchImage-700"), launch) << "no night variant: the day picture";
    EXPECT_TRUE(ui::imageNamed("").isNull());
    EXPECT_TRUE(ui::imageNamed("no such picture").isNull());

    manager->switchToTheme(KXThemeTypeDay);
    EXPECT_EQ(ui::imageNamed("大背景"), dayBackground);
}
