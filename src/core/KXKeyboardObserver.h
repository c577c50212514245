#pragma once

#include "foundation/NotificationCenter.h"

#include <QRectF>

#include <vector>

// Following the keyboard with overridable callbacks: a class derives from
// this, calls observeKeyboard(), and overrides the callbacks it needs; the
// others do nothing. Each callback gets the keyboard's end frame (screen
// points), the animation's duration in seconds and its curve. The
// registrations end with unObserveKeyboard() or, at the latest, with the object.
class KXKeyboardObserver {
public:
    KXKeyboardObserver() = default;
    virtual ~KXKeyboardObserver();
    KXKeyboardObserver(const KXKeyboardObserver &) = delete;
    KXKeyboardObserver &operator=(const KXKeyboardObserver &) = delete;

    // The four keyboard notifications, from any sender, to handleKeyboardNotification.
    void observeKeyboard();
    void unObserveKeyboard();
    bool isObservingKeyboard() const { return !m_tokens.empty(); }

    // Calls the callback named by the notification; other names are ignored.
    void handleKeyboardNotification(const fnd::Notification &notification);

    virtual void keyboardWillShow(const QRectF &endFrame, double duration, unsigned curve);
    virtual void keyboardDidShow(const QRectF &endFrame, double duration, unsigned curve);
    virtual void keyboardWillHide(const QRectF &endFrame, double duration, unsigned curve);
    virtual void keyboardDidHide(const QRectF &endFrame, double duration, unsigned curve);

private:
    std::vector<fnd::NotificationCenter::Token> m_tokens;
};
