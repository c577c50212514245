#pragma once

// The equipment screens as the application shows them: a fresh sandbox (so
// the table reader reads the bundle's data pack), a phone-sized host whose
// theme window holds a navigation controller, animations finishing at once,
// and the table reader started afresh for each test. A test may put its own
// equipment tables in the reader in place of the pack's.

#include "../account/AccountScreenChecks.h"
#include "../account/AppWindowHost.h"

#include "herodb/model/EquipmentInfoData.h"
#include "herodb/model/EquipmentTypeData.h"
#include "herodb/model/ModelDataManager.h"

#include "core/BZInteractiveNavigationController.h"
#include "core/KXAppEngine.h"
#include "core/KXThemeWindow.h"
#include "ui/Animation.h"
#include "ui/HostWindow.h"
#include "ui/View.h"
#include "ui/controllers/ViewController.h"
#include "ui/testing/EventLoop.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace equipmenttest {

inline std::shared_ptr<EquipmentInfoData> item(const QString &id, const QString &type, const QString &gold,
                                               const QString &name = QString(), const QString &base = QString(),
                                               const QString &skip = QString())
{
    auto record = std::make_shared<EquipmentInfoData>();
    record->id = id;
    record->equip_type = type;
    record->gold = gold;
    record->name = name.isEmpty() ? QStringLiteral("装备") + id : name;
    record->base_equip = base;
    record->skip_equip = skip;
    record->descs = QStringLiteral("描述") + id;
    return record;
}

// The reader's equipment tables replaced: types by name in id order 1..n.
inline void useTables(const QStringList &typeNames, const QList<std::shared_ptr<EquipmentInfoData>> &items)
{
    ModelDataManager &reader = ModelDataManager::shareManager();
    ModelDataManager::EquipmentTypeList types;
    for (qsizetype i = 0; i < typeNames.size(); ++i) {
        auto type = std::make_shared<EquipmentTypeData>();
        type->id = QString::number(i + 1);
        type->name = typeNames.at(i);
        types.append(type);
    }
    reader.setEquipmentType(types);
    ModelDataManager::EquipmentMap map;
    for (const auto &record : items)
        map.insert(record->id, record);
    reader.setAllEquipments(map);
}

class EquipmentScreenFixture : public accounttest::AppWindowHost {
protected:
    void SetUp() override
    {
        ModelDataManager::resetSharedManagerForTests();
        takeOverEngine();
        ui::Animation::setCompleteImmediately(true);
        KXAppEngine::loadColorConfigDic();
        takeOverDelegate();
    }
    void TearDown() override
    {
        closeHost();
        ui::Animation::setCompleteImmediately(false);
        restoreApplication();
        KXAppEngine::loadColorConfigDic();
        ModelDataManager::resetSharedManagerForTests();
    }

    // A phone of this size showing `bottom` at the root of a navigation
    // controller, in the theme asked for.
    void openWith(ui::ViewController *bottom, const ui::Size &size = ui::Size(375, 667), bool night = false)
    {
        closeHost();
        host = std::make_unique<ui::HostWindow>(size);
        theme->switchToTheme(night ? KXThemeTypeNight : KXThemeTypeDay);
        showRoot(KXThemeWindow::shareInstance());
        navigation = new BZInteractiveNavigationController(bottom);
        window->setRootViewController(navigation);
        host->show();
        settle();
    }
    void closeHost()
    {
        if (!host)
            return;
        theme->switchToTheme(KXThemeTypeDay);
        navigation = nullptr;
        dropHost();
    }
    void settle()
    {
        ui::test::runFor(20);
        if (window)
            window->layoutIfNeeded();
    }
    // The screen on top once the navigation has settled.
    ui::ViewController *top()
    {
        settle();
        return navigation && !navigation->viewControllers().empty() ? navigation->viewControllers().back()
                                                                   : nullptr;
    }
    std::vector<ui::ViewController *> stack() const
    {
        return navigation ? navigation->viewControllers() : std::vector<ui::ViewController *>();
    }

    // The first colour of a key as the bundle's day or night table writes it.
    static QColor tableColor(bool night, const QString &key) { return AccountScreenChecks::tableColor(night, key); }

    BZInteractiveNavigationController *navigation = nullptr;
};

} // namespace equipmenttest
