#pragma once

#include "ui/controllers/PercentDrivenInteractiveTransition.h"
#include "ui/controllers/ViewController.h"
#include "ui/controllers/ViewControllerAnimatedTransitioning.h"

#include <QPointer>

#include <functional>

class BZInteractiveNavigationController;

// The pop the back pan drives: over one second, linearly, the top screen
// slides off to the right while the screen below brightens from half
// alpha; the pan's fraction scrubs it, and its release finishes or cancels.
class BZPopTransitionController : public ui::PercentDrivenInteractiveTransition,
                                  public ui::ViewControllerAnimatedTransitioning {
public:
    // A step screens with a transparent bar add to the pop (moving their own views).
    using InteractiveAnimation = std::function<void(ui::ViewController *from, ui::ViewController *to)>;

    explicit BZPopTransitionController(BZInteractiveNavigationController *navigationController);
    ~BZPopTransitionController() override;

    double transitionDuration(ui::ViewControllerContextTransitioning *context) const override;
    void animateTransition(ui::ViewControllerContextTransitioning *context) override;
    // A completed pop tells the popped screen (when it listens); either way
    // a new pan may start a pop again.
    void animationEnded(bool transitionCompleted) override;

    const InteractiveAnimation &interactiveAnimation() const { return m_interactiveAnimation; }
    void setInteractiveAnimation(InteractiveAnimation animation) { m_interactiveAnimation = std::move(animation); }
    ui::ViewController *fromVC() const { return m_fromVC; }
    void setFromVC(ui::ViewController *controller) { m_fromVC = controller; }

    static constexpr double Duration = 1.0;
    static constexpr double UncoveredStartAlpha = 0.5;

private:
    QPointer<BZInteractiveNavigationController> m_navigationController;
    QPointer<ui::ViewController> m_fromVC;
    InteractiveAnimation m_interactiveAnimation;
};
