#pragma once

#include "../account/ScreenFixtureHost.h"

#include "herodb/model/HeroInfoData.h"
#include "herodb/model/ModelDataManager.h"

#include "core/KXAppEngine.h"
#include "core/KXThemeManager.h"
#include "core/KXThemeWindow.h"
#include "network/KXRequestObject.h"

#include "analytics/AnalyticsClient.h"
#include "support/DevServer.h"
#include "ui/HostWindow.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/ViewController.h"
#include "ui/overlays/Toast.h"
#include "ui/testing/EventLoop.h"
#include "news/NewsScreens.h"

#include <QFile>
#include <QString>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <memory>

namespace herotipstest {

constexpr int kHeroTipsWaitMs = 10000;

// The pages' surroundings: a fresh sandbox and pack reader, the theme window
// of a phone-sized host as the delegate's window with a navigation
// controller at its root, analytics recording into the sandbox, and the
// development server reset.
class HeroTipsFixture : public accounttest::ScreenFixtureHost {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(takeOverForScreens());
        // A strategy row opens the news library's page, made by its name.
        ASSERT_TRUE(NewsScreens::registerAll());
        takeOverDelegate();
        ModelDataManager::resetSharedManagerForTests();
        analytics::AnalyticsClient::shared().reset();
        analytics::AnalyticsClient::shared().startWithAppKey(QStringLiteral("heroTipsTestKey"), 0,
                                                             QStringLiteral("develop"));
        ASSERT_NO_FATAL_FAILURE(openNavigatedHost(ui::HostWindow::defaultSize(), navigation));
    }
    void TearDown() override
    {
        KXRequestObject::cancelall();
        ui::test::runFor(20);
        window->setRootViewController(nullptr);
        ui::test::runFor(0);
        ui::Toast::dismiss();
        theme->switchToTheme(KXThemeTypeDay);
        dropHost();
        analytics::AnalyticsClient::shared().reset();
        ModelDataManager::resetSharedManagerForTests();
        restoreAfterScreens();
        server().reset();
    }

    static testsupport::DevServer &server() { return testsupport::DevServer::shared(); }

    // Pushes the screen unanimated and lets it appear.
    void push(ui::ViewController *screen)
    {
        navigation->pushViewController(screen, false);
        EXPECT_TRUE(ui::test::runUntil(
            [screen] { return screen->appearance() == ui::ViewController::Appearance::Appeared; }));
    }

    // How often the event is in the sandbox's analytics file.
    static int eventCount(const QString &event)
    {
        QFile events(analytics::AnalyticsClient::eventFilePath());
        if (!events.open(QIODevice::ReadOnly))
            return 0;
        return int(events.readAll().count(QStringLiteral("\"event\":\"%1\"").arg(event).toUtf8()));
    }

    // A hero of the pack (all its fields) with the given fields changed.
    static std::shared_ptr<HeroInfoData> hero(const QString &id, const QVariantMap &changes = {})
    {
        QVariantMap values;
        for (const auto &known : ModelDataManager::shareManager().getAllHerosInfo())
            if (known->id == id)
                values = known->jsonDictionary();
        for (auto it = changes.begin(); it != changes.end(); ++it)
            values.insert(it.key(), it.value());
        return HeroInfoData::createWithDictionary(values);
    }

    ui::NavigationController *navigation = nullptr;
};

} // namespace herotipstest
