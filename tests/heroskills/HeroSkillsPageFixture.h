#pragma once

// The skills page of a fixture hero on a 375 x 667 view of a window, its
// skills and icons from the development server, analytics started in the
// test's sandbox.

#include "herodb/HeroDetailSkillVC.h"

#include "HeroSkillsRecords.h"

#include "analytics/AnalyticsClient.h"
#include "image/ImageLoader.h"
#include "support/DevServer.h"
#include "ui/View.h"

#include <memory>

class HeroSkillsPageHolder {
protected:
    void startPage()
    {
        ModelDataManager::resetSharedManagerForTests();
        loader = std::make_shared<img::ImageLoader>(img::ImageLoader::defaultDiskCachePath());
        img::ImageLoader::setShared(loader);
        analytics::AnalyticsClient::shared().startWithAppKey(QStringLiteral("heroSkillsTestKey"), 0,
                                                             QStringLiteral("develop"));
        testsupport::DevServer::shared().reset();
    }
    void endPage()
    {
        page.reset();
        img::ImageLoader::setShared(nullptr);
        loader.reset();
        analytics::AnalyticsClient::shared().reset();
        ModelDataManager::resetSharedManagerForTests();
    }
    // The page for a hero with `skillCount` skills, shown in `parent`.
    HeroDetailSkillVC *showPage(ui::View *parent, const QString &heroId, int skillCount)
    {
        heroskills::putSkills(heroId, heroskills::skills(skillCount));
        page = std::make_unique<HeroDetailSkillVC>();
        page->setData(heroskills::hero(heroId));
        page->view()->setFrame(ui::Rect(0, 0, 375, 667));
        parent->addSubview(page->view());
        parent->layoutIfNeeded();
        page->view()->layoutIfNeeded();
        return page.get();
    }

    std::shared_ptr<img::ImageLoader> loader;
    std::unique_ptr<HeroDetailSkillVC> page;
};
