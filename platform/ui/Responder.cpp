#include "ui/Responder.h"

namespace ui {

Responder::~Responder()
{
    if (s_firstResponder == this)
        s_firstResponder = nullptr;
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
    if (s_firstResponder && !s_firstResponder->resignFirstResponder())
        return false;
    s_firstResponder = this;
    return true;
}

bool Responder::resignFirstResponder()
{
    if (!isFirstResponder())
        return true;
    if (!s_forcing && !canResignFirstResponder())
        return false;
    s_firstResponder = nullptr;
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
    if (s_firstResponder == first)
        s_firstResponder = nullptr;
}

} // namespace ui
