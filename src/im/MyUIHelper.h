#pragma once

#include <QColor>
#include <QFont>

namespace ui {
class NavigationBar;
}

// The chat module's look of navigation bars, bar buttons and tab items.
// The view layer has no application-wide appearance of its own: the
// application look is kept here (appAppearance) and given to each bar by
// applyAppAppearance; the status bar turns light at once.
class MyUIHelper {
public:
    struct AppAppearance {
        bool configured = false;
        QColor barButtonTint;
        QColor navigationBarTint;
        QColor navigationTint;
        QFont tabTitleFont;
        QColor tabTitleSelected;
        QColor tabTitleNormal;
    };

    // One instance, made on first use (safely under concurrent first calls).
    static MyUIHelper &sharedInstance();

    // Bold 22-point white title; an opaque bar.
    static void configAppearenceForNavigationBar(ui::NavigationBar *bar);
    static void configAppAppearance();
    // The application look, once configAppAppearance ran, on one bar.
    static void applyAppAppearance(ui::NavigationBar *bar);
    static const AppAppearance &appAppearance();

private:
    MyUIHelper() = default;
    AppAppearance m_appearance;
};
