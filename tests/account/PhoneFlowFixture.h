#pragma once

#include "AccountScreenChecks.h"
#include "AppWindowHost.h"
#include "account/KXUser.h"

#include "core/BZInteractiveNavigationController.h"
#include "core/KXAppEngine.h"
#include "core/KXThemeManager.h"
#include "core/KXThemeWindow.h"
#include "core/QStringPrinter.h"
#include "core/kxcolor.h"
#include "network/KXRequestObject.h"

#include "account/KXAccountRequests.h"
#include "analytics/AnalyticsClient.h"
#include "foundation/Bundle.h"
#include "foundation/PropertyList.h"
#include "foundation/Sandbox.h"
#include "support/DevServer.h"
#include "support/TempSandbox.h"
#include "ui/Animation.h"
#include "ui/HostWindow.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/ViewController.h"
#include "ui/controls/TextField.h"
#include "ui/keyboard/Keyboard.h"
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

namespace phoneflowtest {

// The phone verification, new-password and completion screens as the login
// dialog shows them: a fresh sandbox, the theme window of a phone-sized host
// as the delegate's window (toasts and alerts go there), the development
// server reset, the network reachable and analytics recording. The dialog
// is a navigation controller presented over a plain root, with a plain
// screen standing where the login screen stands.
class PhoneFlowFixture : public accounttest::AppWindowHost, protected AccountScreenChecks {
public:
    void SetUp() override
    {
        ASSERT_TRUE(server().isRunning());
        server().reset();
        takeOverEngine();
        ui::Animation::setCompleteImmediately(true);
        KXAppEngine::loadColorConfigDic();
        KXAppEngine::loadUCMConfigDic();
        analytics::AnalyticsClient::shared().startWithAppKey("phone-flow-test", 0, "test");
        takeOverDelegate();
        openHost(ui::HostWindow::defaultSize());
    }
    void TearDown() override
    {
        KXRequestObject::cancelall();
        closeHost();
        ui::Toast::dismiss();
        ui::Animation::setCompleteImmediately(false);
        restoreApplication();
        QFile::remove(fnd::Sandbox::caches() + "/ucm.plist");
        KXAppEngine::loadColorConfigDic();
        KXAppEngine::loadUCMConfigDic();
    }


    // A new phone of this size in place of the current one, day theme.
    void openHost(const ui::Size &size)
    {
        closeHost();
        // The theme window joins the host that is current when it is made;
        // one left by an earlier test on another host takes no touches here.
        host = std::make_unique<ui::HostWindow>(size);
        if (KXThemeWindow *stale = KXThemeWindow::shareInstance(); stale->host() != host.get())
            delete stale;
        theme->switchToTheme(KXThemeTypeDay);
        showRoot(KXThemeWindow::shareInstance());
        host->show();
        ui::Keyboard::install();
    }

    // The login dialog with the screen pushed on it (over the stand-in of the
    // login screen), or the screen as the root of its own dialog.
    template <class Screen>
    Screen *openInDialog(Screen *screen, bool asRoot = false)
    {
        loginStandIn = asRoot ? nullptr : new ui::ViewController();
        dialog = new BZInteractiveNavigationController(asRoot ? static_cast<ui::ViewController *>(screen)
                                                              : loginStandIn.data());
        bool shown = false;
        root->presentViewController(dialog, false, [&shown] { shown = true; });
        EXPECT_TRUE(ui::test::runUntil([&] { return shown; }));
        if (!asRoot) {
            dialog->pushViewController(screen, false);
            EXPECT_TRUE(ui::test::runUntil([&] { return dialog->topViewController() == screen && screen->isVisible(); }));
        }
        screen->view();
        return screen;
    }
    bool dialogClosed() const { return root->presentedViewController() == nullptr; }
    // Waits for the dialog's top screen to be of the type.
    template <class Screen>
    Screen *waitForTop() const
    {
        ui::test::runUntil([&] { return dialog && dynamic_cast<Screen *>(dialog->topViewController()); }, 5000);
        return dialog ? dynamic_cast<Screen *>(dialog->topViewController()) : nullptr;
    }

    static void setSexRequired(bool on) { setSwitches({{"f_verify_sex", on ? "1" : "0"}}); }


    // Qt compares two empty lists of plain values with a null memcmp, which
    // the sanitizer refuses: lists of numbers and flags are compared as vectors.
    template <class T>
    static std::vector<T> asVector(const QList<T> &list)
    {
        return std::vector<T>(list.begin(), list.end());
    }



    QImage shot(const QString &name) { return saveShot(host.get(), m_sandbox.root(), name); }

    QPointer<BZInteractiveNavigationController> dialog;
    QPointer<ui::ViewController> loginStandIn;

private:
    void closeHost()
    {
        if (!host)
            return;
        ui::Keyboard::uninstall();
        ui::Toast::dismiss();
        dropHost();
    }
};

} // namespace phoneflowtest
