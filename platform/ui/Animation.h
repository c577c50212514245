#pragma once

#include <functional>

namespace ui {

// Timing curves; the numbers are the platform's (keyboard notifications carry them).
enum class AnimationCurve : unsigned { EaseInOut = 0, EaseIn = 1, EaseOut = 2, Linear = 3 };

struct AnimationOptions {
    AnimationCurve curve = AnimationCurve::EaseInOut;
    // Start from what the screen shows now when interrupting an animation of
    // the same property (without it, from the property's previous value).
    bool beginFromCurrentState = false;
    // Let the animated views take touches meanwhile (they are skipped otherwise).
    bool allowUserInteraction = false;
    // Run forever (until interrupted or removed); autoreverse goes back and forth.
    bool repeat = false;
    bool autoreverse = false;
};

// Block animations: the properties of views (frame, bounds, centre, alpha,
// transform, background colour) set inside `animations` take their new value
// at once, and the screen moves to it over the duration. The completion runs
// exactly once, with finished = false when the animation was interrupted (a
// new animation of the same property, a change without animation,
// removeAllAnimations, the view leaving its tree); never from inside the call
// that starts the animation, except in complete-immediately mode.
class Animation {
public:
    using Block = std::function<void()>;
    using Completion = std::function<void(bool finished)>;

    static void animate(double duration, Block animations, Completion completion = {});
    static void animate(double duration, double delay, const AnimationOptions &options, Block animations,
                        Completion completion = {});
    // A damped spring: damping ratio in (0, 1] (1 settles without overshoot),
    // initial velocity in distances per second. It settles at the duration.
    static void animateWithSpring(double duration, double delay, double damping, double initialVelocity,
                                  const AnimationOptions &options, Block animations, Completion completion = {});
    // Keyframes: inside `animations`, each addKeyframe block changes values over
    // its part of the duration (relative start and duration in 0..1).
    static void animateKeyframes(double duration, double delay, const AnimationOptions &options, Block animations,
                                 Completion completion = {});
    static void addKeyframe(double relativeStart, double relativeDuration, Block changes);
    // Changes made here are never animated, even inside an animation block.
    static void performWithoutAnimation(Block changes);

    // Tests: every animation, including repeating and layer ones, jumps to its
    // end at once and calls its completion (finished = true) before returning.
    static void setCompleteImmediately(bool on);
    static bool completeImmediately();
    // Animations now running (block and layer), e.g. to wait for the screen to settle.
    static int runningCount();
};

} // namespace ui
