#pragma once

#include "AppWindowHost.h"

#include "core/KXAppEngine.h"
#include "core/KXThemeManager.h"
#include "core/KXThemeWindow.h"

#include "support/DevServer.h"
#include "ui/Animation.h"
#include "ui/HostWindow.h"
#include "ui/controllers/ViewController.h"
#include "ui/overlays/Toast.h"
#include "ui/testing/EventLoop.h"

#include <gtest/gtest.h>

#include <memory>

namespace accounttest {

// The window host with the start and the end that screen fixtures share
// around their own: the development server, the engine, animations, toasts
// and the colour table on one side, the phone and its navigation on the other.
class ScreenFixtureHost : public AppWindowHost {
protected:
    // The development server running and reset, the engine taken over,
    // animations finishing at once, a dismissed toast gone at once and the
    // bundle's colour table read. Call under ASSERT_NO_FATAL_FAILURE.
    void takeOverForScreens()
    {
        ASSERT_TRUE(testsupport::DevServer::shared().isRunning());
        testsupport::DevServer::shared().reset();
        takeOverEngine();
        ui::Animation::setCompleteImmediately(true);
        ui::Toast::setMinimumDisplayTime(0);
        KXAppEngine::loadColorConfigDic();
    }
    // Toasts and animations as they were, then the application and its
    // colour table.
    void restoreAfterScreens()
    {
        ui::Toast::resetDefaults();
        ui::Animation::setCompleteImmediately(false);
        restoreApplication();
        KXAppEngine::loadColorConfigDic();
    }

    // A host of this size with the theme window in the day theme as the
    // delegate's window, its plain root inside a new `Navigation` at the
    // window's root; back once the root has appeared.
    template <class Navigation>
    void openNavigatedHost(const ui::Size &size, Navigation *&navigation)
    {
        host = std::make_unique<ui::HostWindow>(size);
        // After the host: the theme window is made on the host current then.
        theme->switchToTheme(KXThemeTypeDay);
        showRoot(KXThemeWindow::shareInstance());
        navigation = new Navigation(root);
        window->setRootViewController(navigation);
        host->show();
        ASSERT_TRUE(ui::test::runUntil([this] { return root->appearance() == ui::ViewController::Appearance::Appeared; }));
    }
};

} // namespace accounttest
