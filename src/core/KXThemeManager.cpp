#include "core/KXThemeManager.h"

#include "core/KXAppEngine.h"
#include "core/kxthemeimage.h"
#include "core/KXThemeProtocol.h"
#include "core/KXThemeWindow.h"

#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"

#include <QPointer>

KXThemeManager::KXThemeManager()
{
    kxthemeimage::installThemeLookup();
}

bool KXThemeManager::applicationDidFinishLaunchingWithOptions(ui::Application *, const QVariantMap &)
{
    m_themeType = storedThemeType();
    return true;
}

int KXThemeManager::storedThemeType()
{
    return fnd::UserDefaults::standard().integerForKey(ThemeTypeDefaultsKey) == KXThemeTypeNight
               ? KXThemeTypeNight
               : KXThemeTypeDay;
}

void KXThemeManager::switchToTheme(int themeType)
{
    const bool night = themeType == KXThemeTypeNight;
    m_themeType = themeType;
    fnd::UserDefaults &defaults = fnd::UserDefaults::standard();
    defaults.setInteger(night ? KXThemeTypeNight : KXThemeTypeDay, ThemeTypeDefaultsKey);
    KXThemeWindow::shareInstance()->showNight(night, true);
    defaults.synchronize();
    // Observers read colours in their handlers, so the new table comes first.
    KXAppEngine::loadColorConfigDic();
    fnd::NotificationCenter::defaultCenter().post(ThemeChangedNotification, QVariant(themeType));
}

void KXThemeManager::addThemeObserver(QObject *observer)
{
    if (!dynamic_cast<KXThemeProtocol *>(observer))
        return;
    fnd::NotificationCenter &center = fnd::NotificationCenter::defaultCenter();
    center.removeObserver(observer, ThemeChangedNotification);
    // Owned by the observer, so a destroyed one is forgotten without a word.
    center.addObserver(observer, ThemeChangedNotification, {}, nullptr,
                       [guard = QPointer<QObject>(observer)](const fnd::Notification &) {
                           if (auto *themed = dynamic_cast<KXThemeProtocol *>(guard.data()))
                               themed->viewSwitchTheme();
                       });
}

void KXThemeManager::removeThemeObserver(QObject *observer)
{
    if (observer)
        fnd::NotificationCenter::defaultCenter().removeObserver(observer, ThemeChangedNotification);
}
