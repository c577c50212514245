#pragma once

// The guide tab over a small pack of its own: a downloaded pack in the test's
// sandbox whose first template names the entry file, and one template per
// way an entry opens a screen, so entries the bundle's pack gains later change
// nothing here. The screen sits at the root of a navigation controller on the
// theme window of a phone-sized host, against the development server; the
// remote configuration, the analytics file and the user defaults are the
// sandbox's own.

#include "../../core/ThemeFixture.h"
#include "../GuideNavigationProbes.h"

#include "guide/GuideScreens.h"
#include "guide/KXStrategyDataManager.h"
#include "guide/MoreCell.h"
#include "guide/VZStrategyRootVC.h"

#include "analytics/AnalyticsClient.h"
#include "core/KXAppEngine.h"
#include "core/KXThemeWindow.h"
#include "core/kxconfig.h"
#include "foundation/ClassRegistry.h"
#include "foundation/PropertyList.h"
#include "foundation/Sandbox.h"
#include "foundation/UserDefaults.h"
#include "network/KXDataPackInstaller.h"
#include "network/KXUpdateDataManager.h"
#include "support/DevServer.h"
#include "ui/controllers/NavigationBar.h"
#include "ui/controllers/NavigationController.h"
#include "ui/scroll/ScrollView.h"
#include "ui/testing/EventLoop.h"
#include "ui/text/Label.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace guideroot {

// The templates the entries open: the grid's own (first, parentId "0") and
// one per screen kind of the tests.
inline const QByteArray kRootTemplates = R"({"data": [
    {"id": "1", "viewTempletName": "AGridViewOne", "localDataPath": "guide/strategy/entries.json",
     "parentId": "0", "flag": "0"},
    {"id": "30", "viewTempletName": "NavTemplateScreen", "parentId": "1"},
    {"id": "31", "viewTempletName": "RootFactoryScreen", "parentId": "1"},
    {"id": "32", "viewTempletName": "NavPlainScreen", "parentId": "1"}]})";

inline QJsonObject entry(const QString &id, const QString &name, const QString &flag, const QJsonObject &more = {})
{
    QJsonObject e{{"id", id}, {"name", name}, {"icon", "guide_hero"}, {"flag", flag}};
    for (auto it = more.begin(); it != more.end(); ++it)
        e.insert(it.key(), it.value());
    return e;
}

// Seven entries: two templates, three native screens, two web pages.
inline QJsonArray sevenEntries()
{
    return {entry("1", "英雄", "1", {{"nextTemplet", "30"}, {"paramId", "subject_guide"}, {"paramTitle", "英雄们"}}),
            entry("2", "", "1", {{"nextTemplet", "30"}, {"paramId", "82"}, {"paramTitle", "进阶"}}),
            entry("3", "设置", "2", {{"nativeView", "RootOwnControllerScreen"}}),
            entry("4", "平常", "2", {{"nativeView", "NavPlainScreen"}}),
            entry("5", "专辑", "1", {{"nextTemplet", "31"}, {"paramId", "1"}}),
            entry("6", "官网", "3", {{"webUrl", "http://127.0.0.1/guide/home.html"}}),
            entry("7", "商店", "0", {{"webUrl", "http://127.0.0.1/guide/shop.html"}})};
}

// What the class factory of template "31" makes.
class RootFactoryMade : public ui::ViewController {
    Q_OBJECT

public:
    QString id, madeTitle;
    KXViewTempleteProtocol::Template tempData;
};

// The news page a banner item opens.
class RootNewsScreen : public ui::ViewController {
    Q_OBJECT
};

} // namespace guideroot

// A screen whose class makes its own instance (as the settings screen does);
// named as its class, as the registry knows the application's screens.
class RootOwnControllerScreen : public ui::ViewController {
    Q_OBJECT

public:
    bool madeByController = false;
};

class GuideRootFixture : public ThemeFixture {
protected:
    static void SetUpTestSuite()
    {
        using namespace guideroot;
        GuideScreens::registerAll();
        fnd::ClassRegistry::registerClass<NavTemplateScreen, ui::ViewController>("NavTemplateScreen");
        fnd::ClassRegistry::registerClass<NavPlainScreen, ui::ViewController>("NavPlainScreen");
        fnd::ClassRegistry::registerClass<NavWebScreen, ui::ViewController>("WebVC");
        fnd::ClassRegistry::registerClass<NavTakingScreen, ui::ViewController>("VZFeedDetailVC");
        fnd::ClassRegistry::registerClass<RootNewsScreen, ui::ViewController>("FeedInfomationVC");
        fnd::ClassRegistry::registerClass<RootOwnControllerScreen, ui::ViewController>("RootOwnControllerScreen");
        KXViewTempleteProtocol::registerController("RootOwnControllerScreen", [] {
            auto own = std::make_unique<RootOwnControllerScreen>();
            own->madeByController = true;
            return std::unique_ptr<ui::ViewController>(std::move(own));
        });
        // A maker that answers another class is not the class's own.
        KXViewTempleteProtocol::registerController(
            "NavPlainScreen", [] { return std::unique_ptr<ui::ViewController>(std::make_unique<RootNewsScreen>()); });
        KXViewTempleteProtocol::registerViewControllerWithID(
            "RootFactoryScreen", [](const QString &id, const QString &title, const KXViewTempleteProtocol::Template &t) {
                auto made = std::make_unique<RootFactoryMade>();
                made->id = id;
                made->madeTitle = title;
                made->tempData = t;
                return std::unique_ptr<ui::ViewController>(std::move(made));
            });
    }

