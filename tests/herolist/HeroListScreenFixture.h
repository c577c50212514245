#pragma once

#include "../account/AccountScreenChecks.h"
#include "../account/ScreenFixtureHost.h"

#include "account/KXUser.h"
#include "core/BZInteractiveNavigationController.h"
#include "core/KXAppEngine.h"
#include "core/KXThemeManager.h"
#include "core/KXThemeWindow.h"
#include "herodb/model/KXRequestManager+krov.h"
#include "herodb/model/ModelDataManager.h"
#include "network/KXRequestObject.h"

#include "foundation/Error.h"
#include "foundation/Sandbox.h"
#include "ui/HostWindow.h"
#include "ui/View.h"
#include "ui/controllers/ViewController.h"
#include "ui/overlays/Toast.h"
#include "ui/testing/EventLoop.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// A phone showing the hero screens as the application does: the theme window
// of a host of the given width as the delegate's window, a plain root inside
// the application's navigation controller (the login dialog is presented on
// it), the development server reset, the network reachable, animations at
// once, nobody logged in, and a new table reader on the bundle's pack (twelve
// heroes 101 to 112, born in id order, six types).
class HeroListScreenFixture : public accounttest::ScreenFixtureHost, protected AccountScreenChecks {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(takeOverForScreens());
        KXAppEngine::loadUCMConfigDic();
        KXUser::clear();
        ModelDataManager::resetSharedManagerForTests();
        takeOverDelegate();
        openPhone(375);
    }
    void TearDown() override
    {
        closePhone();
        ui::Toast::dismiss();
        KXUser::clear();
        ModelDataManager::resetSharedManagerForTests();
        restoreAfterScreens();
    }

    // A phone of this width (667 high) in place of the current one.
    void openPhone(double width)
    {
        closePhone();
        openNavigatedHost(ui::Size(width, 667), navigation);
    }
    void closePhone()
    {
        if (!host)
            return;
        KXRequestObject::cancelall();
        if (navigation && navigation->presentedViewController()) {
            bool gone = false;
            navigation->dismissViewControllerAnimated(false, [&gone] { gone = true; });
            ui::test::runUntil([&gone] { return gone; });
        }
        ui::Toast::dismiss();
        delete window; // the shared theme window outlives its host; the next host makes its own
        dropHost();
        navigation = nullptr;
    }

    // Pushes the screen and waits until it shows.
    void push(ui::ViewController *screen)
    {
        navigation->pushViewController(screen, false);
        ASSERT_TRUE(ui::test::runUntil([screen] { return screen->appearance() == ui::ViewController::Appearance::Appeared; }));
        window->layoutIfNeeded();
    }

    // The sample account's favourites on the server, in this order, and
    // nobody logged in afterwards.
    void storeFavourites(const QStringList &heroIds)
    {
        logInSample();
        for (const QString &id : heroIds) {
            bool added = false;
            bool done = false;
            KXRequestManagerTemp::addHeroToFavListOrDeleteHeroFromFavListByHeroId(
                id, [&](const KXResponse &, int) { added = done = true; }, [&](const fnd::Error &, int) { done = true; },
                0);
            ASSERT_TRUE(ui::test::runUntil([&] { return done; }, 5000));
            ASSERT_TRUE(added) << id.toStdString();
        }
        KXUser::clear();
    }

    // The phone as a PNG in the theme, with the colour of a key as shown.
    QImage phoneShot(const QString &name) { return saveShot(host.get(), m_sandbox.root(), name); }
    static QColor keyOnScreen(const QString &key, bool night) { return onScreen(tableColor(night, key), night); }

    BZInteractiveNavigationController *navigation = nullptr;
};
