#pragma once

#include "AccountScreenChecks.h"
#include "ScreenFixtureHost.h"
#include "account/KXUser.h"

#include "core/BZInteractiveNavigationController.h"

#include "core/KXAppEngine.h"
#include "core/KXThemeManager.h"
#include "core/KXThemeWindow.h"
#include "core/QStringPrinter.h"
#include "core/kxcolor.h"
#include "network/KXRequestObject.h"

#include "analytics/AnalyticsClient.h"
#include "foundation/Bundle.h"
#include "foundation/PropertyList.h"
#include "foundation/Sandbox.h"
#include "support/DevServer.h"
#include "support/TempSandbox.h"
#include "ui/HostWindow.h"
#include "ui/controllers/ViewController.h"
#include "ui/controls/TextField.h"
#include "ui/keyboard/Keyboard.h"
#include "ui/overlays/Toast.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/Rendering.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace accounttest {

// The account screens of the registration and recovery periphery, shown as
// the application shows them: a fresh sandbox, the day theme, the theme
// window of a phone-sized host as the delegate's window (where toasts and
// alerts go), the development server reset and the network reachable. A
// screen is presented modally over a plain root screen.
class PeripheryScreenFixture : public ScreenFixtureHost, protected AccountScreenChecks {
protected:
    void SetUp() override
    {
        // Toasts too: a dismissed one goes at once, so each step sees only its own.
        ASSERT_NO_FATAL_FAILURE(takeOverForScreens());
        KXAppEngine::loadUCMConfigDic();
        analytics::AnalyticsClient::shared().startWithAppKey("periphery-test", 0, "test");
        takeOverDelegate();
        openHost(ui::HostWindow::defaultSize());
    }
    void TearDown() override
    {
        KXRequestObject::cancelall();
        analytics::AnalyticsClient::shared().reset();
        closeHost();
        ui::Toast::dismiss();
        restoreAfterScreens();
        QFile::remove(fnd::Sandbox::caches() + "/ucm.plist");
        KXAppEngine::loadUCMConfigDic();
    }


    // A new phone of this size in place of the current one, day theme.
    void openHost(const ui::Size &size)
    {
        closeHost();
        host = std::make_unique<ui::HostWindow>(size);
        // After the host: the theme window is made on the host current then.
        theme->switchToTheme(KXThemeTypeDay);
        showRoot(KXThemeWindow::shareInstance());
        host->show();
        ui::Keyboard::install();
    }

    // Modally over the root, without animation; true once it shows.
    bool present(ui::ViewController *controller)
    {
        bool shown = false;
        root->presentViewController(controller, false, [&shown] { shown = true; });
        return ui::test::runUntil([&] { return shown; });
    }
    bool dismissed() const { return root->presentedViewController() == nullptr; }

    // The remote switch of the sex choice, as the configuration file gives it.
    static void setSexRequired(bool on) { setSwitches({{"f_verify_sex", on ? "1" : "0"}}); }

    // Pasting as the user does, through the clipboard and the editor.
    static void paste(ui::TextField *field, const QString &text)
    {
        QApplication::clipboard()->setText(text);
        QTest::keyClick(field->editor(), Qt::Key_V, Qt::ControlModifier);
    }




    QImage shot(const QString &name) { return saveShot(host.get(), m_sandbox.root(), name); }

    // A screen in each of the four looks: 375 x 667 and 320 x 480, day and
    // night. Each time a new screen is presented in its navigation controller
    // in the day theme and then switched to night when asked (so the switch
    // re-applies its colours), the phone is kept as <name>-<size>-<theme>.png
    // and the check gets the picture.
    template <class Screen>
    void forEachLook(const QString &name, const std::function<Screen *()> &make,
                     const std::function<void(Screen *, const QImage &, bool night)> &check)
    {
        for (const ui::Size size : {ui::Size(375, 667), ui::Size(320, 480)}) {
            for (const bool night : {false, true}) {
                SCOPED_TRACE(::testing::Message() << size.width << "x" << size.height << (night ? " night" : " day"));
                openHost(size);
                Screen *screen = make();
                ASSERT_TRUE(present(new BZInteractiveNavigationController(screen)));
                if (night)
                    theme->switchToTheme(KXThemeTypeNight);
                // The desktop may hand the first field its focus when the
                // host activates; the pictures show the screen at rest.
                screen->view()->endEditing(true);
                ui::test::runUntil([] { return !ui::Keyboard::shared().isVisible(); });
                const QImage image = shot(QString("%1-%2x%3-%4")
                                              .arg(name)
                                              .arg(size.width)
                                              .arg(size.height)
                                              .arg(night ? "night" : "day"));
                ASSERT_EQ(image.size(), QSize(int(size.width), int(size.height)));
                check(screen, image, night);
            }
        }
        openHost(ui::HostWindow::defaultSize());
    }
    // The picture's colour where a point of the view shows.
    QColor colorAt(const QImage &image, ui::View *view, const ui::Point &point) const
    {
        const ui::Point p = view->convertPointToView(point, window);
        return image.pixelColor(int(p.x), int(p.y));
    }
    // A colour key of the table as the phone shows it.
    static QColor keyOnScreen(const QString &key, bool night) { return onScreen(tableColor(night, key), night); }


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

} // namespace accounttest
