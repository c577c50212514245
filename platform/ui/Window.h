#pragma once

#include "ui/View.h"

namespace ui {

class HostWindow;
class ViewController;

// One of the application's windows: a full-size view inside the host window,
// stacked with the others by level (and, on one level, by the order in which
// they were shown). Hidden until shown. One window is the key window.
class Window : public View {
    Q_OBJECT

public:
    static constexpr double LevelNormal = 0;
    static constexpr double LevelStatusBar = 1000;
    static constexpr double LevelAlert = 2000;

    // Joins the host's stack (the current host by default).
    explicit Window(HostWindow *host = nullptr);
    ~Window() override;

    HostWindow *host() const;
    double windowLevel() const { return m_level; }
    void setWindowLevel(double level);

    bool isKeyWindow() const;
    void makeKeyWindow();
    void makeKeyAndVisible();
    // The current host's key window.
    static Window *keyWindow();

    // The controller whose view fills the window, behind anything else the
    // window holds; the window owns it. A replaced root is released at the
    // next loop turn unless claimed.
    ViewController *rootViewController() const;
    void setRootViewController(ViewController *controller);

    // Called when the window gains and loses key status.
    virtual void becomeKeyWindow() {}
    virtual void resignKeyWindow() {}

private:
    friend class HostWindow;
    void hiddenDidChange() override;
    QPointer<HostWindow> m_host;
    QPointer<ViewController> m_rootViewController;
    double m_level = LevelNormal;
    quint64 m_shownOrder = 0;
};

} // namespace ui