    void SetUp() override
    {
        ThemeFixture::SetUp();
        ASSERT_TRUE(server().isRunning());
        server().reset();
        host.setScreenSize(ui::Size(375, 667));
        window = KXThemeWindow::shareInstance();
        window->makeKeyAndVisible();
        analytics::AnalyticsClient::shared().startWithAppKey("guide-root-test", 0, "test");
        writePack(guideroot::sevenEntries());
        setSwitches({});
    }

    void TearDown() override
    {
        closeRoot();
        analytics::AnalyticsClient::shared().reset();
        QFile::remove(fnd::Sandbox::caches() + "/ucm.plist");
        KXAppEngine::loadUCMConfigDic();
        KXStrategyDataManager::reset();
        KXUpdateDataManager::updateLocalData();
        ThemeFixture::TearDown();
    }

    static testsupport::DevServer &server() { return testsupport::DevServer::shared(); }

    static QString packFile(const QString &relative) { return KXDataPackInstaller::packFolder() + "/" + relative; }

    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        file.write(bytes);
    }

    // The pack in use becomes the sandbox's, with these entries.
    static void writePack(const QJsonArray &entries, const QByteArray &templates = guideroot::kRootTemplates)
    {
        writeFile(packFile(KXDataPackInstaller::VersionFileName), "\"packdata_version\": 99,");
        writeFile(packFile("config/viewTempletConfig.json"), templates);
        writeEntries(entries);
        KXUpdateDataManager::updateLocalData();
        KXStrategyDataManager::reset();
    }
    static void writeEntries(const QJsonArray &entries, const QString &file = QStringLiteral("strategy/entries.json"))
    {
        writeFile(packFile(KXDataPackInstaller::TableFolderName + "/" + file),
                  QJsonDocument(QJsonObject{{"code", "200"}, {"data", entries}}).toJson());
    }

    // The remote switches, as the server would send them.
    static void setSwitches(const QVariantMap &switches)
    {
        QDir().mkpath(fnd::Sandbox::caches());
        ASSERT_TRUE(fnd::PropertyList::writeFile(fnd::Sandbox::caches() + "/ucm.plist", switches,
                                                 fnd::PropertyList::Format::Xml));
        KXAppEngine::loadUCMConfigDic();
    }

    // A new root screen, shown; its grid built and its first banner answer in.
    VZStrategyRootVC *openRoot()
    {
        closeRoot();
        root = new VZStrategyRootVC();
        navigation = new NavRecordingNavigation(root);
        navigation->navigationBar()->setTranslucent(false);
        window->setRootViewController(navigation);
        KXAppEngine::shareEngine().setNavigationController(navigation);
        EXPECT_TRUE(ui::test::runUntil([&] { return root->isViewLoaded() && root->view()->window(); }, 10000));
        EXPECT_TRUE(ui::test::runUntil([&] { return server().requestsFor("ad.list").size() >= 1; }, 10000));
        ui::test::runFor(100);
        return root;
    }
    void closeRoot()
    {
        KXAppEngine::shareEngine().setNavigationController(nullptr);
        if (window && window->rootViewController())
            window->setRootViewController(nullptr);
        root = nullptr;
        navigation = nullptr;
        ui::View::deleteUnclaimedViews();
    }

    // The cells' captions, in grid order.
    QStringList captions() const
    {
        QStringList names;
        for (MoreCell *cell : root->allCells())
            names << cell->cellTitle();
        return names;
    }
    MoreCell *cellNamed(const QString &name) const
    {
        for (MoreCell *cell : root->allCells())
            if (cell->cellTitle() == name)
                return cell;
        return nullptr;
    }
    MoreCell *cellWithId(const QString &id) const
    {
        for (MoreCell *cell : root->allCells())
            if (cell->customObject() && cell->customObject()->id == id)
                return cell;
        return nullptr;
    }

    // The grid's line views (colour key L1), horizontal ones first.
    std::vector<ui::View *> lines(bool horizontal) const
    {
        std::vector<ui::View *> found;
        for (ui::View *child : root->moreView()->subviews()) {
            if (kxconfig::configBackground(child) != QLatin1String("L1"))
                continue;
            if ((child->frame().height() == 1 && child->frame().width() > 1) == horizontal)
                found.push_back(child);
        }
        return found;
    }

    // The analytics events so far, each "event|label".
    static QStringList events()
    {
        analytics::AnalyticsClient::shared().flush();
        QFile file(analytics::AnalyticsClient::eventFilePath());
        QStringList seen;
        if (!file.open(QIODevice::ReadOnly))
            return seen;
        for (const QByteArray &line : file.readAll().split('\n')) {
            const QJsonObject record = QJsonDocument::fromJson(line).object();
            if (record.value("type") == "event")
                seen << record.value("event").toString() + "|" + record.value("label").toString();
        }
        return seen;
    }

    KXThemeWindow *window = nullptr;
    VZStrategyRootVC *root = nullptr;
    NavRecordingNavigation *navigation = nullptr;
};
