#include "ui/controllers/Application.h"

#include "foundation/NotificationCenter.h"
#include "foundation/Sandbox.h"
#include "ui/HostWindow.h"
#include "ui/Window.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTimer>

#include <memory>

Q_LOGGING_CATEGORY(lcApplication, "ui.application")

namespace ui {

Application::Application() = default;

Application::~Application() = default;

Application *Application::sharedApplication()
{
    // Never destroyed: late events during shutdown still find it.
    static Application *application = new Application;
    return application;
}

template <class Event>
Event *Application::target() const
{
    return dynamic_cast<Event *>(m_delegate);
}

void Application::post(const QString &name)
{
    fnd::NotificationCenter::defaultCenter().post(name, QVariant::fromValue(static_cast<QObject *>(this)));
}

void Application::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged(state);
}

// --- Life events ----------------------------------------------------------------

bool Application::finishLaunching(const QVariantMap &launchOptions)
{
    if (m_launched) {
        qCWarning(lcApplication) << "the application has launched already";
        return false;
    }
    m_launched = true;
    bool answer = true;
    if (auto *t = target<AppDidFinishLaunching>())
        answer = t->applicationDidFinishLaunchingWithOptions(this, launchOptions);
    fnd::NotificationCenter::defaultCenter().post(DidFinishLaunchingNotification,
                                                  QVariant::fromValue(static_cast<QObject *>(this)), launchOptions);
    becomeActive();
    return answer;
}

void Application::becomeActive()
{
    if (m_terminated)
        return;
    if (m_state == State::Background)
        enterForeground();
    if (m_state == State::Active)
        return;
    setState(State::Active);
    if (auto *t = target<AppDidBecomeActive>())
        t->applicationDidBecomeActive(this);
    post(DidBecomeActiveNotification);
}

void Application::resignActive()
{
    if (m_state != State::Active)
        return;
    if (auto *t = target<AppWillResignActive>())
        t->applicationWillResignActive(this);
    post(WillResignActiveNotification);
    setState(State::Inactive);
}

void Application::enterBackground()
{
    if (m_terminated)
        return;
    resignActive();
    if (m_state == State::Background)
        return;
    setState(State::Background);
    if (auto *t = target<AppDidEnterBackground>())
        t->applicationDidEnterBackground(this);
    post(DidEnterBackgroundNotification);
}

void Application::enterForeground()
{
    if (m_state != State::Background || m_terminated)
        return;
    if (auto *t = target<AppWillEnterForeground>())
        t->applicationWillEnterForeground(this);
    post(WillEnterForegroundNotification);
    setState(State::Inactive);
}

void Application::terminate()
{
    if (m_terminated)
        return;
    resignActive();
    m_terminated = true;
    if (auto *t = target<AppWillTerminate>())
        t->applicationWillTerminate(this);
    post(WillTerminateNotification);
}

// --- Notifications and fetch -------------------------------------------------------

void Application::registerUserNotificationSettings(const QVariantMap &settings)
{
    QTimer::singleShot(0, this, [this, settings] { deliverUserNotificationSettings(settings); });
}

void Application::registerForRemoteNotifications()
{
    m_registeredForRemote = true;
    QTimer::singleShot(0, this, [this] { deliverDeviceToken(deviceToken()); });
}

QByteArray Application::deviceToken()
{
    const QString path = QDir(fnd::Sandbox::preferences()).filePath(DeviceTokenFileName);
    QFile kept(path);
    if (kept.open(QIODevice::ReadOnly)) {
        const QByteArray token = QByteArray::fromHex(kept.readAll().trimmed());
        if (token.size() == DeviceTokenLength)
            return token;
    }
    QByteArray token(DeviceTokenLength, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(token.data()), DeviceTokenLength / 4);
    QDir().mkpath(fnd::Sandbox::preferences());
    QSaveFile file(path);
    // A token that cannot be kept still serves this run.
    if (!file.open(QIODevice::WriteOnly) || file.write(token.toHex()) < 0 || !file.commit())
        qCWarning(lcApplication) << "the device token could not be kept in" << path;
    return token;
}

void Application::deliverUserNotificationSettings(const QVariantMap &settings)
{
    if (auto *t = target<AppDidRegisterUserNotificationSettings>())
        t->applicationDidRegisterUserNotificationSettings(this, settings);
}

void Application::deliverDeviceToken(const QByteArray &deviceToken)
{
    if (auto *t = target<AppDidRegisterForRemoteNotifications>())
        t->applicationDidRegisterForRemoteNotificationsWithDeviceToken(this, deviceToken);
}

