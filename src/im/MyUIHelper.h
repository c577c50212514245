#pragma once

namespace ui {
class NavigationBar;
}

// The chat module's look of bars: one navigation bar's title and opacity,
// or the application-wide defaults that navigation bars, bar button items
// and tab items made afterwards start with.
class MyUIHelper {
public:
    // One instance, made on first use (safely under concurrent first calls).
    static MyUIHelper &sharedInstance();

    // Bold 22-point white title; an opaque bar.
    static void configAppearenceForNavigationBar(ui::NavigationBar *bar);
    // White bar buttons and navigation tint over a clear cyan bar, 10-point
    // tab titles in green when selected and dark grey otherwise, and light
    // status-bar text (at once).
    static void configAppAppearance();

private:
    MyUIHelper() = default;
};
