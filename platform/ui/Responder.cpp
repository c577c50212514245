#include "ui/Responder.h"

namespace ui {

namespace {

Responder::FirstResponderObserver &observer()
{
    static Responder::FirstResponderObserver slot;
    return slot;
}

} // namespace

Responder::~Responder()
{
    if (s_firstResponder == this) {
        s_firstResponder = nullptr;
        firstResponderChanged(this, nullptr);
    }
}

void Responder::setFirstResponderObserver(FirstResponderObserver observer_)
{
    observer() = std::move(observer_);
}

void Responder::firstResponderChanged(Responder *previous, Responder *current)
{
    if (observer())
        observer()(previous, current);
}

void Responder::touchesBegan(const TouchSet &touches, const Event &event)
{
    if (Responder *next = nextResponder())
        next->touchesBegan(touches, event);
}

void Responder::touchesMoved(const TouchSet &touches, const Event &event)
{
    if (Responder *next = nextResponder())
        next->touchesMoved(touches, event);
}

void Responder::touchesEnded(const TouchSet &touches, const Event &event)
{
    if (Responder *next = nextResponder())
        next->touchesEnded(touches, event);
}

void Responder::touchesCancelled(const TouchSet &touches, const Event &event)
{
    if (Responder *next = nextResponder())
        next->touchesCancelled(touches, event);
}

bool Responder::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder())
        return false;
    Responder *previous = s_firstResponder;
    if (previous) {
        // The previous responder's resign is half of this one change.
        const bool wasSwitching = s_switching;
        s_switching = true;
        const bool resigned = previous->resignFirstResponder();
        s_switching = wasSwitching;
        if (!resigned)
            return false;
    }
    s_firstResponder = this;
    firstResponderChanged(previous, this);
    return true;
}

bool Responder::resignFirstResponder()
{
    if (!isFirstResponder())
        return true;
    if (!s_forcing && !canResignFirstResponder())
        return false;
    s_firstResponder = nullptr;
    if (!s_switching)
        firstResponderChanged(this, nullptr);
    return true;
}

void Responder::forceResignFirstResponder()
{
    Responder *first = s_firstResponder;
    if (!first)
        return;
    s_forcing = true;
    first->resignFirstResponder();
    s_forcing = false;
    if (s_firstResponder == first) {
        s_firstResponder = nullptr;
        firstResponderChanged(first, nullptr);
    }
}

} // namespace ui
