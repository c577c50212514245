#pragma once

#include "ui/GestureRecognizer.h"

#include <QTimer>

namespace ui {

// Begins once the fingers have stayed down, without moving far, for the
// minimum duration; follows them (Changed) until they lift (Ended).
class LongPressGestureRecognizer : public GestureRecognizer {
    Q_OBJECT

public:
    explicit LongPressGestureRecognizer(Action action = {});

    double minimumPressDuration() const { return m_minimumDuration; }
    void setMinimumPressDuration(double seconds) { m_minimumDuration = seconds; }
    int numberOfTouchesRequired() const { return m_touchesRequired; }
    void setNumberOfTouchesRequired(int touches) { m_touchesRequired = std::max(1, touches); }
    double allowableMovement() const { return m_allowableMovement; }
    void setAllowableMovement(double points) { m_allowableMovement = points; }

protected:
    void touchesBegan(const TouchSet &touches, const Event &event) override;
    void touchesMoved(const TouchSet &touches, const Event &event) override;
    void touchesEnded(const TouchSet &touches, const Event &event) override;
    void reset() override;

private:
    void pressHeld();

    double m_minimumDuration = 0.5;
    int m_touchesRequired = 1;
    double m_allowableMovement = 10;
    Point m_start;
    QTimer m_timer;
};

} // namespace ui
