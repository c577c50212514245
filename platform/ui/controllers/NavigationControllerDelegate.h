#pragma once

namespace ui {

class NavigationController;
class ViewController;
class ViewControllerAnimatedTransitioning;
class ViewControllerInteractiveTransitioning;

// What a navigation controller tells and asks as screens come and go. Every
// answer has a default (the standard slide, not interactive), so a delegate
// overrides only what it decides. Returned animators and interaction
// controllers stay the delegate's; they must live until the transition ends.
class NavigationControllerDelegate {
public:
    enum class Operation { None, Push, Pop };

    virtual ~NavigationControllerDelegate() = default;

    // Before the controller's view is shown (after the appearance calls of
    // the transition have begun), and after it is in place.
    virtual void navigationControllerWillShowViewControllerAnimated(NavigationController *navigationController,
                                                                   ViewController *viewController, bool animated)
    {
    }
    virtual void navigationControllerDidShowViewControllerAnimated(NavigationController *navigationController,
                                                                  ViewController *viewController, bool animated)
    {
    }
    // A custom animator for an animated push or pop; null keeps the standard slide.
    virtual ViewControllerAnimatedTransitioning *
    navigationControllerAnimationControllerForOperationFromViewControllerToViewController(
        NavigationController *navigationController, Operation operation, ViewController *from, ViewController *to)
    {
        return nullptr;
    }
    // Asked only for custom animators: an interaction controller makes the
    // transition interactive (driven by the caller's gesture).
    virtual ViewControllerInteractiveTransitioning *navigationControllerInteractionControllerForAnimationController(
        NavigationController *navigationController, ViewControllerAnimatedTransitioning *animationController)
    {
        return nullptr;
    }
};

} // namespace ui
