#include "app/lib/ApplicationStateEvents.h"

#include <QGuiApplication>

ApplicationStateEvents::ApplicationStateEvents(ui::ApplicationDelegate &delegate, QObject *parent)
    : QObject(parent)
    , m_delegate(delegate)
{
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) { applyState(state); });
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { terminate(); });
    }
}

ApplicationStateEvents::Phase ApplicationStateEvents::phaseOf(Qt::ApplicationState state)
{
    switch (state) {
    case Qt::ApplicationActive:
        return Phase::Active;
    case Qt::ApplicationInactive:
        return Phase::Inactive;
    default:
        return Phase::Background;
    }
}

void ApplicationStateEvents::start(const QVariantMap &launchOptions)
{
    if (m_phase != Phase::NotRunning)
        return;
    m_delegate.applicationDidFinishLaunchingWithOptions(nullptr, launchOptions);
    m_phase = Phase::Active;
    m_delegate.applicationDidBecomeActive(nullptr);
}

void ApplicationStateEvents::applyState(Qt::ApplicationState state)
{
    const Phase to = phaseOf(state);
    if (m_phase == Phase::NotRunning || to == m_phase)
        return;
    if (m_phase == Phase::Active)
        m_delegate.applicationWillResignActive(nullptr);
    if (m_phase == Phase::Background)
        m_delegate.applicationWillEnterForeground(nullptr);
    if (to == Phase::Background)
        m_delegate.applicationDidEnterBackground(nullptr);
    if (to == Phase::Active)
        m_delegate.applicationDidBecomeActive(nullptr);
    m_phase = to;
}

void ApplicationStateEvents::terminate()
{
    if (m_phase == Phase::NotRunning)
        return;
    m_phase = Phase::NotRunning;
    m_delegate.applicationWillTerminate(nullptr);
}
