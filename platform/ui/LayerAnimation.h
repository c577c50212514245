#pragma once

#include "ui/Animation.h"
#include "ui/BezierPath.h"
#include "ui/Geometry.h"

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace ui {

// A presentation-only animation added to a view with View::addAnimation: the
// screen shows the animated value, the view's properties do not change. Used
// for spinners (rotation repeated forever), pulses and shakes (keyframes).
struct LayerAnimation {
    enum class Property {
        Rotation,   // radians, turned on top of the view's transform
        Scale,      // factor, on top of the view's transform
        Opacity,    // replaces the alpha
        PositionX,  // replaces the centre's x (superview coordinates)
        PositionY,  // replaces the centre's y
        Position,   // replaces the centre (values in `points`)
    };

    Property property = Property::Rotation;
    // Two values animate from the first to the second; more are keyframes,
    // at `keyTimes` (0..1, one per value) or evenly spaced.
    std::vector<double> values;
    std::vector<Point> points;
    std::vector<double> keyTimes;
    double duration = 0.25;
    double delay = 0;
    AnimationCurve curve = AnimationCurve::Linear;
    // Runs; HUGE_VAL repeats forever.
    double repeatCount = 1;
    bool autoreverses = false;
    // Keep showing the last value after the end (until removeAnimation).
    bool removedOnCompletion = true;
    std::function<void(bool finished)> completion;

    // Position only: the centre (the anchor point's place) travels along
    // the path instead of through `points`; with autoRotate the view also
    // turns with the path's direction, on top of its transform.
    std::shared_ptr<const BezierPath> path;
    bool autoRotate = false;
    // The animation's own clock: 0 stands it still, and the time offset
    // (seconds) is where it stands then, or where it starts when running.
    // A stopped animation holds its value until removed and never completes.
    double speed = 1;
    double timeOffset = 0;

    static LayerAnimation rotation(double from, double to, double duration, double repeatCount = HUGE_VAL)
    {
        LayerAnimation a;
        a.property = Property::Rotation;
        a.values = {from, to};
        a.duration = duration;
        a.repeatCount = repeatCount;
        return a;
    }
};

} // namespace ui
