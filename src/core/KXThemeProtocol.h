#pragma once

// What a screen, cell or view adopts to follow the day and night theme: on
// every switch it re-applies its colour keys and reloads its pictures by name
// (the lookup then finds the other theme's variants). Adopted next to the
// QObject base, so the theme manager can ask any object whether it answers.
class KXThemeProtocol {
public:
    virtual ~KXThemeProtocol() = default;
    virtual void viewSwitchTheme() = 0;
};
