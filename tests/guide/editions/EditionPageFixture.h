#pragma once

// Other editions' guide pages opened the way the guide opens them: from a
// page whose template leads to theirs, on a navigation controller on the
// theme window of a 375-point host. A test either uses the bundle's pack or
// writes its own into the sandbox (templates "30" chapters, "31" dungeons,
// "32" equipment, each leading to the probe screen of template "40").

#include "../GuideNavigationProbes.h"
#include "../../core/ThemeFixture.h"

#include "guide/GuideScreens.h"
#include "guide/KXStrategyBaseVC.h"
#include "guide/KXStrategyDataManager.h"
#include "guide/model/KXTempleteItemData.h"

#include "core/KXThemeWindow.h"
#include "foundation/ClassRegistry.h"
#include "network/KXDataPackInstaller.h"
#include "network/KXUpdateDataManager.h"
#include "network/KXViewTempleteData.h"
#include "ui/controllers/NavigationBar.h"
#include "ui/controllers/NavigationController.h"
#include "ui/testing/EventLoop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <map>

// Over a theme fixture (ThemeFixture, or the shots' ThemeShotFixture).
template <class Theme>
class EditionPages : public Theme {
protected:
    void SetUp() override
    {
        Theme::SetUp();
        if (::testing::Test::HasFatalFailure())
            return;
        ui::HostWindow &host = this->host;
        host.setScreenSize(ui::Size(375, 667));
        themeWindow = KXThemeWindow::shareInstance();
        themeWindow->makeKeyAndVisible();
        ASSERT_TRUE(GuideScreens::registerAll());
        // Already registered by an earlier test is as good.
        fnd::ClassRegistry::registerClass<NavTemplateScreen, ui::ViewController>("NavTemplateScreen");
        KXUpdateDataManager::updateLocalData();
        KXStrategyDataManager::reset();
    }
    void TearDown() override
    {
        if (themeWindow && themeWindow->rootViewController())
            themeWindow->setRootViewController(nullptr);
        ui::View::deleteUnclaimedViews();
        KXStrategyDataManager::reset();
        Theme::TearDown();
        KXUpdateDataManager::updateLocalData();
    }

    static QString packFile(const QString &relative) { return KXDataPackInstaller::packFolder() + "/" + relative; }
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        file.write(bytes);
    }
    static QJsonObject pageTemplate(const QString &id, const QString &name, const QString &file,
                                    const QString &dataFlag = QStringLiteral("0"))
    {
        return {{"id", id},          {"nextTemplet", "40"}, {"localDataPath", file}, {"viewTempletName", name},
                {"dataFlag", dataFlag}, {"flag", "0"},        {"parentId", "1"}};
    }
    // The pack in use becomes the sandbox's: these templates (with the probe
    // "40") and these table files (names inside the pack's "guide" folder).
    static void writePack(QJsonArray templates, const std::map<QString, QByteArray> &files)
    {
        templates.append(QJsonObject{{"id", "40"}, {"viewTempletName", "NavTemplateScreen"}, {"parentId", "30"}});
        writeFile(packFile(KXDataPackInstaller::VersionFileName), "\"packdata_version\": 99,");
        writeFile(packFile("config/viewTempletConfig.json"),
                  QJsonDocument(QJsonObject{{"data", templates}}).toJson());
        for (const auto &[name, bytes] : files)
            writeFile(packFile(KXDataPackInstaller::TableFolderName + "/" + name), bytes);
        KXUpdateDataManager::updateLocalData();
        KXStrategyDataManager::reset();
    }

    // The page of `templateId`, opened from an entry with that id and name.
    template <class Screen>
    Screen *openPage(const QString &templateId, const QString &entryId, const QString &entryName)
    {
        if (themeWindow->rootViewController())
            themeWindow->setRootViewController(nullptr);
        auto *root = new KXStrategyBaseVC();
        root->setViewData(KXViewTempleteData::createWithDictionary(
            QVariantMap{{"flag", "0"}, {"nextTemplet", templateId}}));
        navigation = new ui::NavigationController(root);
        // As the application's bars: the page starts under the navigation bar.
        navigation->navigationBar()->setTranslucent(false);
        themeWindow->setRootViewController(navigation);
        const auto entry = KXTempleteItemData::createWithDictionary(QVariantMap{{"id", entryId}, {"name", entryName}});
        root->goToNextPage(entry, std::any());
        Screen *page = nullptr;
        EXPECT_TRUE(ui::test::runUntil([&] {
            page = dynamic_cast<Screen *>(navigation->topViewController());
            return page && page->isViewLoaded() && page->view()->window();
        }, 4000));
        // Animations complete at once here, so the pushed page is in place.
        if (page)
            page->view()->layoutIfNeeded();
        return page;
    }
    // The probe screen a tap opened, once it is on top.
    NavTemplateScreen *nextPage()
    {
        NavTemplateScreen *probe = nullptr;
        ui::test::runUntil([&] {
            probe = dynamic_cast<NavTemplateScreen *>(navigation->topViewController());
            return probe != nullptr;
        }, 4000);
        return probe;
    }

    KXThemeWindow *themeWindow = nullptr;
    ui::NavigationController *navigation = nullptr;
};

using EditionPageFixture = EditionPages<ThemeFixture>;
