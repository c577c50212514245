#pragma once

#include <functional>

namespace ui {

class Control;

// Code that restyles controls it did not make (a button whose colours follow
// its enabled and highlighted state) hooks the two setters here instead of
// subclassing. A hook runs after the setter, on every call, whether the
// value changed or not. One hook per setter; an empty one removes it.
class ControlSetterHooks {
public:
    using Hook = std::function<void(Control &control, bool value)>;

    static void setEnabledHook(Hook hook);
    static void setHighlightedHook(Hook hook);
    static bool hasEnabledHook();
    static bool hasHighlightedHook();

    // Called by Control's setters.
    static void didSetEnabled(Control &control, bool enabled);
    static void didSetHighlighted(Control &control, bool highlighted);
};

} // namespace ui
