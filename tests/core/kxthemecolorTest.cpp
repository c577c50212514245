#include "ThemeFixture.h"

#include "core/kxthemecolor.h"

using kxthemecolorTest = ThemeFixture;

TEST_F(kxthemecolorTest, ColoursByTypeAndTheCoverColour)
{
    const struct {
        int type;
        QColor expected;
    } cases[] = {
        {1, tableColor(false, "攻略-文字颜色1")},
        {0, QColor("#d74d1e")},
        {2, QColor(Qt::transparent)},
        {-1, QColor(Qt::transparent)},
    };
    ASSERT_TRUE(cases[0].expected.isValid());
    for (const auto &c : cases)
        EXPECT_EQ(kxthemecolor::colorWithType(c.type), c.expected) << c.type;
    EXPECT_EQ(kxthemecolor::coverBgColor(), tableColor(false, "B14"));

    manager->switchToTheme(KXThemeTypeNight);
    EXPECT_EQ(kxthemecolor::colorWithType(1), tableColor(true, "攻略-文字颜色1"));
    EXPECT_EQ(kxthemecolor::coverBgColor(), tableColor(true, "B14"));
}
