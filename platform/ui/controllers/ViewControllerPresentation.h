#pragma once

#include "ui/controllers/ViewController.h"

#include <vector>

namespace ui {

class View;
class Window;

// Internal: how presented controllers are laid over their presenter's window
// and taken away again. ViewController's present and dismiss calls land here.
class ViewControllerPresentation {
public:
    static void present(ViewController *caller, ViewController *controller, bool animated,
                        ViewController::Completion completion);
    static void dismiss(ViewController *caller, bool animated, ViewController::Completion completion);
    // Takes what `presenter` presents off the window at once, without
    // animation (the presenter leaves its window).
    static void tearDown(ViewController *presenter);

private:
    static std::vector<ViewController *> chainFrom(ViewController *presented);
    static void finishPresenting(ViewController *presenter, ViewController *presented, bool covers,
                                 ViewController::Completion completion);
    static void finishDismissing(ViewController *presenter, const std::vector<QPointer<ViewController>> &chain,
                                 ViewController::Completion completion);
    static void runWaiting(ViewController *presenter);
    static bool isOnScreen(const ViewController *controller);
};

} // namespace ui
