#pragma once

#include "core/KXGeTuiManagerProtocol.h"
#include "core/KXIMManagerProtocol.h"
#include "core/KXShareManagerProtocol.h"
#include "core/KXThemeManagerProtocol.h"
#include "ui/ApplicationEvents.h"

#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Subscription.h"
#include "ui/View.h"
#include "ui/controls/Image.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/TabBarController.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

class KXMessageStateModel;
class SplashViewController;
class SplashViewControllerDelegate;
class VZNotifyListData;
enum KXAdClickKind : int;

namespace ui {
class StoreProductSheet;
class ViewController;
}

// The kinds of server whose base address urlForApiType() answers.
enum KXApiType : int {
    KXApiTypeGame = 0,
    KXApiTypeUser = 1,
    KXApiTypeUcm = 2,
    KXApiTypeLua = 3,
    KXApiTypeVideoLua = 4,
    KXApiTypeVideoWork = 5,
    KXApiTypeUpLoadFile = 6,
    KXApiTypeBet = 7,
    KXApiTypeAdvert = 8,
    KXApiTypeSelfAdvert = 9,
};

// The server environments; stored by name in the user default KX_PLANTFORM_TYPE.
enum KXPlantformType : int {
    KXPlantformTypeOnline = 0,
    KXPlantformTypePerOnline = 1,
    KXPlantformTypeRD = 2,
};

// The one process-wide object through which the application delegate reaches
// the services: the registry of managers that hear the application's events,
// the push device token, the traffic-saving switch and (Config, in
// KXAppEngine+Config.cpp) the configuration dictionaries and server addresses.
//
// A manager is any event target; it hears exactly the events whose interfaces
// (ui/ApplicationEvents.h) it adopts, in registration order.
class KXAppEngine : public ui::ApplicationDelegate {
public:
    using Manager = std::shared_ptr<ui::ApplicationEventTarget>;

    // Created on the first call, from any thread; lives as long as the process.
    static KXAppEngine &shareEngine();

    // ---- registry ----------------------------------------------------------------
    // Appends the manager unless that same object is registered already.
    static void registerManager(const Manager &manager);
    // Removes the manager when it is registered; otherwise does nothing.
    static void unregisterManager(const Manager &manager);
    // The first registered manager, in registration order, that is a T (or derives from T).
    template <class T>
    static std::shared_ptr<T> managerWithClass();
    // A held manager hears no event until launchHeldManagers(), so the launch
    // of what the first screen shows nothing of can wait until that screen
    // is out. Only a registered manager is held; unregistering releases it.
    static void holdLaunch(const Manager &manager);
    static bool isHeld(const Manager &manager);
    // Hands every held manager, in registration order, the launch, then the
    // activation it missed if the application is active by now; from then
    // on each hears every event. Nothing when none is held.
    void launchHeldManagers(ui::Application *application, const QVariantMap &launchOptions);

    // The managers other code calls directly, found by the interface each one
    // alone adopts; null while it is not registered.
    static std::shared_ptr<KXGeTuiManagerProtocol> geTuiManager();
    static std::shared_ptr<KXIMManagerProtocol> imManager();
    static std::shared_ptr<KXShareManagerProtocol> shareManager();
    static std::shared_ptr<KXThemeManagerProtocol> themeManager();

    const std::vector<Manager> &managerArray() const { return m_managerArray; }

    // The two log outputs the engine attaches when it is made: the console,
    // every level; the system log, information and above.
    fnd::log::OutputId consoleLogOutput() const { return m_consoleLog; }
    fnd::log::OutputId systemLogOutput() const { return m_systemLog; }

    // The push device token as bare lower-case hexadecimal text (user default
    // USERINFO_DEVICE_TOKEN); null before the first successful registration.
    static QString deviceToken();

    // ---- the main screen, set when it is built; weak ------------------------------
    // Every subsystem pushes its screens on this navigation controller.
    ui::NavigationController *navigationController() const { return m_navigationController; }
    void setNavigationController(ui::NavigationController *controller) { m_navigationController = controller; }
    ui::TabBarController *tabBarController() const { return m_tabBarController; }
    void setTabBarController(ui::TabBarController *controller) { m_tabBarController = controller; }

    // ---- message-centre state, kept here for the screens that show it -------------
    std::shared_ptr<KXMessageStateModel> messageStat() const { return m_messageStat; }
    void setMessageStat(std::shared_ptr<KXMessageStateModel> state) { m_messageStat = std::move(state); }
    const QList<std::shared_ptr<VZNotifyListData>> &systemMsgArray() const { return m_systemMsgArray; }
    void setSystemMsgArray(QList<std::shared_ptr<VZNotifyListData>> groups) { m_systemMsgArray = std::move(groups); }
    bool systemMsgGetDone() const { return m_systemMsgGetDone; }
    void setSystemMsgGetDone(bool done) { m_systemMsgGetDone = done; }
    int unreadSystemMessageCount() const { return m_unreadSystemMessageCount; }
    void setUnreadSystemMessageCount(int count) { m_unreadSystemMessageCount = count; }