void Application::deliverRegistrationFailure(const fnd::Error &error)
{
    if (auto *t = target<AppDidFailToRegisterForRemoteNotifications>())
        t->applicationDidFailToRegisterForRemoteNotificationsWithError(this, error);
}

void Application::deliverRemoteNotification(const QVariantMap &userInfo)
{
    if (auto *t = target<AppDidReceiveRemoteNotification>())
        t->applicationDidReceiveRemoteNotification(this, userInfo);
}

void Application::deliverLocalNotification(const QVariantMap &notification)
{
    if (auto *t = target<AppDidReceiveLocalNotification>())
        t->applicationDidReceiveLocalNotification(this, notification);
}

void Application::performFetch(BackgroundFetchCompletion done)
{
    auto called = std::make_shared<bool>(false);
    BackgroundFetchCompletion completion = [called, done](BackgroundFetchResult result) {
        if (*called) {
            qCWarning(lcApplication) << "a background fetch was completed twice; the second call is ignored";
            return;
        }
        *called = true;
        if (done)
            done(result);
    };
    if (auto *t = target<AppPerformFetch>())
        t->applicationPerformFetchWithCompletionHandler(this, completion);
    else
        completion(BackgroundFetchResult::NoData);
}

// --- Opened addresses ------------------------------------------------------------

bool Application::deliverOpenURL(const QUrl &url, const QString &sourceApplication, const QVariantMap &options)
{
    if (target<AppOpenURLWithOptions>())
        return deliverOpenURLWithOptions(url, options);
    if (target<AppOpenURLFromSourceApplication>())
        return deliverOpenURLFromSourceApplication(url, sourceApplication, QVariant());
    return deliverHandleOpenURL(url);
}

bool Application::deliverHandleOpenURL(const QUrl &url)
{
    auto *t = target<AppHandleOpenURL>();
    return t && t->applicationHandleOpenURL(this, url);
}

bool Application::deliverOpenURLWithOptions(const QUrl &url, const QVariantMap &options)
{
    auto *t = target<AppOpenURLWithOptions>();
    return t && t->applicationOpenURLOptions(this, url, options);
}

bool Application::deliverOpenURLFromSourceApplication(const QUrl &url, const QString &sourceApplication,
                                                      const QVariant &annotation)
{
    auto *t = target<AppOpenURLFromSourceApplication>();
    return t && t->applicationOpenURLSourceApplicationAnnotation(this, url, sourceApplication, annotation);
}

// --- The desktop's state ------------------------------------------------------------

void Application::followSystemState()
{
    if (m_following || !qGuiApp)
        return;
    m_following = true;
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (!m_launched)
            return;
        switch (state) {
        case Qt::ApplicationActive:
            becomeActive();
            break;
        case Qt::ApplicationInactive:
            resignActive();
            break;
        case Qt::ApplicationHidden:
        case Qt::ApplicationSuspended:
            enterBackground();
            break;
        }
    });
    connect(qGuiApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (m_launched)
            terminate();
    });
}

// --- Opening addresses elsewhere ------------------------------------------------------

void Application::setURLOpener(URLHandler open, URLHandler canOpen)
{
    m_open = std::move(open);
    m_canOpen = std::move(canOpen);
}

bool Application::openURL(const QUrl &url)
{
    if (!m_open) {
        qCWarning(lcApplication) << "no opener for" << url.scheme() << "addresses; not opened";
        return false;
    }
    return m_open(url);
}

bool Application::canOpenURL(const QUrl &url) const
{
    if (m_canOpen)
        return m_canOpen(url);
    return m_open && url.isValid();
}

// --- Answers ---------------------------------------------------------------------------

void Application::setStatusBarHidden(bool hidden, StatusBarAnimation)
{
    if (hidden == m_statusBarHidden)
        return;
    m_statusBarHidden = hidden;
    emit statusBarChanged();
}

void Application::setStatusBarStyle(StatusBarStyle style, bool)
{
    if (style == m_statusBarStyle)
        return;
    m_statusBarStyle = style;
    emit statusBarChanged();
}

void Application::setStatusBarOrientation(InterfaceOrientation orientation, bool)
{
    if (orientation == m_statusBarOrientation)
        return;
    m_statusBarOrientation = orientation;
    emit statusBarChanged();
}

void Application::setApplicationIconBadgeNumber(int number)
{
    m_badgeNumber = std::max(0, number);
}

Window *Application::keyWindow() const
{
    return Window::keyWindow();
}

std::vector<Window *> Application::windows() const
{
    HostWindow *host = HostWindow::current();
    return host ? host->windows() : std::vector<Window *>{};
}

} // namespace ui
