#pragma once

#include "foundation/Error.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include <functional>

// The application's life events, one small interface per event. An object
// that wants an event adopts its interface; whoever hands events out asks
// with dynamic_cast whether the object answers it, so an object implements
// only the events it needs and "does it answer X" stays a question one can ask.
//
// Header only: it names the application through an opaque pointer and passes
// plain values, so services can take events without the rest of the view layer.
namespace ui {

class Application;

// The common root of every event interface. Holds nothing; it lets a list
// keep event receivers of unrelated classes and ask each what it answers.
class ApplicationEventTarget {
public:
    virtual ~ApplicationEventTarget() = default;
};

// Launch options: the user information of the remote notification whose tap
// started the application (a QVariantMap).
inline const QString LaunchOptionsRemoteNotificationKey = QStringLiteral("remoteNotification");

// What a background fetch found, told to the completion of performFetch.
enum class BackgroundFetchResult { NewData = 0, NoData = 1, Failed = 2 };
using BackgroundFetchCompletion = std::function<void(BackgroundFetchResult)>;

class AppDidFinishLaunching : public virtual ApplicationEventTarget {
public:
    virtual bool applicationDidFinishLaunchingWithOptions(Application *application,
                                                          const QVariantMap &launchOptions) = 0;
};

class AppDidBecomeActive : public virtual ApplicationEventTarget {
public:
    virtual void applicationDidBecomeActive(Application *application) = 0;
};

class AppWillResignActive : public virtual ApplicationEventTarget {
public:
    virtual void applicationWillResignActive(Application *application) = 0;
};

class AppDidEnterBackground : public virtual ApplicationEventTarget {
public:
    virtual void applicationDidEnterBackground(Application *application) = 0;
};

class AppWillEnterForeground : public virtual ApplicationEventTarget {
public:
    virtual void applicationWillEnterForeground(Application *application) = 0;
};

class AppWillTerminate : public virtual ApplicationEventTarget {
public:
    virtual void applicationWillTerminate(Application *application) = 0;
};

// The user's answer to the notification permission request (badge, sound,
// alert, ...), as the application reports it.
class AppDidRegisterUserNotificationSettings : public virtual ApplicationEventTarget {
public:
    virtual void applicationDidRegisterUserNotificationSettings(Application *application,
                                                                const QVariantMap &settings) = 0;
};

// The raw bytes of the push device token.
class AppDidRegisterForRemoteNotifications : public virtual ApplicationEventTarget {
public:
    virtual void applicationDidRegisterForRemoteNotificationsWithDeviceToken(Application *application,
                                                                             const QByteArray &deviceToken) = 0;
};

class AppDidFailToRegisterForRemoteNotifications : public virtual ApplicationEventTarget {
public:
    virtual void applicationDidFailToRegisterForRemoteNotificationsWithError(Application *application,
                                                                             const fnd::Error &error) = 0;
};

// The notification's user information.
class AppDidReceiveRemoteNotification : public virtual ApplicationEventTarget {
public:
    virtual void applicationDidReceiveRemoteNotification(Application *application,
                                                         const QVariantMap &userInfo) = 0;
};

// The fired local notification, as its user information.
class AppDidReceiveLocalNotification : public virtual ApplicationEventTarget {
public:
    virtual void applicationDidReceiveLocalNotification(Application *application,
                                                        const QVariantMap &notification) = 0;
};

class AppPerformFetch : public virtual ApplicationEventTarget {
public:
    virtual void applicationPerformFetchWithCompletionHandler(Application *application,
                                                              BackgroundFetchCompletion completionHandler) = 0;
};

class AppHandleOpenURL : public virtual ApplicationEventTarget {
public:
    virtual bool applicationHandleOpenURL(Application *application, const QUrl &url) = 0;
};

class AppOpenURLWithOptions : public virtual ApplicationEventTarget {
public:
    virtual bool applicationOpenURLOptions(Application *application, const QUrl &url,
                                           const QVariantMap &options) = 0;
};

class AppOpenURLFromSourceApplication : public virtual ApplicationEventTarget {
public:
    virtual bool applicationOpenURLSourceApplicationAnnotation(Application *application, const QUrl &url,
                                                               const QString &sourceApplication,
                                                               const QVariant &annotation) = 0;
};

// The application's delegate answers every event; the application hands
// each event it sees to it.
class ApplicationDelegate : public AppDidFinishLaunching,
                            public AppDidBecomeActive,
                            public AppWillResignActive,
                            public AppDidEnterBackground,
                            public AppWillEnterForeground,
                            public AppWillTerminate,
                            public AppDidRegisterUserNotificationSettings,
                            public AppDidRegisterForRemoteNotifications,
                            public AppDidFailToRegisterForRemoteNotifications,
                            public AppDidReceiveRemoteNotification,
                            public AppDidReceiveLocalNotification,
                            public AppPerformFetch,
                            public AppHandleOpenURL,
                            public AppOpenURLWithOptions,
                            public AppOpenURLFromSourceApplication {};

} // namespace ui
