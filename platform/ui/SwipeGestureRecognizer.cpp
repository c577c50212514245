#include "ui/SwipeGestureRecognizer.h"

#include <cmath>

namespace ui {

SwipeGestureRecognizer::SwipeGestureRecognizer(Action action)
    : GestureRecognizer(std::move(action))
{
}

void SwipeGestureRecognizer::touchesBegan(const TouchSet &touches, const Event &event)
{
    if (numberOfTouches() == int(touches.size())) {
        m_start = windowCentroid();
        m_startTime = event.timestamp();
    }
    if (numberOfTouches() > m_touchesRequired)
        setState(State::Failed);
}

void SwipeGestureRecognizer::touchesMoved(const TouchSet &, const Event &event)
{
    if (state() != State::Possible)
        return;
    if (event.timestamp() - m_startTime > MaximumDuration) {
        setState(State::Failed);
        return;
    }
    const Point d = windowCentroid() - m_start;
    if (d.length() < MinimumDistance)
        return;
    // The movement must keep mostly to one axis (within about 27 degrees).
    const bool horizontal = std::abs(d.x) >= std::abs(d.y);
    const double along = horizontal ? std::abs(d.x) : std::abs(d.y);
    const double across = horizontal ? std::abs(d.y) : std::abs(d.x);
    const unsigned direction = horizontal ? (d.x > 0 ? Right : Left) : (d.y > 0 ? Down : Up);
    if ((m_direction & direction) && across * 2 <= along && numberOfTouches() == m_touchesRequired)
        setState(State::Recognized);
    else
        setState(State::Failed);
}

void SwipeGestureRecognizer::touchesEnded(const TouchSet &, const Event &)
{
    if (state() == State::Possible)
        setState(State::Failed);
}

void SwipeGestureRecognizer::reset()
{
    m_startTime = 0;
}

} // namespace ui
