#pragma once

#include "ui/Event.h"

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

protected:
    // True while a forced resign runs: overrides must not refuse then.
    static bool resignIsForced() { return s_forcing; }

private:
    static inline Responder *s_firstResponder = nullptr;
    static inline bool s_forcing = false;
};

} // namespace ui
