#pragma once

namespace ui {

class ViewControllerAnimatedTransitioning;
class ViewControllerContextTransitioning;

// Drives a transition from outside the animation (a gesture): the container
// hands it the context and the animator instead of letting the animator run
// on its own.
class ViewControllerInteractiveTransitioning {
public:
    virtual ~ViewControllerInteractiveTransitioning() = default;

    virtual void startInteractiveTransition(ViewControllerContextTransitioning *context,
                                            ViewControllerAnimatedTransitioning *animator) = 0;
    // The container is done with the context (the transition completed,
    // maybe before the driver ended it); the driver must forget it.
    virtual void interactiveTransitionDidEnd(ViewControllerContextTransitioning *context) {}
};

} // namespace ui
