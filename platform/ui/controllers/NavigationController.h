#pragma once

#include "ui/Geometry.h"
#include "ui/controllers/NavigationControllerDelegate.h"
#include "ui/controllers/ViewController.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

namespace ui {

class NavigationBar;
class NavigationTransitionContext;
class View;

// A stack of screens with a navigation bar: the top screen fills the
// controller's view (below the bar when the bar is opaque), pushes slide the
// new screen in and pops slide it out. The delegate hears each screen come
// and may supply its own animator for a push or pop, and an interaction
// controller that makes the transition follow a gesture of the delegate's
// (this class installs no gesture of its own).
//
// The stack changes at once: during an animated pop the popped screen is
// already gone from viewControllers() (and comes back if an interactive pop
// is cancelled). A push or pop asked while a transition runs waits for its
// end and then applies to the stack as it is then (and answers null or an
// empty list). Controllers leaving the stack are released at the next loop
// turn unless claimed, like views.
//
// The controller's view holds a container (its first subview, in which the
// screens' views lie) and the bar above it.
class NavigationController : public ViewController {
    Q_OBJECT

public:
    using Operation = NavigationControllerDelegate::Operation;
    static constexpr double BarHideShowDuration = 0.2;

    explicit NavigationController(ViewController *rootViewController = nullptr);
    ~NavigationController() override;

    // Bottom to top.
    const std::vector<ViewController *> &viewControllers() const { return m_stack; }
    void setViewControllers(const std::vector<ViewController *> &controllers, bool animated = false);
    ViewController *topViewController() const;
    // What the top screen presents, else the top screen.
    ViewController *visibleViewController() const;

    // Refused (logged) for a controller that is already in a container.
    virtual void pushViewController(ViewController *controller, bool animated);
    // The root stays: popping it answers null.
    virtual ViewController *popViewControllerAnimated(bool animated);
    // The controllers taken off, bottom to top; empty when `controller` is
    // not in the stack or is on top.
    virtual std::vector<ViewController *> popToViewController(ViewController *controller, bool animated);
    virtual std::vector<ViewController *> popToRootViewControllerAnimated(bool animated);

    // Made with the controller; lives as long as it.
    NavigationBar *navigationBar() const { return m_bar; }
    bool isNavigationBarHidden() const;
    // Slides the bar up out of the screen (or back); the top screen's view
    // follows the room the bar leaves.
    void setNavigationBarHidden(bool hidden, bool animated = false);

    // Not owned.
    NavigationControllerDelegate *delegate() const { return m_delegate; }
    void setDelegate(NavigationControllerDelegate *delegate) { m_delegate = delegate; }

    bool isTransitioning() const { return m_transition != nullptr; }
    // The frame a screen's view gets in the container.
    Rect contentFrameForViewController(const ViewController *controller) const;

    void loadView() override;

protected:
    void forwardAppearanceBegin(bool appearing, bool animated) override;
    void forwardAppearanceEnd() override;

private:
    struct Transition;

    void whenIdle(std::function<void()> change);
    void changeStack(std::vector<ViewController *> next, bool animated);
    void adopt(const std::vector<ViewController *> &next);
    void beginTransition(Transition transition);
    void swapAtOnce(Transition &transition);
    void transitionDidComplete(bool didComplete);
    void finishContainment(const Transition &transition, bool didComplete);
    void updateBarItems();
    void placeTopView();
    void relayoutTopView();
    void notifyWillShow(ViewController *controller, bool animated);
    void notifyDidShow(ViewController *controller, bool animated);
    void runWaiting();
    bool isValidToPush(ViewController *controller) const;

    std::vector<ViewController *> m_stack;
    NavigationBar *m_bar = nullptr;
    QPointer<View> m_container;
    NavigationControllerDelegate *m_delegate = nullptr;
    std::unique_ptr<Transition> m_transition;
    // The last transition's context and standard animator stay until the
    // next transition: an animator may still hold them as its last
    // animation completes.
    std::unique_ptr<NavigationTransitionContext> m_lastContext;
    std::unique_ptr<ViewControllerAnimatedTransitioning> m_lastSlide;
    std::vector<std::function<void()>> m_waiting;
    QPointer<ViewController> m_shown;        // told to the delegate with willShow
    QPointer<ViewController> m_pendingDidShow;
    bool m_pendingDidShowAnimated = false;
    bool m_barHidden = false;
};

} // namespace ui
