#include "ui/controls/ControlSetterHooks.h"

namespace ui {

namespace {

struct Hooks {
    ControlSetterHooks::Hook enabled;
    ControlSetterHooks::Hook highlighted;
};

Hooks &hooks()
{
    static Hooks h;
    return h;
}

} // namespace

void ControlSetterHooks::setEnabledHook(Hook hook)
{
    hooks().enabled = std::move(hook);
}

void ControlSetterHooks::setHighlightedHook(Hook hook)
{
    hooks().highlighted = std::move(hook);
}

bool ControlSetterHooks::hasEnabledHook()
{
    return bool(hooks().enabled);
}

bool ControlSetterHooks::hasHighlightedHook()
{
    return bool(hooks().highlighted);
}

void ControlSetterHooks::didSetEnabled(Control &control, bool enabled)
{
    // A copy, so a hook may replace itself.
    if (Hook hook = hooks().enabled)
        hook(control, enabled);
}

void ControlSetterHooks::didSetHighlighted(Control &control, bool highlighted)
{
    if (Hook hook = hooks().highlighted)
        hook(control, highlighted);
}

} // namespace ui
