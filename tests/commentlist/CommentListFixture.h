#pragma once

#include "../account/AccountScreenChecks.h"
#include "../account/ScreenFixtureHost.h"

#include "account/KXUser.h"
#include "core/BZInteractiveNavigationController.h"
#include "core/KXAppEngine.h"
#include "core/KXClock.h"
#include "core/KXThemeManager.h"
#include "core/KXThemeWindow.h"
#include "core/QStringPrinter.h"
#include "network/KXRequestObject.h"

#include "foundation/Sandbox.h"
#include "foundation/UserDefaults.h"
#include "ui/HostWindow.h"
#include "ui/View.h"
#include "ui/controllers/ViewController.h"
#include "ui/keyboard/Keyboard.h"
#include "ui/overlays/Toast.h"
#include "ui/testing/EventLoop.h"

#include <QColor>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

// A phone in the day theme as the application shows it: the theme window of
// a phone-sized host as the delegate's window, a plain root screen inside
// the application's navigation controller, the development server reset,
// the network reachable, animations at once, no user logged in, no remote
// limits and the clock pinned.
class CommentListFixture : public accounttest::ScreenFixtureHost, protected AccountScreenChecks {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(takeOverForScreens());
        QFile::remove(fnd::Sandbox::caches() + "/ucm.plist");
        KXAppEngine::loadUCMConfigDic();
        KXClock::setNowProvider([this] { return QDateTime::fromSecsSinceEpoch(now); });
        KXUser::clear();
        takeOverDelegate();
        ASSERT_NO_FATAL_FAILURE(openNavigatedHost(ui::HostWindow::defaultSize(), navigation));
        // The desktop focuses the first text input of a window it activates;
        // activated now, before any screen is pushed, the comment bar's input
        // keeps waiting for a tap as on the phone.
        ui::test::runUntil([this] { return host->isActiveWindow(); }, 1000);
        ui::Keyboard::install();
    }
    void TearDown() override
    {
        KXRequestObject::cancelall();
        if (navigation->presentedViewController()) {
            bool gone = false;
            navigation->dismissViewControllerAnimated(false, [&gone] { gone = true; });
            ui::test::runUntil([&gone] { return gone; });
        }
        ui::Keyboard::uninstall();
        ui::Toast::dismiss();
        dropHost();
        KXUser::clear();
        KXClock::setNowProvider({});
        restoreAfterScreens();
        QFile::remove(fnd::Sandbox::caches() + "/ucm.plist");
        KXAppEngine::loadUCMConfigDic();
    }

    static void logIn(const QString &privilege = QStringLiteral("0"))
    {
        KXUser::setUserInfo(QVariantMap{{"user_id", "10001"}, {"token", "tk-list"}, {"privilege", privilege}});
    }

    // The phone as a PNG in the day theme, then in the night theme (the
    // switch re-applies every colour key), back in the day theme after.
    struct DayAndNight {
        QImage day;
        QImage night;
    };
    DayAndNight shotsInBothThemes(const QString &name)
    {
        DayAndNight shots;
        ui::test::runFor(0);
        shots.day = saveShot(host.get(), m_sandbox.root(), name + "-day");
        theme->switchToTheme(KXThemeTypeNight);
        ui::test::runFor(0);
        shots.night = saveShot(host.get(), m_sandbox.root(), name + "-night");
        theme->switchToTheme(KXThemeTypeDay);
        ui::test::runFor(0);
        EXPECT_EQ(shots.day.size(), QSize(int(host->screenSize().width), int(host->screenSize().height))) << name.toStdString();
        return shots;
    }
    // The picture's colour where a point of the view shows.
    QColor colorAt(const QImage &image, ui::View *view, const ui::Point &point) const
    {
        const ui::Point p = view->convertPointToView(point, window);
        return image.pixelColor(int(p.x), int(p.y));
    }
    // A colour key of the bundle's table as the phone shows it.
    static QColor keyOnScreen(const QString &key, bool night) { return onScreen(tableColor(night, key), night); }

    qint64 now = 1700000000;
    BZInteractiveNavigationController *navigation = nullptr;
};
