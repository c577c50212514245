#pragma once

#include "../commentlist/CommentListFixture.h"

#include "herodb/HeroDetailVC.h"
#include "herodb/model/HeroInfoData.h"
#include "herodb/model/ModelDataManager.h"

#include "analytics/AnalyticsClient.h"
#include "foundation/UserDefaults.h"
#include "ui/controllers/PageViewController.h"
#include "ui/testing/EventLoop.h"
#include "inscription/InscriptionScreens.h"

#include <QString>

#include <memory>

// The phone of the comment screens' tests with the bundle's data pack read
// afresh, no favourite ever added on the device and analytics recording.
class HeroDetailFixture : public CommentListFixture {
protected:
    void SetUp() override
    {
        CommentListFixture::SetUp();
        // The skins screen is the inscription library's, made by its name.
        ASSERT_TRUE(InscriptionScreens::registerAll());
        ModelDataManager::resetSharedManagerForTests();
        fnd::UserDefaults::standard().removeObjectForKey(HeroDetailVC::FirstFavouriteKey);
        analytics::AnalyticsClient::shared().startWithAppKey("herodetail-test", 0, "test");
    }
    void TearDown() override
    {
        fnd::UserDefaults::standard().removeObjectForKey(HeroDetailVC::FirstFavouriteKey);
        CommentListFixture::TearDown();
        ModelDataManager::resetSharedManagerForTests();
    }

    // A copy of the pack's hero, free to change.
    static std::shared_ptr<HeroInfoData> packHero(const QString &id)
    {
        for (const auto &hero : ModelDataManager::shareManager().getAllHerosInfo()) {
            if (hero && hero->id == id)
                return std::make_shared<HeroInfoData>(*hero);
        }
        ADD_FAILURE() << "no hero " << id.toStdString();
        return std::make_shared<HeroInfoData>();
    }

    // Pushed as the grid pushes it, shown and laid out.
    HeroDetailVC *openDetail(std::shared_ptr<HeroInfoData> hero)
    {
        auto *screen = new HeroDetailVC();
        screen->setData(std::move(hero));
        navigation->pushViewController(screen, false);
        EXPECT_TRUE(ui::test::runUntil([screen] { return screen->appearance() == ui::ViewController::Appearance::Appeared; }));
        window->layoutIfNeeded();
        return screen;
    }

    static ui::ViewController *shownPage(HeroDetailVC *screen)
    {
        const auto pages = screen->pageVC()->viewControllers();
        return pages.empty() ? nullptr : pages.front();
    }
};
