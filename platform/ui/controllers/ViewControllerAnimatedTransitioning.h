#pragma once

namespace ui {

class ViewControllerContextTransitioning;

// Animates one transition between two controllers: it puts the "to" view
// into the container, animates both views with block animations and calls
// completeTransition() on the context when they end. When an interaction
// controller drives the transition, the same animations are scrubbed by it.
class ViewControllerAnimatedTransitioning {
public:
    virtual ~ViewControllerAnimatedTransitioning() = default;

    // Seconds.
    virtual double transitionDuration(ViewControllerContextTransitioning *context) const = 0;
    virtual void animateTransition(ViewControllerContextTransitioning *context) = 0;
    // After the container has finished the transition.
    virtual void animationEnded(bool transitionCompleted) {}
};

} // namespace ui
