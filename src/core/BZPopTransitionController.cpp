#include "core/BZPopTransitionController.h"

#include "core/BZInteractiveNavigationController.h"

#include "ui/Animation.h"
#include "ui/View.h"
#include "ui/controllers/ViewControllerContextTransitioning.h"

namespace {

using Key = ui::ViewControllerContextTransitioning::Key;

} // namespace

BZPopTransitionController::BZPopTransitionController(BZInteractiveNavigationController *navigationController)
    : m_navigationController(navigationController)
{
}

BZPopTransitionController::~BZPopTransitionController() = default;

double BZPopTransitionController::transitionDuration(ui::ViewControllerContextTransitioning *) const
{
    return Duration;
}

void BZPopTransitionController::animateTransition(ui::ViewControllerContextTransitioning *context)
{
    ui::ViewController *from = context->viewControllerForKey(Key::From);
    ui::ViewController *to = context->viewControllerForKey(Key::To);
    m_fromVC = from;
    ui::View *container = context->containerView();
    ui::View *fromView = context->viewForKey(Key::From);
    ui::View *toView = context->viewForKey(Key::To);
    container->insertSubviewBelowSubview(toView, fromView);
    if (m_interactiveAnimation)
        m_interactiveAnimation(from, to);
    toView->setAlpha(UncoveredStartAlpha);
    ui::Rect target = fromView->frame();
    target.origin.x = container->bounds().width();
    QPointer<ui::View> fromGuard(fromView);
    QPointer<ui::View> toGuard(toView);
    ui::Animation::animate(
        Duration, 0, ui::AnimationOptions{.curve = ui::AnimationCurve::Linear},
        [=] {
            fromView->setFrame(target);
            toView->setAlpha(1);
        },
        [=](bool) {
            // Cancelled, the from-view is back where it started.
            context->completeTransition(fromGuard && fromGuard->frame() == target);
            if (toGuard)
                toGuard->setAlpha(1);
        });
}

void BZPopTransitionController::animationEnded(bool transitionCompleted)
{
    if (transitionCompleted) {
        if (auto *listener = dynamic_cast<BZInteractiveNavigationController::PopListener *>(m_fromVC.data()))
            listener->onInteractiveNavigationControllPop();
    }
    if (m_navigationController)
        m_navigationController->setBInteractive(true);
}
