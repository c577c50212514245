#pragma once

// Internal: the motion of a scroll view's offset along one axis after the
// finger lifts or when code moves it, as a function of time. Positions are
// offsets in points, velocities in points per second, times in seconds.

namespace ui {

// Friction per millisecond of a coasting scroll (the phone's two rates).
constexpr double DecelerationRateNormal = 0.998;
constexpr double DecelerationRateFast = 0.99;

// How far past an edge the content shows when dragged `overshoot` points
// beyond it, in a view `dimension` points long (it gives less and less).
double rubberBand(double overshoot, double dimension);
// The drag distance that shows `shown` points past the edge.
double rubberBandInverse(double shown, double dimension);
// Where a coast from `position` at `velocity` comes to rest, ignoring edges.
double projectedRestingPosition(double position, double velocity, double rate);

class ScrollAxisMotion {
public:
    enum class Curve { EaseOut, EaseInOut };

    // Not moving, at `position`.
    static ScrollAxisMotion rest(double position);
    // A release at `velocity`: coasts with friction inside [minimum, maximum];
    // reaching an edge it springs past it and back (bounces) or stops there.
    // Starting outside the range it springs back to the nearest edge.
    static ScrollAxisMotion decelerate(double position, double velocity, double minimum, double maximum,
                                       double rate, bool bounces);
    // A move to `target` with an eased curve. With `duration` 0 the time
    // follows from the distance and the initial velocity (paging snaps).
    static ScrollAxisMotion easeTo(double position, double target, double velocity, Curve curve, double duration = 0);

    double position(double t) const;
    // Seconds until the motion is at rest.
    double duration() const { return m_duration; }
    bool finishedAt(double t) const { return t >= m_duration; }
    double finalPosition() const { return m_final; }
    bool isMoving() const { return m_duration > 0; }

private:
    enum class Kind { Rest, Coast, Spring, Ease };

    static double springDisplacement(double d0, double v0, double t);
    static double springSettleTime(double d0, double v0);
    double coastPosition(double t) const;

    Kind m_kind = Kind::Rest;
    double m_start = 0;
    double m_velocity = 0;
    double m_rate = DecelerationRateNormal;
    // Coast: how long before it reaches the edge (and then what follows).
    double m_coastEnd = 0;
    bool m_springAfterCoast = false;
    double m_springStart = 0;   // time the spring phase begins
    double m_springVelocity = 0;
    double m_target = 0;        // spring rest position or ease target
    double m_easeDuration = 0;
    Curve m_curve = Curve::EaseOut;
    double m_duration = 0;
    double m_final = 0;
};

} // namespace ui
