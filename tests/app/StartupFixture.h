#pragma once

// The application's start-up in the test process: a fresh sandbox, the
// development server behind every address, a host window of the phone's
// size, the application object's delegate the AppDelegate, and as managers
// only the theme manager and the push manager on a push service of the
// test's own. Animations finish at once; addresses opened outside are noted.

#include "app/NetworkIdle.h"
#include "app/lib/AppDelegate.h"
#include "core/KXClock.h"

#include "core/BZInteractiveNavigationController.h"
#include "core/KXThemeManager.h"
#include "core/KXThemeWindow.h"
#include "core/YJTabBarViewController.h"
#include "push/KXGeTuiManager.h"
#include "push/KXGeTuiPushClient.h"
#include "push/PushService.h"

#include "core/KXSandbox.h"
#include "foundation/PropertyList.h"
#include "foundation/UserDefaults.h"
#include "support/DevServer.h"
#include "support/TempSandbox.h"
#include "ui/Animation.h"
#include "ui/HostWindow.h"
#include "ui/controllers/Application.h"
#include "ui/overlays/Toast.h"
#include "ui/overlays/UrlOpener.h"
#include "ui/testing/EventLoop.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class StartupFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server().isRunning());
        server().reset();
        // What the application's launch registers first (screens by name, the
        // managers), so a test here sees the same process whichever ran before.
        AppDelegate::initialize();
        m_saved = engine().managerArray();
        for (const auto &manager : m_saved)
            KXAppEngine::unregisterManager(manager);
        theme = std::make_shared<KXThemeManager>();
        push = KXGeTuiPushClient::makeManager(&service);
        KXAppEngine::registerManager(theme);
        KXAppEngine::registerManager(push);
        m_previousDelegate = application()->delegate();
        application()->setDelegate(&delegate);
        ui::Animation::setCompleteImmediately(true);
        m_previousOpener = ui::UrlOpener::setHandler([this](const QUrl &url) {
            opened << url;
            return true;
        });
        KXAppEngine::loadUCMConfigDic();
        KXAppEngine::loadColorConfigDic();
    }
    void TearDown() override
    {
        // Replies still on their way land before the sandbox goes, not in the
        // next test's (a device id answered late would be stored there, and
        // that test's launch would never ask for one).
        ui::test::runUntil([] { return testsupport::networkIdle(); }, 15000);
        ui::test::runFor(100);
        ui::Toast::dismiss();
        ui::Toast::resetDefaults();
        ui::UrlOpener::setHandler(m_previousOpener);
        // A clock a failed test left set would read its freed locals.
        KXClock::setNowProvider({});
        ui::Animation::setCompleteImmediately(false);
        application()->setDelegate(m_previousDelegate);
        for (const auto &m : std::vector<KXAppEngine::Manager>(engine().managerArray()))
            KXAppEngine::unregisterManager(m);
        for (const auto &m : m_saved)
            KXAppEngine::registerManager(m);
        KXAppEngine::loadUCMConfigDic();
        KXAppEngine::loadColorConfigDic();
    }

    static KXAppEngine &engine() { return KXAppEngine::shareEngine(); }
    static ui::Application *application() { return ui::Application::sharedApplication(); }
    static testsupport::DevServer &server() { return testsupport::DevServer::shared(); }

    // How often the server was asked for the action since the last reset.
    static int requestsOf(const QString &action) { return int(server().requestsFor(action).size()); }

    // The remote configuration as a downloaded copy with these switches.
    static void setRemoteSwitches(const QVariantMap &values)
    {
        QVariantMap config = KXAppEngine::ucmConfigDic();
        for (auto it = values.begin(); it != values.end(); ++it)
            config.insert(it.key(), it.value());
        ASSERT_TRUE(fnd::PropertyList::writeFile(KXSandbox::cachePath() + "/ucm.plist", config,
                                                 fnd::PropertyList::Format::Xml));
        KXAppEngine::loadUCMConfigDic();
    }

    // The main screen as the engine keeps it.
    static BZInteractiveNavigationController *navigation()
    {
        return dynamic_cast<BZInteractiveNavigationController *>(engine().navigationController());
    }
    static YJTabBarViewController *tabBar()
    {
        return dynamic_cast<YJTabBarViewController *>(engine().tabBarController());
    }
    ui::ViewController *windowRoot() const
    {
        return delegate.window() ? delegate.window()->rootViewController() : nullptr;
    }

    testsupport::TempSandbox sandbox;
    ui::HostWindow host;
    push::PushService service;
    std::shared_ptr<KXThemeManager> theme;
    std::shared_ptr<KXGeTuiManager> push;
    AppDelegate delegate;
    QList<QUrl> opened;

private:
    std::vector<KXAppEngine::Manager> m_saved;
    ui::ApplicationEventTarget *m_previousDelegate = nullptr;
    ui::UrlOpener::Handler m_previousOpener;
};
