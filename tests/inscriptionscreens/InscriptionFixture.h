#pragma once

// The inscription screens' tests: a pack of their own inscriptions in the
// sandbox's update folder, the theme window as the application delegate's
// window (where the picker, the pop-up and the alerts go), a navigation
// controller at its root, and the plan file of the sandbox.

#include "../heroequipment/HeroEquipmentFixture.h"
#include "../widgets/ThemeShotFixture.h"

#include "herodb/model/ModelDataManager.h"
#include "inscription/model/HeroInscriptionInfoData.h"

#include "core/KXAppDelegateWindow.h"
#include "core/KXCommons.h"
#include "core/KXThemeWindow.h"
#include "ui/controllers/Application.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/ViewController.h"
#include "ui/overlays/Toast.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/ViewFinder.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QVariantList>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace inscriptiontest {

// Blue: 101 and 103 (level 5), 102 (level 4); green: 201 (level 5); red: 301
// (level 3); nothing of levels 1 and 2.
inline QJsonArray packRows()
{
    return QJsonArray{
        QJsonObject{{"id", "101"}, {"ins_name", "鹰眼"}, {"ins_type", "1"}, {"degree", "5"},
                    {"phisical_attack", "10"}, {"risk_phisical_attack", "5"}},
        QJsonObject{{"id", "103"}, {"ins_name", "红月"}, {"ins_type", "1"}, {"degree", "5"},
                    {"phisical_attack", "0.6%"}, {"critical_strike_rate", "x1"}},
        QJsonObject{{"id", "102"}, {"ins_name", "宿命"}, {"ins_type", "1"}, {"degree", "4"},
                    {"magic_attack", "0.6%"}},
        QJsonObject{{"id", "201"}, {"ins_name", "狩猎"}, {"ins_type", "2"}, {"degree", "5"},
                    {"attack_speed", "1%"}, {"move_speed", "0"}},
        QJsonObject{{"id", "301"}, {"ins_name", "调和"}, {"ins_type", "3"}, {"degree", "3"},
                    {"max_life", "33.7"}, {"risk_max_life", "100"}},
    };
}

inline void installPack()
{
    const QString folder = KXDataPackInstaller::packFolder() + "/" + KXDataPackInstaller::TableFolderName;
    heroequipment::writeFile(folder + "/tblinscription/total/total.json", heroequipment::table(packRows()));
    heroequipment::writeFile(KXDataPackInstaller::packFolder() + "/" + KXDataPackInstaller::VersionFileName,
                             "\"packdata_version\": 99,");
    KXUpdateDataManager::updateLocalData();
    ModelDataManager::resetSharedManagerForTests();
}

// Back to the bundle's pack (its heroes, types and skins) in place of the
// screens' own inscriptions.
inline void useBundlePack()
{
    QDir(KXDataPackInstaller::packFolder()).removeRecursively();
    KXUpdateDataManager::updateLocalData();
    ModelDataManager::resetSharedManagerForTests();
}

inline std::shared_ptr<HeroInscriptionInfoData> record(const QString &id)
{
    return ModelDataManager::shareManager().getInscriptionWithid(id);
}

// A plan as the simulator stores it.
inline QVariantMap plan(const QString &title, const QString &identifier, const QVariantMap &slotIds = {},
                        const QString &first = {})
{
    return {{"title", title}, {"identifier", identifier}, {"data", slotIds}, {"first", first}};
}

inline QString titles(const QVariantList &plans)
{
    QStringList out;
    for (const QVariant &p : plans)
        out << p.toMap().value("title").toString() + "#" + p.toMap().value("identifier").toString();
    return out.join(',');
}

// The theme window is the delegate's window; a navigation controller with a
// plain root screen is its root.
class WindowDelegate : public ui::ApplicationEventTarget, public KXAppDelegateWindow {
public:
    ui::Window *window() const override { return m_window; }
    void setWindow(ui::Window *window) override { m_window = window; }

private:
    ui::Window *m_window = nullptr;
};

template <class Base>
class Screens : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        ui::Toast::dismiss();
        window = KXThemeWindow::shareInstance();
        window->makeKeyAndVisible();
        m_previous = ui::Application::sharedApplication()->delegate();
        m_delegate.setWindow(window);
        ui::Application::sharedApplication()->setDelegate(&m_delegate);
        navigation = new ui::NavigationController(new ui::ViewController());
        window->setRootViewController(navigation);
        ASSERT_NO_FATAL_FAILURE(installPack());
    }
    void TearDown() override
    {
        ui::Toast::dismiss();
        window->setRootViewController(nullptr);
        for (ui::View *child : std::vector<ui::View *>(window->subviews()))
            if (child != window->nightCoverView())
                child->removeFromSuperview();
        ui::Application::sharedApplication()->setDelegate(m_previous);
        ui::View::deleteUnclaimedViews();
        ModelDataManager::resetSharedManagerForTests();
        Base::TearDown();
    }

    // Pushed without animation and laid out as shown.
    template <class Screen>
    Screen *push(Screen *screen)
    {
        navigation->pushViewController(screen, false);
        window->layoutIfNeeded();
        ui::test::runFor(10);
        return screen;
    }
    template <class T>
    T *onWindow() const
    {
        return ui::test::findViewOfType<T>(window);
    }
    ui::View *shownText(const QString &text) const { return ui::test::findViewWithText(window, text); }
    static ModelDataManager &store() { return ModelDataManager::shareManager(); }

    KXThemeWindow *window = nullptr;
    ui::NavigationController *navigation = nullptr;

private:
    WindowDelegate m_delegate;
    ui::ApplicationEventTarget *m_previous = nullptr;
};

} // namespace inscriptiontest
