#pragma once

#include "AccountScreenChecks.h"
#include "AppWindowHost.h"
#include "account/KXLoginVC.h"
#include "account/KXShareManager.h"
#include "account/KXUser.h"

#include "core/BZInteractiveNavigationController.h"
#include "core/KXAppEngine.h"
#include "core/KXThemeManager.h"
#include "core/KXThemeWindow.h"
#include "core/QStringPrinter.h"
#include "core/kxcolor.h"
#include "im/KXIMManager.h"
#include "network/KXRequestObject.h"
#include "push/KXGeTuiManager.h"
#include "push/KXGeTuiPushClient.h"

#include "account/KXAccountRequests.h"
#include "analytics/AnalyticsClient.h"
#include "foundation/Bundle.h"
#include "foundation/PropertyList.h"
#include "foundation/Sandbox.h"
#include "push/PushService.h"
#include "share/ShareService.h"
#include "support/DevServer.h"
#include "support/TempSandbox.h"
#include "ui/Animation.h"
#include "ui/HostWindow.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/ViewController.h"
#include "ui/keyboard/Keyboard.h"
#include "ui/overlays/AlertView.h"
#include "ui/overlays/Toast.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/Rendering.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace logintest {

// The login dialog as the application shows it: a fresh sandbox, the theme
// window of a phone-sized host as the delegate's window, the development
// server reset, the network reachable, analytics recording, the sharing
// service registered from the bundle (every platform answering from a
// script) through the engine's share manager, and the engine's push manager
// on a push service of its own and its chat manager. The dialog is presented over a plain root screen.
class LoginScreenFixture : public accounttest::AppWindowHost, protected AccountScreenChecks {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server().isRunning());
        server().reset();
        takeOverEngine();
        push = KXGeTuiPushClient::makeManager(&pushService);
        KXAppEngine::registerManager(push);
        KXAppEngine::registerManager(std::make_shared<KXIMManager>());
        ASSERT_TRUE(push->applicationDidFinishLaunchingWithOptions(nullptr, {}));
        ASSERT_TRUE(ui::test::runUntil([&] { return !push->clientId().isEmpty(); }));
        share::ShareService::shared().reset();
        shareManager = std::make_shared<KXShareManager>();
        KXAppEngine::registerManager(shareManager);
        shareManager->applicationDidFinishLaunchingWithOptions(nullptr, {});
        ui::Animation::setCompleteImmediately(true);
        KXAppEngine::loadColorConfigDic();
        KXAppEngine::loadUCMConfigDic();
        analytics::AnalyticsClient::shared().startWithAppKey("login-test", 0, "test");
        takeOverDelegate();
        openHost(ui::HostWindow::defaultSize());
    }
    void TearDown() override
    {
        KXRequestObject::cancelall();
        closeHost();
        ui::Toast::dismiss();
        share::ShareService::shared().reset();
        ui::Animation::setCompleteImmediately(false);
        restoreApplication();
        QFile::remove(fnd::Sandbox::caches() + "/ucm.plist");
        KXAppEngine::loadColorConfigDic();
        KXAppEngine::loadUCMConfigDic();
    }

    static share::ShareService &shareService() { return share::ShareService::shared(); }

    // A new phone of this size in place of the current one.
    void openHost(const ui::Size &size, KXThemeType themeType = KXThemeTypeDay)
    {
        closeHost();
        host = std::make_unique<ui::HostWindow>(size);
        host->show();
        // The theme's cover lives on the theme window, made now on this host.
        theme->switchToTheme(themeType);
        showRoot(KXThemeWindow::shareInstance());
        ui::Keyboard::install();
    }

    // The login dialog with a block counting its results, shown.
    KXLoginVC *openLogin()
    {
        results.clear();
        dialog = KXLoginVC::loginWithResult([this](bool success) { results.push_back(success); });
        login = dynamic_cast<KXLoginVC *>(dialog->topViewController());
        bool shown = false;
        root->presentViewController(dialog, false, [&shown] { shown = true; });
        EXPECT_TRUE(ui::test::runUntil([&] { return shown; }));
        return login;
    }
    bool dialogClosed() const { return root->presentedViewController() == nullptr; }

    // The next answer of the platform, without the consent panel.
    static void scriptPlatformUser(int platform, const share::SocialUser &user)
    {
        shareService().scriptNextOutcome(platform, {share::ResponseState::Success, user, {}});
    }
    // Ties the platform account to a new account on the server.
    static void registerSocialAccount(const QString &platformName, const QString &openId, const QString &nickname)
    {
        bool done = false;
        KXAccountRequests::usersService_registWithThirdPartInfo(
            QVariantMap{{"openId", openId}, {"platformName", platformName}, {"nickname", nickname}}, QString(),
            [&done](const KXResponse &, int) { done = true; }, [&done](const fnd::Error &, int) { done = true; });
        ASSERT_TRUE(ui::test::runUntil([&] { return done; }, 5000));
    }

    QImage shot(const QString &name) { return saveShot(host.get(), m_sandbox.root(), name); }

    push::PushService pushService;
    std::shared_ptr<KXGeTuiManager> push;
    std::shared_ptr<KXShareManager> shareManager;
    QPointer<BZInteractiveNavigationController> dialog;
    QPointer<KXLoginVC> login;
    std::vector<bool> results;

private:
    void closeHost()
    {
        if (!host)
            return;
        ui::Keyboard::uninstall();
        ui::Toast::dismiss();
        for (ui::AlertView *alert : ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        // The shared theme window outlives its host; the next host gets a new
        // one of its own size.
        delete window;
        dropHost();
    }
};

} // namespace logintest
