#include "ui/TapGestureRecognizer.h"

namespace ui {

namespace {
// A second tap must land about where the first one did.
constexpr double kMultiTapDistance = 45;
} // namespace

TapGestureRecognizer::TapGestureRecognizer(Action action)
    : GestureRecognizer(std::move(action))
{
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, [this] {
        if (state() == State::Possible)
            setState(State::Failed);
    });
}

void TapGestureRecognizer::touchesBegan(const TouchSet &touches, const Event &event)
{
    m_timeout.stop();
    const Point here = windowCentroid();
    if (!m_haveFirst) {
        m_firstLocation = here;
        m_haveFirst = true;
    } else if (here.distanceTo(m_firstLocation) > kMultiTapDistance) {
        setState(State::Failed);
        return;
    }
    if (numberOfTouches() == int(touches.size()))
        m_pressStart = event.timestamp();
    m_maxTouches = std::max(m_maxTouches, numberOfTouches());
    if (m_maxTouches > m_touchesRequired)
        setState(State::Failed);
}

void TapGestureRecognizer::touchesMoved(const TouchSet &touches, const Event &)
{
    for (const Touch *touch : touches) {
        if (touch->windowLocation().distanceTo(touch->startWindowLocation()) > AllowableMovement) {
            setState(State::Failed);
            return;
        }
    }
}

void TapGestureRecognizer::touchesEnded(const TouchSet &touches, const Event &event)
{
    if (numberOfTouches() > int(touches.size()))
        return; // fingers still down
    if (m_maxTouches != m_touchesRequired || event.timestamp() - m_pressStart > MaximumPressDuration) {
        setState(State::Failed);
        return;
    }
    m_maxTouches = 0;
    if (++m_taps >= m_tapsRequired)
        setState(State::Recognized);
    else
        m_timeout.start(int(MaximumTapInterval * 1000));
}

void TapGestureRecognizer::reset()
{
    m_taps = 0;
    m_maxTouches = 0;
    m_haveFirst = false;
    m_timeout.stop();
}

} // namespace ui
