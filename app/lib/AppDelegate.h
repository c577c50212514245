#pragma once

#include "core/KXAppDelegateWindow.h"
#include "core/KXAppEngine.h"
#include "ui/ApplicationEvents.h"
#include "ui/Window.h"

#include <QPointer>

#include <functional>
#include <vector>


// The application's delegate. It does nothing of its own beyond handing each
// application event to the engine, which passes it on to the managers; before
// the first event, initialize() registers the managers in their fixed order.
// After the managers' launch the engine builds the first screen (initView).
class AppDelegate : public ui::ApplicationDelegate, public KXAppDelegateWindow {
public:
    using ManagerFactory = std::function<KXAppEngine::Manager()>;

    // Once per process: creates one of each manager and registers it, in the
    // order in which the managers hear every event; the push manager gets its
    // client on the push service. Also installs what must be in place before
    // any screen: the scale transform of downloaded pictures and the web
    // engine's user agent for the request stack.
    static void initialize();
    // The twelve slots of that order; a slot whose manager is not part of
    // the application yet holds no factory.
    static const std::vector<ManagerFactory> &managerOrder();
    // Managers whose launch the first screen does not wait for: the engine
    // holds them at launch and hands them the launch (and the activation
    // they missed) once that screen's first frame is out.
    static bool launchesAfterFirstFrame(const ui::ApplicationEventTarget *manager);

    // The phone's application loop as main() runs it: the managers are
    // registered before the first event, then this delegate is told launch
    // (and activation, following the desktop's own states).
    void launch(ui::Application &application, const QVariantMap &launchOptions = {});

    // The key window, set by the engine whenever it installs a first screen.
    ui::Window *window() const override { return m_window; }
    void setWindow(ui::Window *window) override { m_window = window; }

    // Shows the status bar, hands launch to the engine, then has it build the
    // first screen; answers true, whatever the managers answered. The managers
    // launchesAfterFirstFrame() names are launched after that screen's first frame.
    bool applicationDidFinishLaunchingWithOptions(ui::Application *application,
                                                  const QVariantMap &launchOptions) override;
    void applicationDidBecomeActive(ui::Application *application) override;
    void applicationWillResignActive(ui::Application *application) override;
    void applicationDidEnterBackground(ui::Application *application) override;
    void applicationWillEnterForeground(ui::Application *application) override;
    void applicationWillTerminate(ui::Application *application) override;
    void applicationDidRegisterUserNotificationSettings(ui::Application *application,
                                                        const QVariantMap &settings) override;
    void applicationDidRegisterForRemoteNotificationsWithDeviceToken(ui::Application *application,
                                                                     const QByteArray &deviceToken) override;
    void applicationDidFailToRegisterForRemoteNotificationsWithError(ui::Application *application,
                                                                     const fnd::Error &error) override;
    void applicationDidReceiveRemoteNotification(ui::Application *application,
                                                 const QVariantMap &userInfo) override;
    void applicationDidReceiveLocalNotification(ui::Application *application,
                                                const QVariantMap &notification) override;
    void applicationPerformFetchWithCompletionHandler(ui::Application *application,
                                                      ui::BackgroundFetchCompletion completionHandler) override;
    // The engine's answers.
    bool applicationHandleOpenURL(ui::Application *application, const QUrl &url) override;
    bool applicationOpenURLOptions(ui::Application *application, const QUrl &url,
                                   const QVariantMap &options) override;
    bool applicationOpenURLSourceApplicationAnnotation(ui::Application *application, const QUrl &url,
                                                       const QString &sourceApplication,
                                                       const QVariant &annotation) override;

private:
    QPointer<ui::Window> m_window;
};
