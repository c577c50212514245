#include "ui/controllers/PercentDrivenInteractiveTransition.h"

#include "ui/Animator.h"
#include "ui/controllers/ViewControllerAnimatedTransitioning.h"
#include "ui/controllers/ViewControllerContextTransitioning.h"

#include <algorithm>
#include <cmath>

namespace ui {

PercentDrivenInteractiveTransition::PercentDrivenInteractiveTransition() = default;

PercentDrivenInteractiveTransition::~PercentDrivenInteractiveTransition() = default;

void PercentDrivenInteractiveTransition::startInteractiveTransition(ViewControllerContextTransitioning *context,
                                                                    ViewControllerAnimatedTransitioning *animator)
{
    if (!context || !animator)
        return;
    m_context = context;
    m_duration = std::max(0.0, animator->transitionDuration(context));
    Animator &clock = Animator::instance();
    m_timeline = clock.beginTimeline();
    animator->animateTransition(context);
    clock.endTimeline();
    clock.setTimelineTime(m_timeline, m_percent * m_duration);
    if (m_pendingEnding != Ending::None)
        end(m_pendingEnding);
}

void PercentDrivenInteractiveTransition::interactiveTransitionDidEnd(ViewControllerContextTransitioning *context)
{
    if (context == m_context)
        reset();
}

void PercentDrivenInteractiveTransition::updateInteractiveTransition(double percentComplete)
{
    if (!std::isfinite(percentComplete))
        return;
    m_percent = std::clamp(percentComplete, 0.0, 1.0);
    if (!m_context || m_pendingEnding != Ending::None)
        return;
    m_context->updateInteractiveTransition(m_percent);
    Animator::instance().setTimelineTime(m_timeline, m_percent * m_duration);
}

void PercentDrivenInteractiveTransition::finishInteractiveTransition()
{
    end(Ending::Finish);
}

void PercentDrivenInteractiveTransition::cancelInteractiveTransition()
{
    end(Ending::Cancel);
}

void PercentDrivenInteractiveTransition::setCompletionSpeed(double speed)
{
    if (std::isfinite(speed) && speed > 0)
        m_completionSpeed = speed;
}

void PercentDrivenInteractiveTransition::end(Ending ending)
{
    if (!m_context) {
        m_pendingEnding = ending;
        return;
    }
    ViewControllerContextTransitioning *context = m_context;
    const quint64 timeline = m_timeline;
    // Ready for the next transition before the animations can complete
    // this one (they may, at once, in complete-immediately mode).
    reset();
    if (ending == Ending::Finish)
        context->finishInteractiveTransition();
    else
        context->cancelInteractiveTransition();
    Animator::instance().resumeTimeline(timeline, m_completionSpeed, ending == Ending::Cancel);
}

void PercentDrivenInteractiveTransition::reset()
{
    m_context = nullptr;
    m_timeline = 0;
    m_pendingEnding = Ending::None;
    m_percent = 0;
}

} // namespace ui
