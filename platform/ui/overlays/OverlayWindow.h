#pragma once

#include "ui/Window.h"

#include <functional>

namespace ui {

// A window of the overlays that float above the application: alerts and
// action sheets at the alert level, the keyboard above them. It is never
// made key, so the application's key window stays what it was. A window
// that passes touches through takes only the touches that land on one of
// its subviews; elsewhere they reach the windows below.
class OverlayWindow : public Window {
    Q_OBJECT

public:
    static constexpr double LevelKeyboard = LevelAlert + 100;

    explicit OverlayWindow(double level, HostWindow *host = nullptr);
    ~OverlayWindow() override;

    bool passesTouchesThrough() const { return m_passThrough; }
    void setPassesTouchesThrough(bool on) { m_passThrough = on; }

    // Runs in every layout pass of the window (after a size change too), so
    // an overlay can place itself within the screen.
    void setLayoutHandler(std::function<void()> handler);

    // Shows the window without taking key status from the application.
    void present();

    // The window an overlay that belongs to the application's screens joins
    // (toasts, the store sheet): the topmost visible window of the normal
    // level, or null when there is none.
    static Window *frontNormalWindow(HostWindow *host);

    View *hitTest(const Point &point, const Event *event = nullptr) override;

protected:
    void layoutSubviews() override;

private:
    bool m_passThrough = false;
    std::function<void()> m_layout;
};

} // namespace ui
