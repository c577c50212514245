#pragma once

#include "ui/ApplicationEvents.h"
#include "ui/controllers/ControllerTypes.h"

#include <QObject>
#include <QUrl>

#include <functional>
#include <vector>

namespace ui {

class Window;

// The running application: its state (active, inactive, in the background),
// the delegate that hears its life events, and the process-wide answers
// screens ask of it (status bar, badge number, idle timer, opening an
// address elsewhere).
//
// Events reach the delegate through the deliver calls below; each keeps the
// platform's order, so asking for one that needs another first sends both
// (going to the background from active resigns first; becoming active from
// the background enters the foreground first). The desktop's own
// application state feeds the same calls once followSystemState() is on;
// tests and the run command (ApplicationEventCommand) call them directly.
// The life events are also posted on the default notification centre with
// the application as the object, under the names below.
class Application : public QObject {
    Q_OBJECT

public:
    enum class State { Active = 0, Inactive = 1, Background = 2 };

    static inline const QString DidFinishLaunchingNotification =
        QStringLiteral("UIApplicationDidFinishLaunchingNotification");
    static inline const QString DidBecomeActiveNotification =
        QStringLiteral("UIApplicationDidBecomeActiveNotification");
    static inline const QString WillResignActiveNotification =
        QStringLiteral("UIApplicationWillResignActiveNotification");
    static inline const QString DidEnterBackgroundNotification =
        QStringLiteral("UIApplicationDidEnterBackgroundNotification");
    static inline const QString WillEnterForegroundNotification =
        QStringLiteral("UIApplicationWillEnterForegroundNotification");
    static inline const QString WillTerminateNotification =
        QStringLiteral("UIApplicationWillTerminateNotification");

    // The program's: made on first use, lives for the process. Tests make
    // their own instances.
    static Application *sharedApplication();
    Application();
    ~Application() override;

    // Asked with dynamic_cast for each event (an ApplicationDelegate answers
    // them all). Not owned.
    ApplicationEventTarget *delegate() const { return m_delegate; }
    void setDelegate(ApplicationEventTarget *delegate) { m_delegate = delegate; }

    State applicationState() const { return m_state; }
    bool isLaunched() const { return m_launched; }
    bool isTerminated() const { return m_terminated; }

    // --- Delivering events --------------------------------------------------
    // Launch, then becoming active. Once per process: later calls are ignored
    // and answer false. Answers the delegate's answer.
    bool finishLaunching(const QVariantMap &launchOptions = {});
    void becomeActive();
    void resignActive();
    void enterBackground();
    void enterForeground();
    // Once; resigns first when active.
    void terminate();
    // --- Asking for notifications ---------------------------------------------------
    // The kinds a settings request asks for, or'ed under NotificationTypesKey.
    enum NotificationType { NotificationTypeBadge = 1, NotificationTypeSound = 2, NotificationTypeAlert = 4 };
    static inline const QString NotificationTypesKey = QStringLiteral("types");
    static inline const QString NotificationCategoriesKey = QStringLiteral("categories");
    // Nobody is asked here: every kind is granted, and the delegate hears the
    // settings asked for at the next turn of the main loop.
    void registerUserNotificationSettings(const QVariantMap &settings);
    // The delegate hears this device's token at the next turn of the main
    // loop: 32 random bytes made once and kept in the sandbox, so every run
    // of the installation has the same one.
    void registerForRemoteNotifications();
    bool isRegisteredForRemoteNotifications() const { return m_registeredForRemote; }
    // The kept token, made when there is none yet.
    static QByteArray deviceToken();
    static constexpr int DeviceTokenLength = 32;
    static inline const QString DeviceTokenFileName = QStringLiteral("RemoteNotificationDeviceToken.hex");

    void deliverUserNotificationSettings(const QVariantMap &settings);
    void deliverDeviceToken(const QByteArray &deviceToken);
    void deliverRegistrationFailure(const fnd::Error &error);
    void deliverRemoteNotification(const QVariantMap &userInfo);
    void deliverLocalNotification(const QVariantMap &notification);
    // The completion reaches the delegate; it must be called once (a second
    // call is ignored and logged). `done` hears the result.
    void performFetch(BackgroundFetchCompletion done = {});

    // An address opened from outside. The three forms are the platform's;
    // deliverOpenURL picks the richest one the delegate answers (options,
    // then source application, then the plain one), as the platform does.
    // Each answers the delegate's answer (false when it answers none).
    bool deliverOpenURL(const QUrl &url, const QString &sourceApplication = {},
                        const QVariantMap &options = {});
    bool deliverHandleOpenURL(const QUrl &url);
    bool deliverOpenURLWithOptions(const QUrl &url, const QVariantMap &options);
    bool deliverOpenURLFromSourceApplication(const QUrl &url, const QString &sourceApplication,
                                             const QVariant &annotation);

    // Follows the desktop's application state (focus, minimising, quitting).
    void followSystemState();

    // --- Opening addresses elsewhere ------------------------------------------
    using URLHandler = std::function<bool(const QUrl &url)>;
    // Who opens addresses outside the application (the desktop's browser
    // for web addresses). Without an opener nothing opens.
    void setURLOpener(URLHandler open, URLHandler canOpen = {});
    bool openURL(const QUrl &url);
    bool canOpenURL(const QUrl &url) const;

    // --- Answers kept for screens ------------------------------------------------
    bool isStatusBarHidden() const { return m_statusBarHidden; }
    void setStatusBarHidden(bool hidden, StatusBarAnimation animation = StatusBarAnimation::None);
    StatusBarStyle statusBarStyle() const { return m_statusBarStyle; }
    void setStatusBarStyle(StatusBarStyle style, bool animated = false);
    InterfaceOrientation statusBarOrientation() const { return m_statusBarOrientation; }
    void setStatusBarOrientation(InterfaceOrientation orientation, bool animated = false);
    int applicationIconBadgeNumber() const { return m_badgeNumber; }
    void setApplicationIconBadgeNumber(int number);
    bool isIdleTimerDisabled() const { return m_idleTimerDisabled; }
    void setIdleTimerDisabled(bool disabled) { m_idleTimerDisabled = disabled; }
    bool isReceivingRemoteControlEvents() const { return m_remoteControl; }
    void beginReceivingRemoteControlEvents() { m_remoteControl = true; }
    void endReceivingRemoteControlEvents() { m_remoteControl = false; }

    Window *keyWindow() const;
    std::vector<Window *> windows() const;

signals:
    void stateChanged(State state);
    void statusBarChanged();

private:
    template <class Event>
    Event *target() const;
    void post(const QString &name);
    void setState(State state);

    ApplicationEventTarget *m_delegate = nullptr;
    State m_state = State::Inactive;
    bool m_launched = false;
    bool m_terminated = false;
    bool m_following = false;
    URLHandler m_open;
    URLHandler m_canOpen;
    bool m_statusBarHidden = false;
    StatusBarStyle m_statusBarStyle = StatusBarStyle::Default;
    InterfaceOrientation m_statusBarOrientation = InterfaceOrientation::Portrait;
    int m_badgeNumber = 0;
    bool m_idleTimerDisabled = false;
    bool m_remoteControl = false;
    bool m_registeredForRemote = false;
};

} // namespace ui
