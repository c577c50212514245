#include "ui/keyboard/Keyboard.h"

#include "foundation/Dispatch.h"
#include "foundation/NotificationCenter.h"
#include "ui/HostWindow.h"
#include "ui/Responder.h"
#include "ui/Window.h"
#include "ui/controls/TextField.h"
#include "ui/controls/TextView.h"
#include "ui/keyboard/KeyboardView.h"
#include "ui/overlays/OverlayWindow.h"

#include <QRectF>

#include <optional>

namespace ui {

namespace {

bool s_installed = false;

// The keyboard type of the first responder when it takes typed text.
std::optional<KeyboardType> textInputType(Responder *responder)
{
    if (auto *field = dynamic_cast<TextField *>(responder))
        return field->keyboardType();
    if (auto *text = dynamic_cast<TextView *>(responder); text && text->isEditable())
        return text->keyboardType();
    return std::nullopt;
}

HostWindow *hostOf(Responder *responder)
{
    if (auto *view = dynamic_cast<View *>(responder)) {
        if (Window *window = view->window(); window && window->host())
            return window->host();
    }
    return HostWindow::current();
}

} // namespace

Keyboard &Keyboard::shared()
{
    static Keyboard *keyboard = new Keyboard;
    return *keyboard;
}

void Keyboard::install()
{
    s_installed = true;
    Responder::setFirstResponderObserver([](Responder *, Responder *) { shared().firstResponderChanged(); });
    shared().firstResponderChanged();
}

void Keyboard::uninstall()
{
    if (!s_installed)
        return;
    s_installed = false;
    Responder::setFirstResponderObserver({});
    if (shared().m_visible)
        shared().hide(false);
}

bool Keyboard::isInstalled()
{
    return s_installed;
}

Keyboard::Info Keyboard::info(const fnd::Notification &notification)
{
    const QVariantMap &user = notification.userInfo;
    Info info;
    info.beginFrame = Rect::fromQRectF(user.value(FrameBeginUserInfoKey).toRectF());
    info.endFrame = Rect::fromQRectF(user.value(FrameEndUserInfoKey).toRectF());
    info.duration = user.value(AnimationDurationUserInfoKey).toDouble();
    info.curve = user.value(AnimationCurveUserInfoKey).toUInt();
    return info;
}

double Keyboard::coveredHeight(const HostWindow *host) const
{
    if (!m_visible || !host || m_host != host)
        return 0;
    return std::max(0.0, host->screenSize().height - m_frame.minY());
}

void Keyboard::firstResponderChanged()
{
    // Wait for the rest of the change (a resign followed by a become, the
    // input's own did-begin-editing) before the keyboard acts on it.
    if (m_updateQueued)
        return;
    m_updateQueued = true;
    fnd::Dispatch::main([this] {
        m_updateQueued = false;
        if (s_installed)
            update();
    });
}

void Keyboard::update()
{
    Responder *responder = Responder::firstResponder();
    const std::optional<KeyboardType> type = textInputType(responder);
    HostWindow *host = type ? hostOf(responder) : nullptr;
    // A keyboard left in another host (a host that went) goes at once.
    if (m_visible && (!type || host != m_host))
        hide(/*animated=*/!type && m_host);
    if (!type || !host)
        return;
    if (!m_visible)
        show(host, *type);
    else if (m_view)
        m_view->setKeyboardType(*type);
}

Rect Keyboard::shownFrame(const HostWindow *host) const
{
    const Size screen = host ? host->screenSize() : HostWindow::defaultSize();
    return {0, screen.height - Height, screen.width, Height};
}

Rect Keyboard::hiddenFrame(const HostWindow *host) const
{
    const Size screen = host ? host->screenSize() : HostWindow::defaultSize();
    return {0, screen.height, screen.width, Height};
}

void Keyboard::show(HostWindow *host, KeyboardType type)
{
    const Rect begin = hiddenFrame(host), end = shownFrame(host);
    m_visible = true;
    m_host = host;
    m_frame = end;
    const quint64 generation = ++m_generation;

    if (!m_window) {
        m_window = new OverlayWindow(OverlayWindow::LevelKeyboard, host);
        m_window->setPassesTouchesThrough(true);
        m_view = new KeyboardView(begin);
        m_view->setAutoresizingMask(FlexibleWidth | FlexibleTopMargin);
        m_window->addSubview(m_view);
        m_window->present();
    }
    m_view->setKeyboardType(type);

    post(WillChangeFrameNotification, begin, end, AnimationDuration);
    post(WillShowNotification, begin, end, AnimationDuration);
    AnimationOptions options;
    options.curve = Curve;
    options.beginFromCurrentState = true;
    QPointer<KeyboardView> view = m_view;
    Animation::animate(
        AnimationDuration, 0, options, [view, end] { if (view) view->setFrame(end); },
        [this, generation, begin, end](bool) {
            if (generation != m_generation)
                return;
            post(DidChangeFrameNotification, begin, end, AnimationDuration);
            post(DidShowNotification, begin, end, AnimationDuration);
        });
}

void Keyboard::hide(bool animated)
{
    const Rect begin = m_frame, end = hiddenFrame(m_host);
    m_visible = false;
    m_frame = end;
    const quint64 generation = ++m_generation;
    const double duration = animated && m_view ? AnimationDuration : 0;

    auto finish = [this, generation, begin, end, duration](bool) {
        if (generation != m_generation)
            return;
        post(DidChangeFrameNotification, begin, end, duration);
        post(DidHideNotification, begin, end, duration);
        if (m_window) {
            m_window->setHidden(true);
            m_window->deleteLater();
        }
        m_window = nullptr;
        m_view = nullptr;
    };
    post(WillChangeFrameNotification, begin, end, duration);
    post(WillHideNotification, begin, end, duration);
    if (duration == 0) {
        if (m_view)
            m_view->setFrame(end);
        finish(true);
        return;
    }
    AnimationOptions options;
    options.curve = Curve;
    options.beginFromCurrentState = true;
    QPointer<KeyboardView> view = m_view;
    Animation::animate(duration, 0, options, [view, end] { if (view) view->setFrame(end); }, finish);
}

void Keyboard::post(const char *name, const Rect &begin, const Rect &end, double duration) const
{
    QVariantMap user;
    user.insert(FrameBeginUserInfoKey, begin.toQRectF());
    user.insert(FrameEndUserInfoKey, end.toQRectF());
    user.insert(AnimationDurationUserInfoKey, duration);
    user.insert(AnimationCurveUserInfoKey, unsigned(Curve));
    fnd::NotificationCenter::defaultCenter().post(QString::fromLatin1(name), QVariant(), user);
}

} // namespace ui