    // ---- application events: each goes to every manager that answers it ------------
    // The answer is true when any manager answered true; every one is asked.
    bool applicationDidFinishLaunchingWithOptions(ui::Application *application,
                                                  const QVariantMap &launchOptions) override;
    void applicationDidBecomeActive(ui::Application *application) override;
    void applicationWillResignActive(ui::Application *application) override;
    void applicationDidEnterBackground(ui::Application *application) override;
    void applicationWillEnterForeground(ui::Application *application) override;
    void applicationWillTerminate(ui::Application *application) override;
    void applicationDidRegisterUserNotificationSettings(ui::Application *application,
                                                        const QVariantMap &settings) override;
    // Stores the token text first, then hands the managers the bytes as received.
    void applicationDidRegisterForRemoteNotificationsWithDeviceToken(ui::Application *application,
                                                                     const QByteArray &deviceToken) override;
    void applicationDidFailToRegisterForRemoteNotificationsWithError(ui::Application *application,
                                                                     const fnd::Error &error) override;
    void applicationDidReceiveRemoteNotification(ui::Application *application,
                                                 const QVariantMap &userInfo) override;
    void applicationDidReceiveLocalNotification(ui::Application *application,
                                                const QVariantMap &notification) override;
    // The completion is the managers' to call; the engine never calls it.
    void applicationPerformFetchWithCompletionHandler(ui::Application *application,
                                                      ui::BackgroundFetchCompletion completionHandler) override;
    // All three reach the managers as applicationHandleOpenURL with the URL alone.
    bool applicationHandleOpenURL(ui::Application *application, const QUrl &url) override;
    bool applicationOpenURLOptions(ui::Application *application, const QUrl &url,
                                   const QVariantMap &options) override;
    bool applicationOpenURLSourceApplicationAnnotation(ui::Application *application, const QUrl &url,
                                                       const QString &sourceApplication,
                                                       const QVariant &annotation) override;

    // ---- start-up, main screen and push routing (L3) ------------------------------
    // Building the first screen reaches every subsystem, so it is the
    // application's own code (app/lib/KXAppEngine+Startup.cpp); the answers other
    // code asks for are here (KXAppEngine+L3.cpp), and the system-message
    // refresh is the push subsystem's, which registers it at start-up
    // (push/KXAppEngine+SystemMessage.h).
    //
    // After the managers' launch: the toast defaults, the emoji pictures, the
    // splash screen (either splash switch on) or the main screen, the web user
    // agent, the launch bookkeeping, and the stored theme applied again.
    void initView();
    // The splash screen as the root of the theme window; the main screen
    // follows its outcome.
    void showSplashController();
    // The tab bar of MainFrame inside the navigation controller, as the root
    // of the theme window; both kept here (weakly). Then the home advert, its
    // refresh on every newer remote configuration, and the push routes.
    void showMainController();
    // The web engine's own user agent under "secretAgent"; with the
    // application's suffix, what every web view sends ("UserAgent").
    void setWebViewUserAgrent();
    // "announcement.now" once, "device_id" from the server while none is
    // stored, then the system messages.
    void firstLaunch();
    void showAd();
    // The splash screen's outcomes: the main screen, then what a tap asks.
    void splashViewControllerDidSplashAdLoad(SplashViewController *splash, bool loaded);
    void splashViewControllerDidClichedAdUrl(SplashViewController *splash, KXAdClickKind kind, const QUrl &url);
    void splashViewControllerDidSplashAdDismiss(SplashViewController *splash);
    // The store sheet's done button: the sheet goes, animated.
    void productViewControllerDidFinish(ui::StoreProductSheet *sheet);
    // What a push payload does, by its "type" (missing or not a number is 0).
    void routeGetuiPayload(const KXPushTransparentPayload &payload);
    void routeAPNSPayload(const KXPushAPNSPayload &payload);

    // The root screen of the application delegate's window, or the screen it
    // presents (one level): where sheets and pages are presented over
    // whatever shows. Null before a first screen.
    ui::ViewController *currentRootViewController() const;
    // An information toast.
    void showToastWith(const QString &text);
    // The launch picture of the main screen's size in points; null for a
    // size without one.
    ui::Image placehoderImage() const;

    // Asks for the message groups with the current user's read and delete
    // marks; the answer sets systemMsgArray, systemMsgGetDone and the unread
    // count, is stored per user, and is announced by
    // SystemMessageRefreshDownNotification (with the list, or the error).
    // The push subsystem, above this library, does the work; until it has
    // registered its refresh nothing is asked.
    void refreshSystemMessage();
    using SystemMessageRefresh = void (*)(KXAppEngine &engine);
    static void setSystemMessageRefresh(SystemMessageRefresh refresh);
    static inline const QString SystemMessageRefreshDownNotification =
        QStringLiteral("SystemMessageRefreshDownNotification");

