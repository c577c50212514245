#include "../ControlsTestSupport.h"
#include "ManualClock.h"

#include "ui/Animation.h"
#include "ui/controls/ActivityIndicator.h"
#include "ui/controls/Button.h"
#include "ui/overlays/OverlayPanel.h"
#include "ui/overlays/ProgressOverlay.h"
#include "ui/testing/TouchInput.h"

#include <gtest/gtest.h>

#include <QPointer>

using namespace ui;
using overlays_test::ManualClock;

namespace {

class ProgressOverlayTest : public ::testing::Test {
protected:
    ProgressOverlayTest()
    {
        Animation::setCompleteImmediately(true);
        player = screen.add(new View(Rect(0, 64, 375, 211)));
        button = new Button(Button::Type::System, Rect(0, 0, 375, 211));
        button->addTarget(TouchUpInside, nullptr, [this] { ++taps; });
        player->addSubview(button);
    }
    ~ProgressOverlayTest() override { Animation::setCompleteImmediately(false); }

    ManualClock clock;
    controls_test::ScreenFixture screen;
    View *player = nullptr;
    Button *button = nullptr;
    int taps = 0;
};

TEST_F(ProgressOverlayTest, AnOverlayCoversItsViewAndGoesWhenHidden)
{
    QPointer<ProgressOverlay> overlay = ProgressOverlay::showAddedTo(player, true);
    ASSERT_TRUE(overlay);
    overlay->setLabelText("加载中...");
    EXPECT_TRUE(overlay->isShowing());
    EXPECT_EQ(overlay->frame(), player->bounds());
    player->setFrame(Rect(0, 0, 375, 667));
    player->layoutIfNeeded();
    EXPECT_EQ(overlay->frame(), player->bounds()) << "it follows the view's size";
    EXPECT_NEAR(overlay->panel()->frame().midY(), 667 / 2.0, 1) << "and stays centred";
    EXPECT_EQ(ProgressOverlay::overlayFor(player), overlay.data());

    test::tap(button);
    EXPECT_EQ(taps, 0) << "it takes the touches on the view";

    EXPECT_TRUE(ProgressOverlay::hideFor(player, true));
    View::deleteUnclaimedViews();
    EXPECT_TRUE(overlay.isNull()) << "an overlay made by showAddedTo leaves when hidden";
    EXPECT_FALSE(ProgressOverlay::hideFor(player, true)) << "no overlay left";
    test::tap(button);
    EXPECT_EQ(taps, 1);
}

TEST_F(ProgressOverlayTest, OneThatTakesNoTouchesLetsThemThroughAndIsKeptWhenHidden)
{
    auto *overlay = new ProgressOverlay(player);
    overlay->setUserInteractionEnabled(false);
    overlay->setLabelText("缓冲中...");
    overlay->show(false);
    test::tap(button);
    EXPECT_EQ(taps, 1);
    int hidden = 0;
    overlay->setDidHide(nullptr, [&hidden] { ++hidden; });
    overlay->hide(false);
    View::deleteUnclaimedViews();
    EXPECT_EQ(overlay->superview(), player) << "kept for the next show";
    EXPECT_TRUE(overlay->isHidden());
    EXPECT_EQ(hidden, 1);
    overlay->show(true);
    EXPECT_FALSE(overlay->isHidden());
}

TEST_F(ProgressOverlayTest, HidingAfterADelayWaitsForItAndAShowMeanwhileKeepsTheOverlay)
{
    ProgressOverlay *overlay = ProgressOverlay::showAddedTo(player, false);
    overlay->setRemovesFromSuperviewOnHide(false);
    overlay->hide(true, 1.0);
    clock.advance(0.99);
    EXPECT_TRUE(overlay->isShowing());
    clock.advance(0.02);
    EXPECT_FALSE(overlay->isShowing());

    overlay->show(false);
    overlay->hide(true, 1.0);
    clock.advance(0.5);
    overlay->show(false);
    clock.advance(1.0);
    EXPECT_TRUE(overlay->isShowing()) << "shown again before the delay ran out";
}

TEST_F(ProgressOverlayTest, HidingAllCountsThem)
{
    ProgressOverlay::showAddedTo(player, false);
    ProgressOverlay::showAddedTo(player, false);
    EXPECT_EQ(ProgressOverlay::overlaysFor(player).size(), 2u);
    EXPECT_EQ(ProgressOverlay::hideAllFor(player, false), 2);
    View::deleteUnclaimedViews();
    EXPECT_TRUE(ProgressOverlay::overlaysFor(player).empty());
    EXPECT_EQ(ProgressOverlay::hideAllFor(player, false), 0);
}

TEST_F(ProgressOverlayTest, ACustomViewWithoutMarginFillsABarePanel)
{
    auto *overlay = new ProgressOverlay(player);
    auto *content = new View(Rect(0, 0, 280, 100));
    overlay->setCustomView(content);
    overlay->setMode(ProgressOverlay::Mode::CustomView);
    overlay->setMargin(0);
    overlay->setColor(Qt::transparent);
    overlay->show(false);
    overlay->layoutIfNeeded();
    EXPECT_EQ(overlay->panel()->frame().size, Size(280, 100));
    EXPECT_EQ(content->frame(), Rect(0, 0, 280, 100));
    EXPECT_EQ(overlay->color(), QColor(Qt::transparent));
    EXPECT_TRUE(overlay->panel()->spinner()->isHidden()) << "no spinner in the custom-view mode";
}

} // namespace
