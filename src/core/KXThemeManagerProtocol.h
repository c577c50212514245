#pragma once

#include "ui/ApplicationEvents.h"

class QObject;

// What the rest of the application asks of the day and night theme manager,
// reached through KXAppEngine::themeManager().
class KXThemeManagerProtocol : public virtual ui::ApplicationEventTarget {
public:
    // Theme types: 0 day, 1 night.
    virtual int themeType() const = 0;
    virtual void switchToTheme(int themeType) = 0;
    // An observer that answers viewSwitchTheme is told of every switch, once
    // however often it is added; other objects are ignored.
    virtual void addThemeObserver(QObject *observer) = 0;
    virtual void removeThemeObserver(QObject *observer) = 0;
};
