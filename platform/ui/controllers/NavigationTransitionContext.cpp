#include "ui/controllers/NavigationTransitionContext.h"

#include "ui/View.h"
#include "ui/controllers/ViewController.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcTransition, "ui.transition")

namespace ui {

NavigationTransitionContext::NavigationTransitionContext(const Setup &setup, Completion completion)
    : m_container(setup.container)
    , m_from(setup.from)
    , m_to(setup.to)
    , m_fromInitial(setup.fromInitialFrame)
    , m_toFinal(setup.toFinalFrame)
    , m_animated(setup.animated)
    , m_interactive(setup.interactive)
    , m_completion(std::move(completion))
{
}

NavigationTransitionContext::~NavigationTransitionContext() = default;

View *NavigationTransitionContext::containerView() const
{
    return m_container;
}

ViewController *NavigationTransitionContext::viewControllerForKey(Key key) const
{
    return key == Key::From ? m_from.data() : m_to.data();
}

View *NavigationTransitionContext::viewForKey(Key key) const
{
    ViewController *controller = viewControllerForKey(key);
    return controller ? controller->viewIfLoaded() : nullptr;
}

Rect NavigationTransitionContext::initialFrameForViewController(const ViewController *controller) const
{
    return controller && controller == m_from ? m_fromInitial : Rect();
}

Rect NavigationTransitionContext::finalFrameForViewController(const ViewController *controller) const
{
    return controller && controller == m_to ? m_toFinal : Rect();
}

void NavigationTransitionContext::updateInteractiveTransition(double percentComplete)
{
    m_percent = percentComplete;
}

void NavigationTransitionContext::finishInteractiveTransition()
{
    m_cancelled = false;
}

void NavigationTransitionContext::cancelInteractiveTransition()
{
    m_cancelled = true;
}

void NavigationTransitionContext::completeTransition(bool didComplete)
{
    if (m_completed) {
        qCWarning(lcTransition) << "a transition was completed twice; the second call is ignored";
        return;
    }
    m_completed = true;
    // The controller may drop this context while handling the end.
    Completion completion = std::move(m_completion);
    if (completion)
        completion(didComplete);
}

} // namespace ui