    // ---- traffic saving (user default UserInfo_isSaveNetworkModel) -----------------
    bool saveNetworkModel() const;
    // Stored and written out at once.
    void setSaveNetworkModel(bool on);
    // True only while the switch is on and the network is reached over the
    // cellular interface: off on Wi-Fi, unreachable and while still unknown.
    static bool isSaveNetworkModel();

    // ---- configuration (KXAppEngine+Config.cpp) ---------------------------------
    // Each dictionary is loaded on first use; a missing or unreadable file
    // leaves none, so the next read tries again and every reader answers as
    // for a missing key.
    static QVariantMap systemConfigDic();
    // Caches/ucm.plist when it exists (even when it does not parse), else the bundle's ucm.plist.
    static QVariantMap ucmConfigDic();
    static QVariantMap loadUCMConfigDic();
    // The day or the night colour table, by the theme manager's theme type.
    static QVariantMap colorConfigDic();
    // Reloads the table of the current theme and empties the colour cache.
    static QVariantMap loadColorConfigDic();
    // Colours by colour text (not by key), emptied by every colour-table load.
    static QHash<QString, QColor> &colorConfigCache();

    // A missing key logs "获取System配置出错：<key>"; a value of another type is
    // absent, silently.
    static QString stringForSystemKey(const QString &key);
    static std::optional<QVariantMap> dictionaryForSystemKey(const QString &key);
    static std::optional<QVariantList> arrayForSystemKey(const QString &key);
    // The address under the key, moved to $KX_SERVER_BASE in the test
    // environment as the server table's addresses are.
    static QString addressForSystemKey(const QString &key);

    // Only string values count; nothing is logged.
    static QString stringForUCMKey(const QString &key);
    // "1", "true", "YES" are true; "0", "", "false" and a missing key are false.
    static bool boolForUCMKey(const QString &key);

    // A colour value is one or more hexadecimal colour texts joined by "-".
    static QString stringForColorKey(const QString &colorKey);
    // The first colour of the value; invalid when there is none.
    static QColor colorForColorKey(const QString &colorKey);
    // Every colour of the value that parses, in order.
    static QList<QColor> arrayForColorKey(const QString &colorKey);
    // 1 x 1 filled with colorForColorKey(); null when there is no colour.
    static QImage imageForColorKey(const QString &colorKey);

    // The stored environment, else the address table's "default" entry; any
    // other name is online.
    static KXPlantformType plantformType();
    // 0, 1 or 2 is stored; any other number removes the stored choice.
    static void setPlantformType(int type);

    // The base address of a server in the current environment; null (with an
    // error line) for a type outside 0..9 or a missing address.
    // For tests only: when $KX_SERVER_BASE is set (e.g. "http://127.0.0.1:40123"),
    // the test environment's addresses keep their path but take that scheme,
    // host and port, so they reach a development server on any port.
    static QString urlForApiType(int apiType);
    static QString urlForGame();
    static QString urlForUser();
    static QString urlForUcm();
    static QString urlForLua();
    static QString urlForVideoLua();
    static QString urlForVideoWork();
    static QString urlForUpLoadFile();
    static QString urlForBet();
    static QString urlForAdvert();
    static QString urlForSelfAdvert();

private:
    KXAppEngine();
    ~KXAppEngine() override = default;

    // Calls `deliver` on every manager that answers Event, in registration order.
    template <class Event, class Deliver>
    void fanOut(Deliver deliver) const;
    template <class Event, class Deliver>
    bool fanOutCombined(Deliver deliver) const;

    std::vector<Manager> m_managerArray;
    std::vector<Manager> m_heldManagers;
    // Start-up state of L3: the splash screen's delegate, the push routes and
    // the remote-configuration observer of the main screen.
    std::shared_ptr<SplashViewControllerDelegate> m_splashDelegate;
    fnd::Subscription m_getuiPayloadRoute;
    fnd::Subscription m_apnsPayloadRoute;
    fnd::NotificationCenter::Token m_adObserver;
    QPointer<ui::NavigationController> m_navigationController;
    QPointer<ui::TabBarController> m_tabBarController;
    fnd::log::OutputId m_consoleLog = 0;
    fnd::log::OutputId m_systemLog = 0;
    std::shared_ptr<KXMessageStateModel> m_messageStat;
    QList<std::shared_ptr<VZNotifyListData>> m_systemMsgArray;
    bool m_systemMsgGetDone = false;
    int m_unreadSystemMessageCount = 0;
};

template <class T>
std::shared_ptr<T> KXAppEngine::managerWithClass()
{
    for (const Manager &manager : shareEngine().m_managerArray) {
        if (auto typed = std::dynamic_pointer_cast<T>(manager))
            return typed;
    }
    return nullptr;
}
