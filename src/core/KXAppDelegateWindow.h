#pragma once

namespace ui {
class Window;
}

// The application delegate's key window, which the engine sets whenever it
// installs a first screen and which other code presents over. The
// application's delegate adopts it; the engine finds it on the application
// object's delegate.
class KXAppDelegateWindow {
public:
    virtual ~KXAppDelegateWindow() = default;
    virtual ui::Window *window() const = 0;
    virtual void setWindow(ui::Window *window) = 0;

    // The shared application's delegate, when it adopts this; else null.
    static KXAppDelegateWindow *current();
};
