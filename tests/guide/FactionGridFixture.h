#pragma once

// The faction grid of the bundle's pack (template "5", five factions in
// strategy/factions.json) opened the way the guide opens it: from a guide
// page whose template leads to it, on a navigation controller on the theme
// window of a phone-sized host.

#include "guide/GuideScreens.h"
#include "guide/KXStrategyBaseVC.h"
#include "guide/KXStrategyDataManager.h"
#include "guide/KXStrategyTable1.h"
#include "guide/model/PLMFactionListData.h"

#include "core/KXThemeWindow.h"
#include "network/KXUpdateDataManager.h"
#include "network/KXViewTempleteData.h"
#include "ui/HostWindow.h"
#include "ui/controllers/NavigationController.h"
#include "ui/testing/EventLoop.h"

#include <QVariantMap>

#include <gtest/gtest.h>

#include <vector>

class FactionGridHolder {
protected:
    void startGrid(KXThemeWindow *themeWindow)
    {
        gridWindow = themeWindow;
        ASSERT_TRUE(GuideScreens::registerAll());
        KXUpdateDataManager::updateLocalData();
        KXStrategyDataManager::reset();
    }
    void endGrid()
    {
        if (gridWindow && gridWindow->rootViewController())
            gridWindow->setRootViewController(nullptr);
        KXStrategyDataManager::reset();
    }

    // The grid, opened from a page whose template leads to template `gridTemplate`.
    KXStrategyTable1 *openGrid(const QString &gridTemplate = QStringLiteral("5"))
    {
        auto *root = new KXStrategyBaseVC();
        root->setViewData(KXViewTempleteData::createWithDictionary(
            QVariantMap{{"flag", "0"}, {"nextTemplet", gridTemplate}}));
        navigation = new ui::NavigationController(root);
        gridWindow->setRootViewController(navigation);
        const auto entry = PLMFactionListData::createWithDictionary(QVariantMap{{"id", "7"}, {"name", "阵营"}});
        root->goToNextPage(entry, std::any());
        KXStrategyTable1 *grid = nullptr;
        EXPECT_TRUE(ui::test::runUntil([&] {
            grid = dynamic_cast<KXStrategyTable1 *>(navigation->topViewController());
            return grid && grid->isViewLoaded() && grid->view()->window();
        }, 4000));
        if (grid) {
            ui::test::runFor(400); // the push's animation
            grid->view()->layoutIfNeeded();
        }
        return grid;
    }

    KXThemeWindow *gridWindow = nullptr;
    ui::NavigationController *navigation = nullptr;
};
