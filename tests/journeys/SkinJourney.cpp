// Skins and prices: the hero hub (the guide tab's heroes entry) shows the
// free and discount page first, with
// its three sections from the server; a hero's detail opens the skin gallery
// on the hero's first skin, one page per skin.
#include "journeys/JourneyFixture.h"

#include "core/KXAppEngine.h"
#include "herodb/HeroDetailVC.h"
#include "herodb/model/ModelDataManager.h"
#include "inscription/HeroDiscountInfoVC.h"
#include "inscription/HeroSkinVC.h"

#include "ui/controllers/NavigationController.h"
#include "ui/controls/ImageView.h"
#include "ui/testing/ViewFinder.h"

namespace {

class SkinJourney : public JourneyFixture {};

TEST_F(SkinJourney, TheHubsDiscountPageListsTheSectionsAndAHerosSkinButtonOpensTheGallery)
{
    ASSERT_TRUE(openHeroHubFromTheGuideTab());
    ASSERT_TRUE(waitFor(QStringLiteral("限免/折扣")));
    ASSERT_TRUE(waitFor(QStringLiteral("限免英雄"), 10000)) << "the free heroes' section";
    ASSERT_TRUE(waitFor(QStringLiteral("折扣英雄")));
    HeroFreeInfoData sample; // the sample reply's first period
    sample.start_time = "1767225600";
    sample.end_time = "1767744000";
    EXPECT_TRUE(waitFor("(" + HeroDiscountInfoVC::createTimeWithData(sample) + ")")) << "beside the free title";

    ASSERT_TRUE(tapText(QStringLiteral("英雄列表")));
    std::shared_ptr<HeroInfoData> shown;
    for (const auto &hero : ModelDataManager::shareManager().getAllHerosInfo()) {
        if (hero && hero->id == "103" && waitFor(hero->name, 3000)) {
            shown = hero;
            break;
        }
    }
    ASSERT_TRUE(shown) << "hero 103 in the list";
    ASSERT_TRUE(tapText(shown->name));
    ASSERT_NE(waitForScreen<HeroDetailVC>(), nullptr);
    ASSERT_TRUE(tapText(QStringLiteral("皮肤")));
    auto *gallery = waitForScreen<HeroSkinVC>();
    ASSERT_NE(gallery, nullptr);
    ASSERT_TRUE(waitFor(QStringLiteral("英雄皮肤")));
    const auto skins = ModelDataManager::shareManager().getSkinByHeroID("103");
    ASSERT_EQ(skins.size(), 3);
    ASSERT_TRUE(waitFor(skins.first()->skin_name)) << "the first skin's name";
    EXPECT_EQ(gallery->skinView()->numberOfPages(), 3);
    EXPECT_TRUE(waitUntil([&] { return gallery->allBlursDone(); }, 10000)) << "every card fetch reported";
}

} // namespace
