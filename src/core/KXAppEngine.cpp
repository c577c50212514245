#include "core/KXAppEngine.h"

#include "foundation/Log.h"
#include "foundation/Reachability.h"
#include "foundation/UserDefaults.h"
#include "ui/controllers/Application.h"

#include <algorithm>

namespace {

const QString kDeviceTokenKey = QStringLiteral("USERINFO_DEVICE_TOKEN");
const QString kSaveNetworkModelKey = QStringLiteral("UserInfo_isSaveNetworkModel");

// The token's bytes as lower-case hexadecimal digits, two per byte, nothing
// between them: the platform's "<xxxxxxxx xxxxxxxx ...>" text with its
// brackets and blanks taken out.
QString tokenText(const QByteArray &token)
{
    return QString::fromLatin1(token.toHex());
}

} // namespace

KXAppEngine &KXAppEngine::shareEngine()
{
    // Never destroyed: managers may still be reached while the process exits.
    static KXAppEngine *engine = new KXAppEngine;
    return *engine;
}

KXAppEngine::KXAppEngine()
{
    m_consoleLog = fnd::log::addConsoleOutput(fnd::log::Level::Verbose);
    m_systemLog = fnd::log::addSystemLogOutput(fnd::log::Level::Info);
    // Monitoring loads the system's network reports, which the first screen
    // does not need: the application starts it once that screen is out. The
    // requests made before then read this answer.
    fnd::Reachability::shared().probeNow();
}

// ---- registry -------------------------------------------------------------------

void KXAppEngine::registerManager(const Manager &manager)
{
    if (!manager)
        return;
    auto &managers = shareEngine().m_managerArray;
    if (std::find(managers.begin(), managers.end(), manager) == managers.end())
        managers.push_back(manager);
}

void KXAppEngine::unregisterManager(const Manager &manager)
{
    auto &managers = shareEngine().m_managerArray;
    managers.erase(std::remove(managers.begin(), managers.end(), manager), managers.end());
    auto &held = shareEngine().m_heldManagers;
    held.erase(std::remove(held.begin(), held.end(), manager), held.end());
}

void KXAppEngine::holdLaunch(const Manager &manager)
{
    const auto &managers = shareEngine().m_managerArray;
    if (!manager || isHeld(manager) || std::find(managers.begin(), managers.end(), manager) == managers.end())
        return;
    shareEngine().m_heldManagers.push_back(manager);
}

bool KXAppEngine::isHeld(const Manager &manager)
{
    const auto &held = shareEngine().m_heldManagers;
    return manager && std::find(held.begin(), held.end(), manager) != held.end();
}

void KXAppEngine::launchHeldManagers(ui::Application *application, const QVariantMap &launchOptions)
{
    // Released before the first call, so a manager that reaches the engine
    // while launching already hears everything.
    std::vector<Manager> launching;
    for (const Manager &manager : m_managerArray) {
        if (isHeld(manager))
            launching.push_back(manager);
    }
    m_heldManagers.clear();
    for (const Manager &manager : launching) {
        if (auto *receiver = dynamic_cast<ui::AppDidFinishLaunching *>(manager.get()))
            receiver->applicationDidFinishLaunchingWithOptions(application, launchOptions);
    }
    if (!application || application->applicationState() != ui::Application::State::Active)
        return;
    for (const Manager &manager : launching) {
        if (auto *receiver = dynamic_cast<ui::AppDidBecomeActive *>(manager.get()))
            receiver->applicationDidBecomeActive(application);
    }
}

std::shared_ptr<KXGeTuiManagerProtocol> KXAppEngine::geTuiManager()
{
    return managerWithClass<KXGeTuiManagerProtocol>();
}

std::shared_ptr<KXIMManagerProtocol> KXAppEngine::imManager()
{
    return managerWithClass<KXIMManagerProtocol>();
}

std::shared_ptr<KXShareManagerProtocol> KXAppEngine::shareManager()
{
    return managerWithClass<KXShareManagerProtocol>();
}

std::shared_ptr<KXThemeManagerProtocol> KXAppEngine::themeManager()
{
    return managerWithClass<KXThemeManagerProtocol>();
}

QString KXAppEngine::deviceToken()
{
    return fnd::UserDefaults::standard().stringForKey(kDeviceTokenKey);
}

// ---- fan-out --------------------------------------------------------------------

// Works on a copy of the list, so a manager that registers or unregisters
// another while handling an event changes only the next event's audience.
// A held manager is left out until it is launched.
template <class Event, class Deliver>
void KXAppEngine::fanOut(Deliver deliver) const
{
    const std::vector<Manager> managers = m_managerArray;
    for (const Manager &manager : managers) {
        if (isHeld(manager))
            continue;
        if (auto *receiver = dynamic_cast<Event *>(manager.get()))
            deliver(*receiver);
    }
}

// Every answering manager is asked; the answer is true once any said true.
template <class Event, class Deliver>
bool KXAppEngine::fanOutCombined(Deliver deliver) const
{
    bool result = false;
    fanOut<Event>([&](Event &receiver) {
        const bool answer = deliver(receiver);
        if (!result)
            result = answer;
    });
    return result;
}

