#pragma once

#include "core/KXThemeManagerProtocol.h"
#include "ui/ApplicationEvents.h"

#include <QString>

// Theme types; stored under USERINFO_THEME_TYPE, where anything but 1 is day.
enum KXThemeType : int {
    KXThemeTypeDay = 0,
    KXThemeTypeNight = 1,
};

// The day and night theme: keeps the chosen theme across runs, and on a
// switch dims the theme window, reloads the colour table and tells every
// registered observer (KXThemeProtocol) to re-apply its colours, in that
// order, synchronously on the main thread. Registered second with the engine.
class KXThemeManager : public KXThemeManagerProtocol, public ui::AppDidFinishLaunching {
public:
    static inline const QString ThemeTypeDefaultsKey = QStringLiteral("USERINFO_THEME_TYPE");
    // Posted after the new colours are loaded; the object is the type as a number.
    static inline const QString ThemeChangedNotification = QStringLiteral("ThemeChangedNotification");

    // Also puts the theme's picture lookup in place (night__ variants first
    // while the night theme is on).
    KXThemeManager();

    // Reads the stored theme; draws nothing (the engine switches to the
    // theme once the main screen is up). Answers true.
    bool applicationDidFinishLaunchingWithOptions(ui::Application *application,
                                                  const QVariantMap &launchOptions) override;

    int themeType() const override { return m_themeType; }
    void switchToTheme(int themeType) override;
    void addThemeObserver(QObject *observer) override;
    void removeThemeObserver(QObject *observer) override;

    // The stored choice: night only when the stored value is 1.
    static int storedThemeType();

private:
    int m_themeType = KXThemeTypeDay;
};
