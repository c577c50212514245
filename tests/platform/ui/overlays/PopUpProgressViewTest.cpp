#include "../ControlsTestSupport.h"

#include "ui/controls/ProgressView.h"
#include "ui/overlays/PopUpProgressView.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ui;

namespace {

class PopUpProgressViewTest : public ::testing::Test {
protected:
    controls_test::ScreenFixture screen;
    PopUpProgressView *bar = screen.add(new PopUpProgressView(Rect(47.5, 283.5, 280, 100)));
};

TEST_F(PopUpProgressViewTest, ThePopUpShowsThePercentInAColourThatPassesThroughTheList)
{
    const QColor red(255, 0, 0), orange(255, 165, 0), green(0, 200, 0);
    bar->setPopUpViewColors({red, orange, green});
    struct Case {
        double progress;
        QString text;
        QColor color;
    } cases[] = {
        {0, "0%", red},
        {0.25, "25%", QColor(255, 83, 0)},
        {0.424, "42%", QColor(255, 140, 0)},
        {0.5, "50%", orange},
        {1, "100%", green},
        {1.5, "100%", green},
        {-1, "0%", red},
        {std::nan(""), "0%", red},
    };
    for (const Case &c : cases) {
        bar->setProgress(c.progress);
        EXPECT_EQ(bar->popUpText(), c.text) << c.progress;
        const QColor got = bar->popUpColor();
        EXPECT_NEAR(got.red(), c.color.red(), 1) << c.progress;
        EXPECT_NEAR(got.green(), c.color.green(), 1) << c.progress;
        EXPECT_NEAR(got.blue(), c.color.blue(), 1) << c.progress;
        EXPECT_EQ(bar->bar()->progressTintColor(), got) << c.progress << ": the fill takes the pop-up's colour";
    }
}

TEST_F(PopUpProgressViewTest, ThePopUpStandsAboveTheEndOfTheFillWithinTheBar)
{
    bar->showPopUpView(false);
    bar->setProgress(0.5);
    bar->layoutIfNeeded();
    const Rect pop = bar->popUpFrame(), track = bar->bar()->frame();
    EXPECT_NEAR(pop.midX(), 140, 1);
    EXPECT_LE(pop.maxY(), track.minY());
    EXPECT_GE(pop.minY(), 0) << "inside the view";
    for (double p : {0.0, 1.0}) {
        bar->setProgress(p);
        bar->layoutIfNeeded();
        EXPECT_GE(bar->popUpFrame().minX(), 0) << p;
        EXPECT_LE(bar->popUpFrame().maxX(), 280) << p;
    }
    EXPECT_TRUE(bar->isPopUpViewVisible());
    const QImage shot = screen.screen();
    const Rect onScreen = bar->convertRectToView(bar->popUpFrame(), nullptr);
    EXPECT_NE(shot.pixelColor(int(onScreen.x()) + 2, int(onScreen.midY())), QColor(Qt::white)) << "drawn";
    bar->hidePopUpView(false);
    EXPECT_FALSE(bar->isPopUpViewVisible());
}

} // namespace
