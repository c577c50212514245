#pragma once

// The older record list's optional hook: the list sends it only when it
// also derives from this interface. Nothing in the application implements it.
class CompeteGussVCExtation {
public:
    virtual ~CompeteGussVCExtation() = default;
    // Yes after initialisation and after each appearance, no on going back.
    virtual void competeGussVCInitAndDealloc(bool on) = 0;
};
