#pragma once

#include "ui/GestureRecognizer.h"

namespace ui {

// Recognised when the fingers travel far enough, quickly, in an allowed direction.
class SwipeGestureRecognizer : public GestureRecognizer {
    Q_OBJECT

public:
    enum Direction : unsigned { Right = 1u << 0, Left = 1u << 1, Up = 1u << 2, Down = 1u << 3 };

    explicit SwipeGestureRecognizer(Action action = {});

    unsigned direction() const { return m_direction; }
    void setDirection(unsigned directions) { m_direction = directions; }
    int numberOfTouchesRequired() const { return m_touchesRequired; }
    void setNumberOfTouchesRequired(int touches) { m_touchesRequired = std::max(1, touches); }

    static constexpr double MinimumDistance = 50;  // points
    static constexpr double MaximumDuration = 0.5; // seconds

protected:
    void touchesBegan(const TouchSet &touches, const Event &event) override;
    void touchesMoved(const TouchSet &touches, const Event &event) override;
    void touchesEnded(const TouchSet &touches, const Event &event) override;
    void reset() override;

private:
    unsigned m_direction = Right;
    int m_touchesRequired = 1;
    Point m_start;
    double m_startTime = 0;
};

} // namespace ui
