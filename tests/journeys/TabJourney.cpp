// The main screen as a user first meets it: a tab bar whose every button
// brings its own screen to the front.
#include "journeys/JourneyFixture.h"

#include "core/KXAppEngine.h"
#include "core/YJTabBarButton.h"
#include "core/YJTabBarViewController.h"
#include "core/YJTableView.h"

#include <set>

namespace {

class TabJourney : public JourneyFixture {
protected:
    static YJTabBarViewController *tabs()
    {
        return dynamic_cast<YJTabBarViewController *>(KXAppEngine::shareEngine().tabBarController());
    }
};

TEST_F(TabJourney, EveryTabButtonBringsItsOwnScreen)
{
    ASSERT_NE(tabs(), nullptr);
    YJTableView *bar = tabs()->tableBar();
    ASSERT_NE(bar, nullptr);
    const auto &buttons = bar->tabBarItems();
    ASSERT_GE(buttons.size(), 4u) << "the bar has its tabs";
    std::set<ui::ViewController *> screens;
    // Backwards, so the first tap already changes the tab.
    for (size_t i = buttons.size(); i-- > 0;) {
        tap(buttons[i]);
        ASSERT_TRUE(waitUntil([&] { return tabs()->selectedIndex() == i; })) << "tab " << i << " was selected";
        ui::ViewController *front = topViewController();
        ASSERT_NE(front, nullptr);
        EXPECT_TRUE(front->isViewLoaded() && front->view()->window()) << "tab " << i << " shows its screen";
        screens.insert(front);
    }
    EXPECT_EQ(screens.size(), buttons.size()) << "each tab has a screen of its own";
}

} // namespace