bool KXAppEngine::applicationDidFinishLaunchingWithOptions(ui::Application *application,
                                                           const QVariantMap &launchOptions)
{
    return fanOutCombined<ui::AppDidFinishLaunching>([&](ui::AppDidFinishLaunching &m) {
        return m.applicationDidFinishLaunchingWithOptions(application, launchOptions);
    });
}

void KXAppEngine::applicationDidBecomeActive(ui::Application *application)
{
    fanOut<ui::AppDidBecomeActive>([&](ui::AppDidBecomeActive &m) { m.applicationDidBecomeActive(application); });
}

void KXAppEngine::applicationWillResignActive(ui::Application *application)
{
    fanOut<ui::AppWillResignActive>([&](ui::AppWillResignActive &m) { m.applicationWillResignActive(application); });
}

void KXAppEngine::applicationDidEnterBackground(ui::Application *application)
{
    fanOut<ui::AppDidEnterBackground>(
        [&](ui::AppDidEnterBackground &m) { m.applicationDidEnterBackground(application); });
}

void KXAppEngine::applicationWillEnterForeground(ui::Application *application)
{
    fanOut<ui::AppWillEnterForeground>(
        [&](ui::AppWillEnterForeground &m) { m.applicationWillEnterForeground(application); });
}

void KXAppEngine::applicationWillTerminate(ui::Application *application)
{
    fanOut<ui::AppWillTerminate>([&](ui::AppWillTerminate &m) { m.applicationWillTerminate(application); });
}

void KXAppEngine::applicationDidRegisterUserNotificationSettings(ui::Application *application,
                                                                 const QVariantMap &settings)
{
    fanOut<ui::AppDidRegisterUserNotificationSettings>([&](ui::AppDidRegisterUserNotificationSettings &m) {
        m.applicationDidRegisterUserNotificationSettings(application, settings);
    });
}

void KXAppEngine::applicationDidRegisterForRemoteNotificationsWithDeviceToken(ui::Application *application,
                                                                              const QByteArray &deviceToken)
{
    // Stored first: the push manager hands the stored text to its service.
    auto &defaults = fnd::UserDefaults::standard();
    defaults.setObject(tokenText(deviceToken), kDeviceTokenKey);
    defaults.synchronize();
    fanOut<ui::AppDidRegisterForRemoteNotifications>([&](ui::AppDidRegisterForRemoteNotifications &m) {
        m.applicationDidRegisterForRemoteNotificationsWithDeviceToken(application, deviceToken);
    });
}

void KXAppEngine::applicationDidFailToRegisterForRemoteNotificationsWithError(ui::Application *application,
                                                                              const fnd::Error &error)
{
    fanOut<ui::AppDidFailToRegisterForRemoteNotifications>(
        [&](ui::AppDidFailToRegisterForRemoteNotifications &m) {
            m.applicationDidFailToRegisterForRemoteNotificationsWithError(application, error);
        });
}

void KXAppEngine::applicationDidReceiveRemoteNotification(ui::Application *application,
                                                          const QVariantMap &userInfo)
{
    fanOut<ui::AppDidReceiveRemoteNotification>([&](ui::AppDidReceiveRemoteNotification &m) {
        m.applicationDidReceiveRemoteNotification(application, userInfo);
    });
}

void KXAppEngine::applicationDidReceiveLocalNotification(ui::Application *application,
                                                         const QVariantMap &notification)
{
    fanOut<ui::AppDidReceiveLocalNotification>([&](ui::AppDidReceiveLocalNotification &m) {
        m.applicationDidReceiveLocalNotification(application, notification);
    });
}

void KXAppEngine::applicationPerformFetchWithCompletionHandler(ui::Application *application,
                                                               ui::BackgroundFetchCompletion completionHandler)
{
    fanOut<ui::AppPerformFetch>([&](ui::AppPerformFetch &m) {
        m.applicationPerformFetchWithCompletionHandler(application, completionHandler);
    });
}

bool KXAppEngine::applicationHandleOpenURL(ui::Application *application, const QUrl &url)
{
    return fanOutCombined<ui::AppHandleOpenURL>(
        [&](ui::AppHandleOpenURL &m) { return m.applicationHandleOpenURL(application, url); });
}

bool KXAppEngine::applicationOpenURLOptions(ui::Application *application, const QUrl &url,
                                            const QVariantMap &)
{
    return applicationHandleOpenURL(application, url);
}

bool KXAppEngine::applicationOpenURLSourceApplicationAnnotation(ui::Application *application, const QUrl &url,
                                                                const QString &, const QVariant &)
{
    return applicationHandleOpenURL(application, url);
}

// ---- traffic saving -------------------------------------------------------------

bool KXAppEngine::saveNetworkModel() const
{
    return fnd::UserDefaults::standard().boolForKey(kSaveNetworkModelKey);
}

void KXAppEngine::setSaveNetworkModel(bool on)
{
    auto &defaults = fnd::UserDefaults::standard();
    defaults.setBool(on, kSaveNetworkModelKey);
    defaults.synchronize();
}

bool KXAppEngine::isSaveNetworkModel()
{
    return shareEngine().saveNetworkModel() && fnd::Reachability::shared().isReachableViaCellular();
}
