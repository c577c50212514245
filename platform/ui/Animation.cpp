#include "ui/Animation.h"

#include "ui/Animator.h"

namespace ui {

void Animation::animate(double duration, Block animations, Completion completion)
{
    animate(duration, 0, AnimationOptions(), std::move(animations), std::move(completion));
}

void Animation::animate(double duration, double delay, const AnimationOptions &options, Block animations,
                        Completion completion)
{
    AnimationTiming timing;
    timing.curve = options.curve;
    Animator::instance().run(duration, delay, options, timing, false, animations, std::move(completion));
}

void Animation::animateWithSpring(double duration, double delay, double damping, double initialVelocity,
                                  const AnimationOptions &options, Block animations, Completion completion)
{
    AnimationTiming timing;
    timing.spring = true;
    timing.damping = damping;
    timing.initialVelocity = initialVelocity;
    Animator::instance().run(duration, delay, options, timing, false, animations, std::move(completion));
}

void Animation::animateKeyframes(double duration, double delay, const AnimationOptions &options, Block animations,
                                 Completion completion)
{
    AnimationTiming timing;
    timing.curve = options.curve;
    Animator::instance().run(duration, delay, options, timing, true, animations, std::move(completion));
}

void Animation::addKeyframe(double relativeStart, double relativeDuration, Block changes)
{
    Animator::instance().addKeyframe(relativeStart, relativeDuration, changes);
}

void Animation::performWithoutAnimation(Block changes)
{
    Animator::instance().withoutAnimation(changes);
}

void Animation::setCompleteImmediately(bool on)
{
    Animator::instance().setCompleteImmediately(on);
}

bool Animation::completeImmediately()
{
    return Animator::instance().completeImmediately();
}

int Animation::runningCount()
{
    return Animator::instance().runningCount();
}

} // namespace ui
