#include "core/KXKeyboardObserver.h"

// Keyboard.h holds guarded pointers to these and needs them whole.
#include "ui/HostWindow.h"
#include "ui/keyboard/KeyboardView.h"
#include "ui/overlays/OverlayWindow.h"

#include "ui/keyboard/Keyboard.h"

#include <array>

namespace {

using Callback = void (KXKeyboardObserver::*)(const QRectF &, double, unsigned);

struct Route {
    const char *name;
    Callback callback;
};

// In the order the names are compared.
const std::array<Route, 4> &routes()
{
    static const std::array<Route, 4> table = {{
        {ui::Keyboard::WillShowNotification, &KXKeyboardObserver::keyboardWillShow},
        {ui::Keyboard::DidShowNotification, &KXKeyboardObserver::keyboardDidShow},
        {ui::Keyboard::WillHideNotification, &KXKeyboardObserver::keyboardWillHide},
        {ui::Keyboard::DidHideNotification, &KXKeyboardObserver::keyboardDidHide},
    }};
    return table;
}

} // namespace

KXKeyboardObserver::~KXKeyboardObserver() { unObserveKeyboard(); }

void KXKeyboardObserver::observeKeyboard()
{
    // Observing twice would deliver every notification twice.
    if (isObservingKeyboard())
        return;
    auto &center = fnd::NotificationCenter::defaultCenter();
    for (const Route &route : routes()) {
        m_tokens.push_back(center.addObserver(QString::fromLatin1(route.name), {}, nullptr,
                                              [this](const fnd::Notification &n) {
            handleKeyboardNotification(n);
        }));
    }
}

void KXKeyboardObserver::unObserveKeyboard()
{
    auto &center = fnd::NotificationCenter::defaultCenter();
    for (const fnd::NotificationCenter::Token &token : m_tokens)
        center.removeObserver(token);
    m_tokens.clear();
}

void KXKeyboardObserver::handleKeyboardNotification(const fnd::Notification &notification)
{
    const ui::Keyboard::Info info = ui::Keyboard::info(notification);
    for (const Route &route : routes()) {
        if (notification.name == QLatin1String(route.name)) {
            (this->*route.callback)(info.endFrame.toQRectF(), info.duration, info.curve);
            return;
        }
    }
}

void KXKeyboardObserver::keyboardWillShow(const QRectF &, double, unsigned) {}
void KXKeyboardObserver::keyboardDidShow(const QRectF &, double, unsigned) {}
void KXKeyboardObserver::keyboardWillHide(const QRectF &, double, unsigned) {}
void KXKeyboardObserver::keyboardDidHide(const QRectF &, double, unsigned) {}
