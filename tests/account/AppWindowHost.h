#pragma once

#include "core/KXAppDelegateWindow.h"
#include "core/KXAppEngine.h"
#include "core/KXThemeManager.h"
#include "core/KXThemeWindow.h"

#include "foundation/Reachability.h"
#include "support/TempSandbox.h"
#include "ui/ApplicationEvents.h"
#include "ui/HostWindow.h"
#include "ui/View.h"
#include "ui/controllers/Application.h"
#include "ui/controllers/ViewController.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace accounttest {

// What every account screen fixture takes over from the application and puts
// back: the network forced reachable, the engine's managers set aside for a
// theme manager of the test's own, the application's delegate replaced by one
// whose window is the theme window of a phone-sized host, and that host with a
// plain root screen. Each fixture opens and closes its host in its own way,
// through showRoot and dropHost.
class AppWindowHost : public ::testing::Test {
protected:
    // Forces the network reachable and takes every manager out of the engine
    // (kept to put back), registering a fresh theme manager in their place.
    void takeOverEngine()
    {
        m_previousNetwork = fnd::Reachability::shared().forcedStatus();
        fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::WiFi);
        m_savedManagers = KXAppEngine::shareEngine().managerArray();
        for (const auto &manager : m_savedManagers)
            KXAppEngine::unregisterManager(manager);
        theme = std::make_shared<KXThemeManager>();
        KXAppEngine::registerManager(theme);
    }
    // The test's delegate in place of the application's.
    void takeOverDelegate()
    {
        m_previousDelegate = ui::Application::sharedApplication()->delegate();
        ui::Application::sharedApplication()->setDelegate(&m_delegate);
    }
    // Puts back the application's delegate, the managers the engine had and
    // the network status it had.
    void restoreApplication()
    {
        ui::Application::sharedApplication()->setDelegate(m_previousDelegate);
        for (const auto &m : std::vector<KXAppEngine::Manager>(KXAppEngine::shareEngine().managerArray()))
            KXAppEngine::unregisterManager(m);
        for (const auto &m : m_savedManagers)
            KXAppEngine::registerManager(m);
        fnd::Reachability::shared().setForcedStatus(m_previousNetwork);
    }

    // The theme window as the delegate's window, a plain screen at its root.
    void showRoot(KXThemeWindow *themeWindow)
    {
        window = themeWindow;
        m_delegate.setWindow(window);
        root = new ui::ViewController();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
    }
    // Takes the host down with every view nobody claimed; the delegate is left
    // without a window.
    void dropHost()
    {
        host.reset();
        ui::View::deleteUnclaimedViews();
        m_delegate.setWindow(nullptr);
        window = nullptr;
        root = nullptr;
    }

    testsupport::TempSandbox m_sandbox;
    std::shared_ptr<KXThemeManager> theme;
    std::unique_ptr<ui::HostWindow> host;
    KXThemeWindow *window = nullptr;
    ui::ViewController *root = nullptr;

private:
    class AppWindowDelegate : public ui::ApplicationEventTarget, public KXAppDelegateWindow {
    public:
        ui::Window *window() const override { return m_window; }
        void setWindow(ui::Window *window) override { m_window = window; }

    private:
        ui::Window *m_window = nullptr;
    };

    AppWindowDelegate m_delegate;
    ui::ApplicationEventTarget *m_previousDelegate = nullptr;
    std::optional<fnd::Reachability::Status> m_previousNetwork;
    std::vector<KXAppEngine::Manager> m_savedManagers;
};

} // namespace accounttest
