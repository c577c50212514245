// Planning inscriptions: from the main screen's tabs to a hero's detail, its
// equipment page's recommended inscriptions open the simulator; a slot is
// filled from the picker, the page saved under a name, and the plan list
// shows it.
#include "journeys/JourneyFixture.h"

#include "core/KXAppEngine.h"
#include "core/YJTabBarViewController.h"
#include "herodb/HeroDetailVC.h"
#include "herodb/model/ModelDataManager.h"
#include "inscription/HeroInscriptionDetailView.h"
#include "inscription/HeroInscriptionSaveListVC.h"
#include "inscription/HeroInscriptionVC.h"
#include "inscription/HeroInscriptionsView.h"
#include "inscription/InscriptionCollectionView.h"
#include "inscription/InscriptionItem.h"

#include "ui/collection/CollectionView.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/Button.h"
#include "ui/scroll/ScrollView.h"
#include "ui/testing/ViewFinder.h"

namespace {

const QString kInscriptionJourneyHeroList = QStringLiteral("英雄列表");
const QString kInscriptionJourneyEquipmentTab = QStringLiteral("装备选择");
// Plain ASCII, so typeText sends it as key clicks, not as input method commits.
const QString kInscriptionJourneyPlanName = QStringLiteral("jy1");

class InscriptionJourney : public JourneyFixture {
protected:
    // The hero hub from the guide tab's heroes entry, and the first hero of
    // its list.
    static bool openAHerosDetail()
    {
        if (!openHeroHubFromTheGuideTab())
            return false;
        if (!tapText(kInscriptionJourneyHeroList))
            return false;
        // Unnamed heroes are skipped, and each name not showing costs up to a second. The first
        // name found decides the result: if its tap or the detail screen fails, no other hero is
        // tried.
        for (const auto &hero : ModelDataManager::shareManager().getAllHerosInfo()) {
            if (hero && !hero->name.isEmpty() && waitFor(hero->name, 1000))
                return tapText(hero->name) && waitForScreen<HeroDetailVC>() != nullptr;
        }
        return false;
    }
    // A recommended inscription of the equipment page, scrolled into sight.
    static InscriptionItem *recommendedInscription()
    {
        InscriptionItem *item = nullptr;
        // The lambda stores what it finds in item on every poll, so the pointer outlives the wait
        // and the null check below works on the last search.
        waitUntil([&] {
            item = ui::test::findViewOfType<InscriptionItem>(topViewController()->view());
            return item && item->window();
        });
        if (!item)
            return nullptr;
        // Walks up from the tile to its nearest scroll view and stops there. The tile's bounds are
        // converted to that view's coordinates, which scrollRectToVisible works in; without the
        // scroll, the tap's reachability check could fail on a tile below the fold.
        for (ui::View *up = item->superview(); up; up = up->superview()) {
            if (auto *scroll = dynamic_cast<ui::ScrollView *>(up)) {
                scroll->scrollRectToVisible(item->convertRectToView(item->bounds(), scroll), false);
                break;
            }
        }
        settle(100);
        return item;
    }
};

// One inscription id ties the journey together: it is read from the slot after placing and must
// come back unchanged in the saved plan.
TEST_F(InscriptionJourney, AHerosRecommendedInscriptionsOpenTheSimulatorWhoseSavedPlanTheListShows)
{
    ASSERT_NE(dynamic_cast<YJTabBarViewController *>(KXAppEngine::shareEngine().tabBarController()), nullptr)
        << "on the tabs";
    ASSERT_TRUE(openAHerosDetail());
    ASSERT_TRUE(tapText(kInscriptionJourneyEquipmentTab));
    InscriptionItem *recommended = recommendedInscription();
    ASSERT_NE(recommended, nullptr) << "the equipment page shows its inscriptions";
    tap(recommended);
    auto *simulator = waitForScreen<HeroInscriptionVC>();
    ASSERT_NE(simulator, nullptr) << "the tile opens the simulator";
    ASSERT_TRUE(waitFor(QStringLiteral("铭文模拟器")));

    tap(simulator->blueButtons().first());
    ASSERT_TRUE(waitFor(QStringLiteral("5级"))) << "the blue picker";
    // Searched from the window down, so the picker is found even when it lies outside the
    // simulator's own view.
    auto *picker = ui::test::findViewOfType<HeroInscriptionsView>(simulator->view()->window());
    ASSERT_NE(picker, nullptr);
    ui::View *tile = nullptr;
    // The collection view has no cell to give until it has laid one out, so the first tile is
    // asked for until it exists.
    ASSERT_TRUE(waitUntil([&] {
        tile = picker->pages().first()->collectionView()->cellForItem({0, 0});
        return tile != nullptr;
    }));
    tap(tile);
    ASSERT_TRUE(tapText(QStringLiteral("装配此位")));
    // The slot button itself carries the placed inscription; waiting for it makes the dereference
    // on the next line valid.
    ASSERT_TRUE(waitUntil([&] { return HeroInscriptionVC::inscriptionOf(simulator->blueButtons().first()) != nullptr; }));
    const QString placed = HeroInscriptionVC::inscriptionOf(simulator->blueButtons().first())->id;
    // With a single slot filled, the total is that inscription's level alone: 5.
    EXPECT_EQ(simulator->totalDegree()->text(), "5") << "a level-5 inscription";
    // Only the dimmed area closes the picker.
    click(picker->superview(), ui::Point(8, 8));
    // The picker's level caption serves as the sign that it is open, and here that it is gone, so
    // the save button is tapped only once the picker no longer shows.
    ASSERT_TRUE(waitGone(QStringLiteral("5级")));

    ASSERT_TRUE(tapText(QStringLiteral("保存")));
    ASSERT_TRUE(waitFor(QStringLiteral("请输入方案名")));
    typeText(kInscriptionJourneyPlanName);
    ASSERT_TRUE(tapText(QStringLiteral("确定")));
    // The success message is awaited before leaving, so the list is opened after the save has
    // finished.
    ASSERT_TRUE(waitFor(QStringLiteral("保存成功")));

    tap(simulator->menuButton());
    ASSERT_TRUE(tapText(QStringLiteral("方案")));
    auto *list = waitForScreen<HeroInscriptionSaveListVC>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitFor(kInscriptionJourneyPlanName)) << "the saved plan is listed";
    const QVariantList plans = ModelDataManager::shareManager().getSaveDatas();
    // SetUp resets the server but removes no saved plans, so another test of this suite that saved
    // one earlier would raise this count.
    ASSERT_EQ(plans.size(), 1);
    // The plan maps slot keys to inscription ids. Only the first blue slot was filled, so the
    // whole map is one entry, key "1" with the placed id; empty slots must leave no entries.
    EXPECT_EQ(plans.first().toMap().value("data").toMap(), (QVariantMap{{"1", placed}}));
}

} // namespace
