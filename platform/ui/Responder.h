#pragma once

#include "ui/Event.h"

#include <functional>

namespace ui {

// Something that takes part in touch handling and in keyboard focus: views,
// and the controllers that own a view. Touch calls a responder does not handle
// go on to the next responder (a view's superview, or the controller whose
// root view it is).
class Responder {
public:
    Responder() = default;
    Responder(const Responder &) = delete;
    Responder &operator=(const Responder &) = delete;
    virtual ~Responder();

    virtual Responder *nextResponder() const { return nullptr; }

    // Raw touches. The defaults pass the call on to nextResponder().
    virtual void touchesBegan(const TouchSet &touches, const Event &event);
    virtual void touchesMoved(const TouchSet &touches, const Event &event);
    virtual void touchesEnded(const TouchSet &touches, const Event &event);
    virtual void touchesCancelled(const TouchSet &touches, const Event &event);

    // The first responder receives typed text (text inputs). One at a time in
    // the process. Overrides of become/resign call the base and add their own
    // work (focusing the Qt editor, announcing the keyboard).
    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const { return s_firstResponder == this; }
    static Responder *firstResponder() { return s_firstResponder; }
    // Resigns the first responder even if it would refuse (its
    // resignFirstResponder() still runs, with canResign ignored).
    static void forceResignFirstResponder();

    // Told of every change of the first responder (the simulated keyboard
    // follows it). A move from one responder to another is one change, not
    // a resign and a become. `previous` may be mid-destruction: compare it,
    // never call it. One observer; setting another replaces it.
    using FirstResponderObserver = std::function<void(Responder *previous, Responder *current)>;
    static void setFirstResponderObserver(FirstResponderObserver observer);

protected:
    // True while a forced resign runs: overrides must not refuse then.
    static bool resignIsForced() { return s_forcing; }

private:
    static inline Responder *s_firstResponder = nullptr;
    static inline bool s_forcing = false;
    static inline bool s_switching = false;
    static void firstResponderChanged(Responder *previous, Responder *current);
};

} // namespace ui
