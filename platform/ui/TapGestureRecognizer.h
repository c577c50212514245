#pragma once

#include "ui/GestureRecognizer.h"

#include <QTimer>

namespace ui {

// Recognised when the required number of fingers tap the required number of
// times, each tap short and without moving far.
class TapGestureRecognizer : public GestureRecognizer {
    Q_OBJECT

public:
    explicit TapGestureRecognizer(Action action = {});

    int numberOfTapsRequired() const { return m_tapsRequired; }
    void setNumberOfTapsRequired(int taps) { m_tapsRequired = std::max(1, taps); }
    int numberOfTouchesRequired() const { return m_touchesRequired; }
    void setNumberOfTouchesRequired(int touches) { m_touchesRequired = std::max(1, touches); }

    // A finger that moves farther than this (points) is not tapping.
    static constexpr double AllowableMovement = 10;
    // Longest wait for the next tap, and longest press that still taps (seconds).
    static constexpr double MaximumTapInterval = 0.35;
    static constexpr double MaximumPressDuration = 0.75;

protected:
    void touchesBegan(const TouchSet &touches, const Event &event) override;
    void touchesMoved(const TouchSet &touches, const Event &event) override;
    void touchesEnded(const TouchSet &touches, const Event &event) override;
    void reset() override;

private:
    int m_tapsRequired = 1;
    int m_touchesRequired = 1;
    int m_taps = 0;
    int m_maxTouches = 0;
    double m_pressStart = 0;
    Point m_firstLocation;
    bool m_haveFirst = false;
    QTimer m_timeout;
};

} // namespace ui
