#pragma once

#include "ui/Geometry.h"

#include <QPointer>

#include <vector>

namespace ui {

class View;
class Window;

// One finger on the screen, from touch-down to lift-off. A mouse button held
// down is one touch. The host window owns touches; a Touch pointer stays valid
// while the touch is down and during the call that reports its end.
class Touch {
public:
    enum class Phase { Began, Moved, Stationary, Ended, Cancelled };

    int identifier() const { return m_id; }
    Phase phase() const { return m_phase; }
    // Seconds, on the clock of the input events.
    double timestamp() const { return m_timestamp; }
    // Taps at about the same place in quick succession: 1, 2, ...
    int tapCount() const { return m_tapCount; }
    // The view the touch began in (the hit-test result), null once it is gone.
    View *view() const;
    Window *window() const;

    // Location in the view's own coordinates; null means the window's.
    Point locationInView(const View *view) const;
    Point previousLocationInView(const View *view) const;

    // The host window builds touches; these are its tools.
    Touch(int id, Window *window, View *view, const Point &windowLocation, double timestamp, int tapCount);
    void moveTo(const Point &windowLocation, double timestamp, Phase phase);
    void setPhase(Phase phase) { m_phase = phase; }
    Point windowLocation() const { return m_location; }
    Point startWindowLocation() const { return m_start; }

private:
    Point convert(const Point &windowPoint, const View *view) const;

    int m_id = 0;
    Phase m_phase = Phase::Began;
    double m_timestamp = 0;
    int m_tapCount = 1;
    QPointer<Window> m_window;
    QPointer<View> m_view;
    Point m_location;
    Point m_previous;
    Point m_start;
};

using TouchSet = std::vector<Touch *>;

} // namespace ui
