#pragma once

#include "ui/Animation.h"
#include "ui/controls/ContextCallback.h"
#include "ui/overlays/OverlayWindow.h"

#include <QPointer>

#include <functional>

namespace ui {

class HostWindow;

// What the alert and the action sheet share about being up in a window of
// their own at the alert level: the window, whether they are visible, the
// clicked, will-dismiss and did-dismiss callbacks with a button's index, a
// tap on a button and the last steps of going away.
template <class Overlay>
class AlertPresentation {
public:
    using Callback = std::function<void(Overlay &, int)>;

    explicit AlertPresentation(Overlay &overlay) : m_overlay(overlay) {}
    // A window still up goes with its overlay. The overlay may be going
    // because that window is (it is the window's subview), so the window is
    // reached only as a QObject here: its own part may be gone already.
    ~AlertPresentation()
    {
        if (m_window)
            m_window->deleteLater();
    }

    // From showing until dismissal begins.
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }

    OverlayWindow *window() const { return static_cast<OverlayWindow *>(m_window.data()); }
    OverlayWindow *openWindow(HostWindow *host)
    {
        auto *window = new OverlayWindow(Window::LevelAlert, host);
        m_window = window;
        return window;
    }

    void setClicked(QObject *context, Callback callback) { m_clicked.set(context, std::move(callback)); }
    void setWillDismiss(QObject *context, Callback callback) { m_willDismiss.set(context, std::move(callback)); }
    void setDidDismiss(QObject *context, Callback callback) { m_didDismiss.set(context, std::move(callback)); }

    // Clicked, then the overlay dismisses itself with the button's index.
    void buttonTapped(int index)
    {
        if (!m_visible)
            return;
        QPointer<Overlay> self(&m_overlay);
        m_clicked(m_overlay, index);
        if (self)
            m_overlay.dismissWithClickedButtonIndex(index, true);
    }

    // False when the callback deleted the overlay.
    bool announceWillDismiss(int index)
    {
        QPointer<Overlay> self(&m_overlay);
        m_willDismiss(m_overlay, index);
        return !self.isNull();
    }

    // The overlay's going-away animations (skipped when not animated or
    // without a window), then finishDismiss.
    void animateDismiss(int index, bool animated, double duration, Animation::Block animations)
    {
        if (!animated || !window()) {
            finishDismiss(index);
            return;
        }
        QPointer<Overlay> self(&m_overlay);
        // The presentation is a member of the overlay: it lives as long as `self`.
        Animation::animate(duration, std::move(animations), [this, self, index](bool) {
            if (self)
                finishDismiss(index);
        });
    }

private:
    // Did-dismiss, then the overlay leaves its window and the window goes.
    void finishDismiss(int index)
    {
        QPointer<OverlayWindow> window = this->window();
        m_window = nullptr;
        QPointer<Overlay> self(&m_overlay);
        m_didDismiss(m_overlay, index);
        if (self && window && m_overlay.superview() == window)
            m_overlay.removeFromSuperview();
        if (window) {
            window->setHidden(true);
            window->deleteLater();
        }
    }

    Overlay &m_overlay;
    bool m_visible = false;
    QPointer<QObject> m_window;
    ContextCallback<void(Overlay &, int)> m_clicked;
    ContextCallback<void(Overlay &, int)> m_willDismiss;
    ContextCallback<void(Overlay &, int)> m_didDismiss;
};

} // namespace ui
