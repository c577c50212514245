#include "ControlsTestSupport.h"

#include "ui/Animation.h"
#include "ui/controls/ProgressView.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

TEST(ProgressViewTest, TheFillCoversTheProgressOfTheWidth)
{
    controls_test::ScreenFixture screen;
    auto *bar = screen.add(new ProgressView(ProgressView::Style::Default, Rect(0, 50, 200, 4)));
    bar->setProgressTintColor(QColor(255, 0, 0));
    bar->setTrackTintColor(QColor(0, 0, 255));
    struct Case {
        const char *desc;
        double set, progress;
        bool animated;
    };
    const Case cases[] = {
        {"half", 0.5, 0.5, false},
        {"animated to a quarter", 0.25, 0.25, true},
        {"past the end", 3, 1, false},
        {"below zero", -1, 0, true},
    };
    Animation::setCompleteImmediately(true);
    for (const Case &c : cases) {
        bar->setProgress(c.set, c.animated);
        EXPECT_DOUBLE_EQ(bar->progress(), c.progress) << c.desc;
        const QImage shot = screen.screen();
        const int edge = int(200 * c.progress);
        if (edge > 1) {
            EXPECT_EQ(shot.pixelColor(edge - 1, 52), QColor(255, 0, 0)) << c.desc;
        }
        if (edge < 199) {
            EXPECT_EQ(shot.pixelColor(edge + 1, 52), QColor(0, 0, 255)) << c.desc;
        }
    }
    Animation::setCompleteImmediately(false);
}

TEST(ProgressViewTest, AnAnimatedChangeMovesTheFillOverTime)
{
    controls_test::ScreenFixture screen;
    auto *bar = screen.add(new ProgressView(ProgressView::Style::Bar, Rect(0, 50, 200, 4)));
    bar->setProgress(1, true);
    EXPECT_DOUBLE_EQ(bar->progress(), 1);
    EXPECT_GT(Animation::runningCount(), 0);
    EXPECT_EQ(bar->trackTintColor().alpha(), 0);
}

} // namespace
