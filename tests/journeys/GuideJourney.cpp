// The guide tab: its button brings the grid of the data pack's entries under
// the banner; the heroes entry opens the hero hub, its list a hero, and the
// hero's detail its skills page.
#include "journeys/JourneyFixture.h"

#include "guide/MoreCell.h"
#include "guide/VZStrategyRootVC.h"
#include "herodb/HeroDetailSkillVC.h"
#include "herodb/HeroDetailVC.h"
#include "herodb/model/ModelDataManager.h"

#include "core/KXAppEngine.h"
#include "core/YJTabBarViewController.h"
#include "widgets/YJBannerView.h"

#include "ui/controllers/PageViewController.h"

namespace {

// Zero-based, so 1 is the second tab; the same index picks the bar button to tap and the
// controller to inspect.
constexpr size_t kGuideJourneyTab = 1;

class GuideJourney : public JourneyFixture {
protected:
    // Gives null when the engine's tab bar controller is missing or of another class. The test
    // uses the result unchecked because openTab has already succeeded on the same cast.
    static YJTabBarViewController *tabs()
    {
        return dynamic_cast<YJTabBarViewController *>(KXAppEngine::shareEngine().tabBarController());
    }
};

TEST_F(GuideJourney, TheHeroesEntryLeadsToAHerosSkillsPage)
{
    ASSERT_TRUE(openTab(kGuideJourneyTab));
    auto *guide = dynamic_cast<VZStrategyRootVC *>(tabs()->viewControllers().at(kGuideJourneyTab));
    ASSERT_NE(guide, nullptr) << "the second tab is the guide";
    // These two checks are EXPECT, so a short grid or a missing banner is reported while the walk
    // to the skills page still goes on.
    EXPECT_TRUE(waitUntil([&] { return guide->allCells().size() >= 7; })) << "the pack's entries";
    EXPECT_TRUE(waitUntil([&] { return !guide->bannerView()->isHidden(); }, 10000)) << "the guide's banner";
    ASSERT_TRUE(waitFor(QStringLiteral("装备")));

    ASSERT_TRUE(tapText(QStringLiteral("英雄")));
    ASSERT_TRUE(waitFor(QStringLiteral("限免/折扣"), 10000)) << "the hero hub";
    ASSERT_TRUE(tapText(QStringLiteral("英雄列表")));
    // Hero names come from the data, so none is fixed here: the first hero whose name is on the
    // screen is taken. Each hero not showing costs up to three seconds.
    std::shared_ptr<HeroInfoData> shown;
    for (const auto &hero : ModelDataManager::shareManager().getAllHerosInfo()) {
        if (hero && waitFor(hero->name, 3000)) {
            shown = hero;
            break;
        }
    }
    ASSERT_TRUE(shown) << "a hero in the list";
    ASSERT_TRUE(tapText(shown->name));
    auto *detail = waitForScreen<HeroDetailVC>();
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(tapText(QStringLiteral("技能详情")));
    // The size is tested before front() because the list may be empty. A loaded view can still be
    // off screen, hence the window check.
    EXPECT_TRUE(waitUntil([&] {
        const auto shownPages = detail->pageVC()->viewControllers();
        return shownPages.size() == 1 && dynamic_cast<HeroDetailSkillVC *>(shownPages.front()) &&
               shownPages.front()->isViewLoaded() && shownPages.front()->view()->window();
    })) << "the skills page shows";
}

} // namespace
