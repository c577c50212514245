#include "ui/controllers/NavigationSlideTransition.h"

#include "ui/Animation.h"
#include "ui/View.h"
#include "ui/controllers/ViewControllerContextTransitioning.h"

#include <QPointer>

namespace ui {

namespace {

Rect shifted(const Rect &frame, double dx)
{
    return {frame.x() + dx, frame.y(), frame.width(), frame.height()};
}

} // namespace

NavigationSlideTransition::NavigationSlideTransition(NavigationControllerDelegate::Operation operation)
    : m_operation(operation)
{
}

double NavigationSlideTransition::transitionDuration(ViewControllerContextTransitioning *) const
{
    return Duration;
}

void NavigationSlideTransition::animateTransition(ViewControllerContextTransitioning *context)
{
    using Key = ViewControllerContextTransitioning::Key;
    View *container = context->containerView();
    View *fromView = context->viewForKey(Key::From);
    View *toView = context->viewForKey(Key::To);
    if (!container || !toView) {
        context->completeTransition(!context->transitionWasCancelled());
        return;
    }
    const double width = container->bounds().width();
    const Rect toFinal = context->finalFrameForViewController(context->viewControllerForKey(Key::To));
    const Rect fromStart = fromView ? fromView->frame() : Rect();
    const bool push = m_operation != NavigationControllerDelegate::Operation::Pop;

    if (fromView && fromView->superview() == container)
        push ? container->insertSubviewAboveSubview(toView, fromView)
             : container->insertSubviewBelowSubview(toView, fromView);
    else
        container->addSubview(toView);
    toView->setFrame(shifted(toFinal, push ? width : -width * CoveredShift));

    QPointer<View> from(fromView), to(toView);
    Animation::animate(
        Duration, 0, AnimationOptions{.curve = AnimationCurve::EaseOut},
        [=] {
            to->setFrame(toFinal);
            if (from)
                from->setFrame(shifted(fromStart, push ? -width * CoveredShift : width));
        },
        [context](bool) { context->completeTransition(!context->transitionWasCancelled()); });
}

} // namespace ui
