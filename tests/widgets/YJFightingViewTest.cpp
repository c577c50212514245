/*
 * Checks a two-sided bar: setProgress clamps the left side's share to 0.02 to 0.98 and lays both
 * sides out again at once, and the images get caps that keep their drawing unstretched.
 */
#include "../core/ThemeFixture.h"

#include "widgets/YJFightingView.h"

#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"

#include <limits>

using YJFightingViewTest = ThemeFixture;

TEST_F(YJFightingViewTest, TheRedShareIsKeptBetweenTwoAndNinetyEightPercent)
{
    struct Case {
        double value;
        double stored;
    };
    // On a bar 200 wide, 7 is stored as 0.98, so the left side is 196 wide and the right one fills
    // 196 to 200. NaN fails ordinary comparisons, yet must still end at 0.02.
    const Case cases[] = {
        {0, 0.02}, {1, 0.98}, {0.5, 0.5}, {-3, 0.02}, {7, 0.98}, {std::numeric_limits<double>::quiet_NaN(), 0.02},
    };
    YJFightingView bar(ui::Rect(0, 0, 200, 10));
    bar.layoutIfNeeded();
    EXPECT_DOUBLE_EQ(bar.progress(), 0) << "nothing set yet";
    EXPECT_DOUBLE_EQ(bar.leftBgView()->frame().width(), 100) << "fresh: half and half";
    EXPECT_DOUBLE_EQ(bar.rightBgView()->frame().x(), 100);
    for (const Case &c : cases) {
        bar.setProgress(c.value);
        EXPECT_DOUBLE_EQ(bar.progress(), c.stored) << c.value;
        EXPECT_DOUBLE_EQ(bar.leftBgView()->frame().width(), 200 * c.stored) << c.value << ": laid out at once";
        EXPECT_DOUBLE_EQ(bar.rightBgView()->frame().x(), 200 * c.stored) << c.value;
        EXPECT_DOUBLE_EQ(bar.rightBgView()->frame().maxX(), 200) << c.value;
    }
}

TEST_F(YJFightingViewTest, OnlyTheColumnAtTheMeetingEdgeStretches)
{
    YJFightingView bar(ui::Rect(0, 0, 200, 10));
    const ui::Image red = bar.leftBgView()->image();
    const ui::Image blue = bar.rightBgView()->image();
    ASSERT_FALSE(red.isNull());
    ASSERT_FALSE(blue.isNull());
    // A cap of the picture's width minus 1 leaves a single column to stretch.
    EXPECT_EQ(red.capInsets(), ui::EdgeInsets(0, 0, 0, ui::imageNamed("红队").size().width - 1));
    EXPECT_EQ(blue.capInsets(), ui::EdgeInsets(0, ui::imageNamed("蓝队").size().width - 1, 0, 0));
}
