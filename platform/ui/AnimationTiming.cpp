#include "ui/AnimationTiming.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

struct Bezier {
    double x1, y1, x2, y2;
};

Bezier bezierFor(AnimationCurve curve)
{
    switch (curve) {
    case AnimationCurve::EaseIn: return {0.42, 0, 1, 1};
    case AnimationCurve::EaseOut: return {0, 0, 0.58, 1};
    case AnimationCurve::Linear: return {0, 0, 1, 1};
    case AnimationCurve::EaseInOut: break;
    }
    return {0.42, 0, 0.58, 1};
}

double cubic(double t, double p1, double p2)
{
    const double u = 1 - t;
    return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
}

} // namespace

double curveValue(AnimationCurve curve, double x)
{
    x = std::clamp(x, 0.0, 1.0);
    if (curve == AnimationCurve::Linear)
        return x;
    const Bezier b = bezierFor(curve);
    // x(t) is monotonic for these control points: bisect for t, then read y.
    double lo = 0, hi = 1, t = x;
    for (int i = 0; i < 40; ++i) {
        t = (lo + hi) / 2;
        if (cubic(t, b.x1, b.x2) < x)
            lo = t;
        else
            hi = t;
    }
    return cubic(t, b.y1, b.y2);
}

double springValue(double t, double duration, double damping, double initialVelocity)
{
    if (duration <= 0 || t >= duration)
        return 1;
    const double zeta = std::clamp(damping, 0.05, 1.0);
    // The stiffness is chosen so that the envelope has decayed to 0.1 % by the end.
    const double omega = std::log(1000.0) / (zeta * duration);
    // Displacement from the target: x(0) = -1, x'(0) = the initial velocity.
    const double x0 = -1, v0 = initialVelocity;
    double x;
    if (zeta >= 0.999) {
        x = std::exp(-omega * t) * (x0 + (v0 + omega * x0) * t);
    } else {
        const double wd = omega * std::sqrt(1 - zeta * zeta);
        x = std::exp(-zeta * omega * t) * (x0 * std::cos(wd * t) + (v0 + zeta * omega * x0) / wd * std::sin(wd * t));
    }
    return 1 + x;
}

double AnimationTiming::progress(double fraction, double duration) const
{
    fraction = std::clamp(fraction, 0.0, 1.0);
    if (spring)
        return springValue(fraction * duration, duration, damping, initialVelocity);
    return curveValue(curve, fraction);
}

} // namespace ui
