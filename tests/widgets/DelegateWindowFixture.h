#pragma once

#include "ThemedWindowFixture.h"

#include "core/KXAppDelegateWindow.h"

#include "ui/controllers/Application.h"
#include "ui/keyboard/Keyboard.h"

// The themed key window, also the application delegate's window (where the
// shared overlays go), with the simulated keyboard following the first responder.
class DelegateWindowFixture : public ThemedWindowFixture {
protected:
    class WindowDelegate : public ui::ApplicationEventTarget, public KXAppDelegateWindow {
    public:
        ui::Window *window() const override { return m_window; }
        void setWindow(ui::Window *window) override { m_window = window; }

    private:
        ui::Window *m_window = nullptr;
    };

    void SetUp() override
    {
        ThemedWindowFixture::SetUp();
        m_previousDelegate = ui::Application::sharedApplication()->delegate();
        m_delegate.setWindow(window);
        ui::Application::sharedApplication()->setDelegate(&m_delegate);
        ui::Keyboard::install();
    }
    void TearDown() override
    {
        ui::Keyboard::uninstall();
        ui::Application::sharedApplication()->setDelegate(m_previousDelegate);
        ThemedWindowFixture::TearDown();
    }

    // The views the window holds now, the night cover aside.
    std::vector<ui::View *> onWindow() const { return window->subviews(); }

private:
    WindowDelegate m_delegate;
    ui::ApplicationEventTarget *m_previousDelegate = nullptr;
};
