#pragma once

#include "ui/Animation.h"
#include "ui/Geometry.h"
#include "ui/HostWindow.h"
#include "ui/controls/TextInputTraits.h"
#include "ui/keyboard/KeyboardView.h"
#include "ui/overlays/OverlayWindow.h"

#include <QObject>
#include <QPointer>

namespace fnd {
struct Notification;
}

namespace ui {

// The phone's keyboard, simulated: while a text input (a text field, an
// editable text view) is the first responder, a keyboard area slides up
// from the bottom of the host window, and the keyboard notifications go out
// on the default notification centre as on the phone, so input bars and
// alerts move out of its way. Typing itself comes from the desktop keyboard.
//
// Order of the notifications: will-change-frame, will-show (or will-hide),
// then, when the slide ends, did-change-frame, did-show (or did-hide). Each
// carries the begin and end frames (screen coordinates), the duration and
// the curve. Moving from one text input to another keeps the keyboard up and
// posts nothing; so does resigning one and focusing another in the same
// turn of the main loop, since the keyboard follows the first responder once
// the turn's changes are done (after the input's did-begin-editing).
//
// The keyboard follows the first responder once installed (at start-up).
class Keyboard : public QObject {
    Q_OBJECT

public:
    static constexpr const char *WillShowNotification = "ui.KeyboardWillShow";
    static constexpr const char *DidShowNotification = "ui.KeyboardDidShow";
    static constexpr const char *WillHideNotification = "ui.KeyboardWillHide";
    static constexpr const char *DidHideNotification = "ui.KeyboardDidHide";
    static constexpr const char *WillChangeFrameNotification = "ui.KeyboardWillChangeFrame";
    static constexpr const char *DidChangeFrameNotification = "ui.KeyboardDidChangeFrame";

    // User information of the notifications: frames as QRectF, the duration
    // in seconds as a double, the curve as the unsigned number of AnimationCurve.
    static constexpr const char *FrameBeginUserInfoKey = "ui.KeyboardFrameBegin";
    static constexpr const char *FrameEndUserInfoKey = "ui.KeyboardFrameEnd";
    static constexpr const char *AnimationDurationUserInfoKey = "ui.KeyboardAnimationDuration";
    static constexpr const char *AnimationCurveUserInfoKey = "ui.KeyboardAnimationCurve";

    // A keyboard notification's user information, read back.
    struct Info {
        Rect beginFrame;
        Rect endFrame;
        double duration = 0;
        unsigned curve = 0;
        AnimationCurve animationCurve() const { return AnimationCurve(curve <= 3 ? curve : 0); }
    };
    static Info info(const fnd::Notification &notification);

    static constexpr double Height = 216;
    static constexpr double AnimationDuration = 0.25;
    static constexpr AnimationCurve Curve = AnimationCurve::EaseInOut;

    static Keyboard &shared();

    // Starts (and stops) following the first responder. Stopping puts a
    // keyboard that is up away at once.
    static void install();
    static void uninstall();
    static bool isInstalled();

    // Up or coming up (from will-show to will-hide).
    bool isVisible() const { return m_visible; }
    // Where the keyboard is or is going, in screen coordinates; below the
    // screen while hidden.
    Rect frame() const { return m_frame; }
    // The host the keyboard is up in, or null.
    HostWindow *host() const { return m_visible ? m_host.data() : nullptr; }
    // How much of the bottom of the host's screen the keyboard covers now.
    double coveredHeight(const HostWindow *host) const;
    // The drawn keyboard while it is on screen, or null.
    KeyboardView *view() const { return m_view; }

private:
    Keyboard() = default;
    void firstResponderChanged();
    void update();
    void show(HostWindow *host, KeyboardType type);
    void hide(bool animated);
    void post(const char *name, const Rect &begin, const Rect &end, double duration) const;
    Rect shownFrame(const HostWindow *host) const;
    Rect hiddenFrame(const HostWindow *host) const;

    bool m_visible = false;
    bool m_updateQueued = false;
    Rect m_frame;
    QPointer<HostWindow> m_host;
    QPointer<OverlayWindow> m_window;
    QPointer<KeyboardView> m_view;
    quint64 m_generation = 0;
};

} // namespace ui
