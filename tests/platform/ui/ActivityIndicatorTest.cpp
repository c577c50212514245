#include "ControlsTestSupport.h"

#include "ui/Animation.h"
#include "ui/controls/ActivityIndicator.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

int nonWhitePixels(const QImage &image, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixelColor(x, y) != QColor(Qt::white);
    return count;
}

TEST(ActivityIndicatorTest, SpinsWhileAnimatingAndHidesWhenStopped)
{
    controls_test::ScreenFixture screen;
    auto *spinner = screen.add(new ActivityIndicator(ActivityIndicator::Style::Gray));
    spinner->setCenter({100, 100});
    EXPECT_EQ(spinner->frame().size, Size(20, 20));
    EXPECT_TRUE(spinner->isHidden());
    const QRect area(90, 90, 20, 20);
    EXPECT_EQ(nonWhitePixels(screen.screen(), area), 0);

    spinner->startAnimating();
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_FALSE(spinner->isHidden());
    EXPECT_TRUE(spinner->hasAnimation(ActivityIndicator::SpinAnimationKey));
    EXPECT_GT(nonWhitePixels(screen.screen(), area), 20);

    spinner->stopAnimating();
    EXPECT_FALSE(spinner->hasAnimation(ActivityIndicator::SpinAnimationKey));
    EXPECT_TRUE(spinner->isHidden());

    spinner->setHidesWhenStopped(false);
    EXPECT_FALSE(spinner->isHidden());
    spinner->setStyle(ActivityIndicator::Style::WhiteLarge);
    EXPECT_EQ(spinner->frame(), Rect(100 - 18.5, 100 - 18.5, 37, 37));
}

} // namespace
