// The answers of the start-up category that other code asks for; the
// start-up sequence itself is the application's (app/lib/KXAppEngine+Startup.cpp).
#include "core/KXAppEngine.h"

#include "core/KXAppDelegateWindow.h"

#include "ui/Screen.h"
#include "ui/Window.h"
#include "ui/controllers/Application.h"
#include "ui/controllers/ViewController.h"
#include "ui/controls/ImageNamed.h"
#include "ui/overlays/Toast.h"

#include <QHash>

#include <atomic>

namespace {

// Screen sizes in whole points; the 320 x 568 screen shares the 375 x 667 picture.
const QHash<QString, QString> kLaunchImageBySize = {
    {QStringLiteral("320x480"), QStringLiteral("LaunchImage-700")},
    {QStringLiteral("320x568"), QStringLiteral("LaunchImage-800-667h")},
    {QStringLiteral("375x667"), QStringLiteral("LaunchImage-800-667h")},
    {QStringLiteral("414x736"), QStringLiteral("LaunchImage-800-Portrait-736h")},
};

// Constant-initialised, so no static initialiser of another file can run before it.
constinit std::atomic<KXAppEngine::SystemMessageRefresh> kSystemMessageRefresh{nullptr};

} // namespace

void KXAppEngine::refreshSystemMessage()
{
    if (const SystemMessageRefresh refresh = kSystemMessageRefresh.load(std::memory_order_acquire))
        refresh(*this);
}

void KXAppEngine::setSystemMessageRefresh(SystemMessageRefresh refresh)
{
    kSystemMessageRefresh.store(refresh, std::memory_order_release);
}

KXAppDelegateWindow *KXAppDelegateWindow::current()
{
    return dynamic_cast<KXAppDelegateWindow *>(ui::Application::sharedApplication()->delegate());
}

ui::ViewController *KXAppEngine::currentRootViewController() const
{
    const KXAppDelegateWindow *delegate = KXAppDelegateWindow::current();
    const ui::Window *window = delegate ? delegate->window() : nullptr;
    ui::ViewController *root = window ? window->rootViewController() : nullptr;
    if (root && root->presentedViewController())
        return root->presentedViewController();
    return root;
}

void KXAppEngine::showToastWith(const QString &text)
{
    ui::Toast::showInfo(text);
}

ui::Image KXAppEngine::placehoderImage() const
{
    const ui::Rect screen = ui::Screen::bounds();
    const QString size = QStringLiteral("%1x%2").arg(int(screen.width())).arg(int(screen.height()));
    const QString name = kLaunchImageBySize.value(size);
    return name.isEmpty() ? ui::Image() : ui::imageNamed(name);
}
