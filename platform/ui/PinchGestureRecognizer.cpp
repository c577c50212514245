#include "ui/PinchGestureRecognizer.h"

#include <cmath>

namespace ui {

namespace {
// The fingers must change their distance this much (points) before the pinch begins.
constexpr double kHysteresis = 8;
} // namespace

PinchGestureRecognizer::PinchGestureRecognizer(Action action)
    : GestureRecognizer(std::move(action))
{
    m_wheelIdle.setSingleShot(true);
    connect(&m_wheelIdle, &QTimer::timeout, this, [this] {
        m_wheelGesture = false;
        if (state() == State::Began || state() == State::Changed)
            setState(State::Ended);
    });
}

double PinchGestureRecognizer::touchDistance() const
{
    const TouchSet &t = trackedTouches();
    if (t.size() < 2)
        return 0;
    return t[0]->windowLocation().distanceTo(t[1]->windowLocation());
}

void PinchGestureRecognizer::setScale(double scale)
{
    m_scale = scale;
    m_scaleBase = scale;
    m_startDistance = touchDistance();
}

void PinchGestureRecognizer::touchesBegan(const TouchSet &, const Event &event)
{
    if (numberOfTouches() == 2 && state() == State::Possible) {
        m_startDistance = touchDistance();
        m_scaleBase = 1;
        m_scale = 1;
        m_lastTime = event.timestamp();
    }
}

void PinchGestureRecognizer::touchesMoved(const TouchSet &, const Event &event)
{
    if (numberOfTouches() < 2 || m_startDistance <= 0)
        return;
    const double d = touchDistance();
    if (state() == State::Possible && std::abs(d - m_startDistance) <= kHysteresis)
        return;
    const double scale = m_scaleBase * d / m_startDistance;
    const double dt = event.timestamp() - m_lastTime;
    m_velocity = dt > 0 ? (scale - m_scale) / dt : 0;
    m_scale = scale;
    m_lastTime = event.timestamp();
    if (state() == State::Possible)
        setState(State::Began);
    else if (state() == State::Began || state() == State::Changed)
        setState(State::Changed);
}

void PinchGestureRecognizer::touchesEnded(const TouchSet &, const Event &)
{
    if (state() == State::Began || state() == State::Changed)
        setState(State::Ended);
    else if (state() == State::Possible && !m_wheelGesture)
        setState(State::Failed);
}

bool PinchGestureRecognizer::wheelZoom(double factor, const Point &, double timestamp)
{
    const double dt = timestamp - m_lastTime;
    const bool starting = state() == State::Possible;
    const double before = starting ? 1 : m_scale;
    m_scale = before * factor;
    m_velocity = (!starting && dt > 0) ? (m_scale - before) / dt : 0;
    m_lastTime = timestamp;
    m_wheelGesture = true;
    setState(starting ? State::Began : State::Changed);
    if (state() != State::Began && state() != State::Changed) {
        m_wheelGesture = false;
        return false;
    }
    m_wheelIdle.start(WheelIdleMs);
    return true;
}

void PinchGestureRecognizer::reset()
{
    m_scale = 1;
    m_scaleBase = 1;
    m_velocity = 0;
    m_startDistance = 0;
    m_wheelGesture = false;
    m_wheelIdle.stop();
}

} // namespace ui
