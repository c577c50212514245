#include "ui/scroll/ScrollAxisMotion.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// How stiff the content is past an edge, as the phone's rubber band feels.
constexpr double kRubberBandCoefficient = 0.55;
// Angular frequency (1/s) of the critically damped spring that brings the
// content back to an edge: about half a second for a full overshoot.
constexpr double kSpringOmega = 11;
// A coast ends when less than this much distance (points) remains.
constexpr double kRestDistance = 0.5;
// A spring is at rest within this distance (points) and speed (points/s).
constexpr double kSpringRestDistance = 0.3;
constexpr double kSpringRestVelocity = 3;
constexpr double kMaximumSpringTime = 3;

double easeOut(double s)
{
    const double u = 1 - s;
    return 1 - u * u * u;
}

double easeInOut(double s)
{
    return s < 0.5 ? 4 * s * s * s : 1 - std::pow(-2 * s + 2, 3) / 2;
}

} // namespace

double rubberBand(double overshoot, double dimension)
{
    if (overshoot <= 0 || dimension <= 0)
        return 0;
    return (1 - 1 / (overshoot * kRubberBandCoefficient / dimension + 1)) * dimension;
}

double rubberBandInverse(double shown, double dimension)
{
    if (shown <= 0 || dimension <= 0)
        return 0;
    shown = std::min(shown, dimension * 0.99);
    return shown * dimension / (kRubberBandCoefficient * (dimension - shown));
}

double projectedRestingPosition(double position, double velocity, double rate)
{
    // v(t) = v0 * rate^(1000 t): the distance integrates to -v0 / (1000 ln rate).
    return position - velocity / (1000 * std::log(rate));
}

ScrollAxisMotion ScrollAxisMotion::rest(double position)
{
    ScrollAxisMotion m;
    m.m_kind = Kind::Rest;
    m.m_start = position;
    m.m_final = position;
    return m;
}

double ScrollAxisMotion::springDisplacement(double d0, double v0, double t)
{
    // Critically damped: d(t) = (d0 + (v0 + w d0) t) e^(-w t).
    return (d0 + (v0 + kSpringOmega * d0) * t) * std::exp(-kSpringOmega * t);
}

double ScrollAxisMotion::springSettleTime(double d0, double v0)
{
    const double step = 0.001;
    double prev = d0;
    for (double t = step; t < kMaximumSpringTime; t += step) {
        const double d = springDisplacement(d0, v0, t);
        const double v = (d - prev) / step;
        prev = d;
        if (std::abs(d) < kSpringRestDistance && std::abs(v) < kSpringRestVelocity)
            return t;
    }
    return kMaximumSpringTime;
}

ScrollAxisMotion ScrollAxisMotion::decelerate(double position, double velocity, double minimum, double maximum,
                                              double rate, bool bounces)
{
    maximum = std::max(minimum, maximum);
    ScrollAxisMotion m;
    m.m_start = position;
    m.m_velocity = velocity;
    m.m_rate = rate;

    if (position < minimum || position > maximum) {
        // Released past an edge: spring back, carrying the release speed.
        const double edge = position < minimum ? minimum : maximum;
        m.m_kind = Kind::Spring;
        m.m_target = edge;
        m.m_springStart = 0;
        m.m_springVelocity = velocity;
        m.m_duration = springSettleTime(position - edge, velocity);
        m.m_final = edge;
        return m;
    }

    const double lnRate = std::log(rate);
    const double projected = projectedRestingPosition(position, velocity, rate);
    m.m_kind = Kind::Coast;
    if (projected >= minimum && projected <= maximum) {
        const double remaining = std::abs(projected - position);
        m.m_coastEnd = remaining > kRestDistance ? std::log(kRestDistance / remaining) / (1000 * lnRate) : 0;
        m.m_duration = m.m_coastEnd;
        m.m_final = projected;
        if (m.m_duration <= 0)
            return rest(position);
        return m;
    }

    // The coast reaches an edge: find when, and with what speed.
    const double edge = projected < minimum ? minimum : maximum;
    // position + v (r^(1000t) - 1) / (1000 ln r) = edge
    const double k = 1 + (edge - position) * 1000 * lnRate / velocity;
    const double tEdge = k > 0 ? std::log(k) / (1000 * lnRate) : 0;
    m.m_coastEnd = std::max(0.0, tEdge);
    if (!bounces) {
        m.m_duration = m.m_coastEnd;
        m.m_final = edge;
        return m;
    }
    m.m_springAfterCoast = true;
    m.m_springStart = m.m_coastEnd;
    m.m_springVelocity = velocity * std::pow(rate, 1000 * m.m_coastEnd);
    m.m_target = edge;
    m.m_duration = m.m_coastEnd + springSettleTime(0, m.m_springVelocity);
    m.m_final = edge;
    return m;
}

ScrollAxisMotion ScrollAxisMotion::easeTo(double position, double target, double velocity, Curve curve,
                                          double duration)
{
    const double distance = target - position;
    if (std::abs(distance) < 1e-9)
        return rest(target);
    ScrollAxisMotion m;
    m.m_kind = Kind::Ease;
    m.m_start = position;
    m.m_target = target;
    m.m_curve = curve;
    if (duration <= 0) {
        // Ease-out starts at 3 * distance / T: match the release speed when
        // it goes the same way, within what still reads as a snap.
        duration = velocity * distance > 0 ? std::clamp(3 * std::abs(distance) / std::abs(velocity), 0.15, 0.45)
                                           : 0.35;
    }
    m.m_easeDuration = duration;
    m.m_duration = duration;
    m.m_final = target;
    return m;
}

double ScrollAxisMotion::coastPosition(double t) const
{
    const double lnRate = std::log(m_rate);
    return m_start + m_velocity * (std::pow(m_rate, 1000 * t) - 1) / (1000 * lnRate);
}

double ScrollAxisMotion::position(double t) const
{
    if (t >= m_duration)
        return m_final;
    switch (m_kind) {
    case Kind::Rest:
        return m_final;
    case Kind::Coast:
        if (t < m_coastEnd || !m_springAfterCoast)
            return t < m_coastEnd ? coastPosition(t) : m_final;
        return m_target + springDisplacement(0, m_springVelocity, t - m_springStart);
    case Kind::Spring:
        return m_target + springDisplacement(m_start - m_target, m_springVelocity, t);
    case Kind::Ease: {
        const double s = std::clamp(t / m_easeDuration, 0.0, 1.0);
        const double p = m_curve == Curve::EaseOut ? easeOut(s) : easeInOut(s);
        return m_start + (m_target - m_start) * p;
    }
    }
    return m_final;
}

} // namespace ui
