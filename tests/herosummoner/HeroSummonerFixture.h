#pragma once

// The recommended points, the summoner row and the summoner-skill screen on
// the theme window of a phone-sized host: the bundle's data pack by default
// (twelve heroes, eight summoner skills), a fresh table reader per test, and
// the screens registered by name. A test that needs rows the pack lacks puts
// them in the reader's caches, as the reader would have filled them.

#include "../core/ThemeFixture.h"

#include "herodb/model/HeroInfoData.h"
#include "herodb/HeroScreens.h"
#include "herodb/model/HeroSummonerInfoData.h"
#include "herodb/model/ModelDataManager.h"
#include "herodb/model/SkillInfoData.h"

#include "core/KXThemeWindow.h"
#include "layout/Constraints.h"
#include "ui/View.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/ViewController.h"
#include "ui/controls/Button.h"
#include "ui/testing/EventLoop.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class HeroSummonerFixture : public ThemeFixture {
protected:
    void SetUp() override
    {
        ThemeFixture::SetUp();
        ModelDataManager::resetSharedManagerForTests();
        ASSERT_TRUE(HeroScreens::registerAll());
        window = KXThemeWindow::shareInstance();
        window->makeKeyAndVisible();
        manager->switchToTheme(KXThemeTypeDay);
    }
    void TearDown() override
    {
        if (window->rootViewController())
            window->setRootViewController(nullptr);
        for (ui::View *child : std::vector<ui::View *>(window->subviews()))
            if (child != window->nightCoverView())
                child->removeFromSuperview();
        manager->switchToTheme(KXThemeTypeDay);
        ui::View::deleteUnclaimedViews();
        ModelDataManager::resetSharedManagerForTests();
        ThemeFixture::TearDown();
    }

    // A phone of that width (the designs' 667 high, 480 for the small one).
    void useScreenWidth(double width) { host.setScreenSize(ui::Size(width, width == 320 ? 480 : 667)); }

    // A screen-wide page on the window with the view across its top.
    ui::View *placeOnPage(ui::View *view)
    {
        const double width = host.screenSize().width;
        auto *page = new ui::View(ui::Rect(0, 0, width, host.screenSize().height));
        window->addSubview(page);
        page->addSubview(view);
        ui::constraints::make(view, [&](ui::ConstraintMaker &make) { make.top().leading().trailing().equalTo(page); });
        window->layoutIfNeeded();
        return page;
    }

    // A navigation controller on the window whose root screen shows `content`
    // below the bar's area (a screen may start under a translucent bar).
    ui::NavigationController *navigationShowing(ui::View *content)
    {
        auto *root = new ui::ViewController();
        auto *navigation = new ui::NavigationController(root);
        window->setRootViewController(navigation);
        root->view()->addSubview(content);
        const double height = content->frame().height();
        ui::constraints::make(content, [&](ui::ConstraintMaker &make) {
            make.top().equalTo(root->view()).offset(100);
            make.leading().trailing().equalTo(root->view());
            make.height().equalTo(height);
        });
        window->layoutIfNeeded();
        return navigation;
    }

    // A hero with the pack's id (so its skill file) and lists of our own.
    static std::shared_ptr<HeroInfoData> hero(const QString &id, const QString &points, const QString &text = {})
    {
        auto record = std::make_shared<HeroInfoData>();
        record->id = id;
        record->recommend_point = points;
        record->recommend_point_des = text;
        return record;
    }
    static std::shared_ptr<SkillInfoData> skill(const QString &id, const QString &icon)
    {
        auto record = std::make_shared<SkillInfoData>();
        record->id = id;
        record->icon_ossdata = icon;
        return record;
    }
    static std::shared_ptr<HeroSummonerInfoData> summoner(const QString &id, const QString &name,
                                                           const QString &icon = {})
    {
        auto record = std::make_shared<HeroSummonerInfoData>();
        record->id = id;
        record->skill_name = name;
        record->small_image_url_ossdata = icon;
        record->descs = name + QStringLiteral("的说明");
        record->unlock_degree = QStringLiteral("3");
        return record;
    }
    // The summoner table as the reader would hold it after reading these rows.
    static void useSummoners(const ModelDataManager::SummonerList &rows)
    {
        ModelDataManager &reader = ModelDataManager::shareManager();
        reader.setAllSummoners(rows);
        ModelDataManager::SummonerMap index;
        for (const auto &row : rows)
            index.insert(row->id, row);
        reader.setSummonerDic(index);
    }

    // Pushed without animation on a navigation controller of the window,
    // its view loaded and laid out; null when it did not show.
    template <class Screen>
    Screen *pushed(Screen *screen)
    {
        ui::NavigationController *navigation = navigationShowing(new ui::View(ui::Rect(0, 0, 10, 10)));
        navigation->pushViewController(screen, false);
        if (!ui::test::runUntil([&] { return navigation->topViewController() == screen; }))
            return nullptr;
        screen->view();
        window->layoutIfNeeded();
        return screen;
    }

    KXThemeWindow *window = nullptr;
};
