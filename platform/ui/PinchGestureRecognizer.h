#pragma once

#include "ui/GestureRecognizer.h"

#include <QTimer>

namespace ui {

// Two fingers moving apart or together: the scale is the distance between
// them over the distance at the start. On the desktop, Ctrl+wheel pinches
// around the pointer (each notch 10 %), ending shortly after the last notch.
class PinchGestureRecognizer : public GestureRecognizer {
    Q_OBJECT

public:
    explicit PinchGestureRecognizer(Action action = {});

    double scale() const { return m_scale; }
    // Usually reset to 1 by a target that applies the scale step by step.
    void setScale(double scale);
    // Scale change per second.
    double velocity() const { return m_velocity; }

    static constexpr double WheelStep = 1.1;
    static constexpr int WheelIdleMs = 250;

protected:
    void touchesBegan(const TouchSet &touches, const Event &event) override;
    void touchesMoved(const TouchSet &touches, const Event &event) override;
    void touchesEnded(const TouchSet &touches, const Event &event) override;
    void reset() override;
    bool wheelZoom(double factor, const Point &windowLocation, double timestamp) override;

private:
    double touchDistance() const;

    double m_scale = 1;
    double m_velocity = 0;
    double m_startDistance = 0;
    double m_scaleBase = 1;   // scale at the start distance (after setScale)
    double m_lastTime = 0;
    bool m_wheelGesture = false;
    QTimer m_wheelIdle;
};

} // namespace ui
