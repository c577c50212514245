#include "ui/Window.h"

#include "ui/HostWindow.h"
#include "ui/controllers/ViewController.h"

namespace ui {

Window::Window(HostWindow *host)
    : View()
{
    m_host = host ? host : HostWindow::current();
    // Windows start hidden, as on the phone.
    m_hidden = true;
    if (m_host) {
        reparentWidget(m_host);
        m_host->addWindow(this);
    }
}

Window::~Window()
{
    if (m_host)
        m_host->removeWindow(this);
}

HostWindow *Window::host() const
{
    return m_host;
}

void Window::setWindowLevel(double level)
{
    if (level == m_level)
        return;
    m_level = level;
    if (m_host)
        m_host->restack();
}

bool Window::isKeyWindow() const
{
    return m_host && m_host->keyWindow() == this;
}

void Window::makeKeyWindow()
{
    if (m_host)
        m_host->setKeyWindow(this);
}

void Window::makeKeyAndVisible()
{
    setHidden(false);
    makeKeyWindow();
}

Window *Window::keyWindow()
{
    HostWindow *host = HostWindow::current();
    return host ? host->keyWindow() : nullptr;
}

ViewController *Window::rootViewController() const
{
    return m_rootViewController;
}

void Window::setRootViewController(ViewController *controller)
{
    if (controller == m_rootViewController)
        return;
    ViewController *previous = m_rootViewController;
    m_rootViewController = controller;
    ViewController::windowRootDidChange(this, previous, controller);
}

void Window::hiddenDidChange()
{
    ViewController::windowVisibilityDidChange(this, m_rootViewController);
    if (!m_host)
        return;
    if (!isHidden())
        m_shownOrder = m_host->nextShownOrder();
    m_host->restack();
}

} // namespace ui
