#pragma once

// Internal: timing functions of the animation clock.

#include "ui/Animation.h"

namespace ui {

struct AnimationTiming {
    AnimationCurve curve = AnimationCurve::EaseInOut;
    bool spring = false;
    double damping = 1;
    double initialVelocity = 0;

    // Progress (0 at the start, 1 at the end; a spring may overshoot) at
    // `fraction` of an animation lasting `duration` seconds.
    double progress(double fraction, double duration) const;
};

// The cubic Bezier of a curve, evaluated at x in [0, 1].
double curveValue(AnimationCurve curve, double x);
// A damped spring settling at 1 by `duration`.
double springValue(double t, double duration, double damping, double initialVelocity);

} // namespace ui
