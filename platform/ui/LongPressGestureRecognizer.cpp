#include "ui/LongPressGestureRecognizer.h"

namespace ui {

LongPressGestureRecognizer::LongPressGestureRecognizer(Action action)
    : GestureRecognizer(std::move(action))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &LongPressGestureRecognizer::pressHeld);
}

void LongPressGestureRecognizer::touchesBegan(const TouchSet &, const Event &)
{
    if (state() != State::Possible)
        return;
    if (numberOfTouches() > m_touchesRequired) {
        m_timer.stop();
        setState(State::Failed);
        return;
    }
    if (numberOfTouches() == m_touchesRequired) {
        m_start = windowCentroid();
        m_timer.start(int(std::max(0.0, m_minimumDuration) * 1000));
    }
}

void LongPressGestureRecognizer::pressHeld()
{
    if (state() == State::Possible && numberOfTouches() == m_touchesRequired)
        setState(State::Began);
}

void LongPressGestureRecognizer::touchesMoved(const TouchSet &, const Event &)
{
    if (state() == State::Possible) {
        if (windowCentroid().distanceTo(m_start) > m_allowableMovement) {
            m_timer.stop();
            setState(State::Failed);
        }
    } else if (state() == State::Began || state() == State::Changed) {
        setState(State::Changed);
    }
}

void LongPressGestureRecognizer::touchesEnded(const TouchSet &, const Event &)
{
    m_timer.stop();
    if (state() == State::Possible)
        setState(State::Failed);
    else if (state() == State::Began || state() == State::Changed)
        setState(State::Ended);
}

void LongPressGestureRecognizer::reset()
{
    m_timer.stop();
}

} // namespace ui
