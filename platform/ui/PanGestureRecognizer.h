#pragma once

#include "ui/GestureRecognizer.h"

#include <deque>

namespace ui {

// Begins when the fingers have moved past a small distance, then reports the
// translation since touch-down and the velocity (points per second).
class PanGestureRecognizer : public GestureRecognizer {
    Q_OBJECT

public:
    explicit PanGestureRecognizer(Action action = {});

    int minimumNumberOfTouches() const { return m_minTouches; }
    void setMinimumNumberOfTouches(int n) { m_minTouches = std::max(1, n); }
    int maximumNumberOfTouches() const { return m_maxTouches; }
    void setMaximumNumberOfTouches(int n) { m_maxTouches = std::max(1, n); }

    // In the coordinates of `view` (null: the window); only the axes'
    // scale and rotation of the view matter, not its position.
    Point translationInView(const View *view) const;
    void setTranslation(const Point &translation, const View *view);
    Point velocityInView(const View *view) const;

    // Movement (points) before the pan begins.
    static constexpr double Hysteresis = 10;
    // The velocity is measured over this last stretch of movement (seconds).
    static constexpr double VelocityWindow = 0.1;

protected:
    void touchesBegan(const TouchSet &touches, const Event &event) override;
    void touchesMoved(const TouchSet &touches, const Event &event) override;
    void touchesEnded(const TouchSet &touches, const Event &event) override;
    void touchesCancelled(const TouchSet &touches, const Event &event) override;
    void reset() override;

private:
    Point windowToView(const Point &windowVector, const View *view) const;
    Point viewToWindow(const Point &viewVector, const View *view) const;
    void sample(double time);
    void restartFromCurrentTouches();

    int m_minTouches = 1;
    int m_maxTouches = 1 << 20;
    Point m_start;            // window centroid at touch-down (adjusted by setTranslation)
    Point m_current;
    struct Sample {
        double time;
        Point location;
    };
    std::deque<Sample> m_samples;
    Point m_velocity;         // window points per second, fixed at the end
    bool m_velocityFrozen = false;
};

} // namespace ui
