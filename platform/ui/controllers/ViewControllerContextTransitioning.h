#pragma once

#include "ui/Geometry.h"

namespace ui {

class View;
class ViewController;

// What a running transition between two controllers tells the objects that
// animate it: the container view in which it happens, the two controllers
// and their views, the frames they start from and should end at, and the
// calls that report progress and the end. Made by the container (the
// navigation controller) for one transition.
class ViewControllerContextTransitioning {
public:
    enum class Key { From, To };

    virtual ~ViewControllerContextTransitioning() = default;

    virtual View *containerView() const = 0;
    virtual ViewController *viewControllerForKey(Key key) const = 0;
    virtual View *viewForKey(Key key) const = 0;
    // A null rectangle where the container makes no promise (the from
    // controller's final frame).
    virtual Rect initialFrameForViewController(const ViewController *controller) const = 0;
    virtual Rect finalFrameForViewController(const ViewController *controller) const = 0;

    virtual bool isAnimated() const = 0;
    virtual bool isInteractive() const = 0;
    // Set by cancelInteractiveTransition(); the animator reads it when its
    // animations end to tell completeTransition() what happened.
    virtual bool transitionWasCancelled() const = 0;

    // From the interaction controller, while the transition is interactive.
    virtual void updateInteractiveTransition(double percentComplete) = 0;
    virtual void finishInteractiveTransition() = 0;
    virtual void cancelInteractiveTransition() = 0;

    // From the animator, exactly once, when its animations are over: true
    // when the transition went through, false when it was cancelled.
    virtual void completeTransition(bool didComplete) = 0;
};

} // namespace ui
