#include "ui/PanGestureRecognizer.h"

#include "ui/View.h"

namespace ui {

namespace {
// Event times are milliseconds in seconds, so a sample exactly one window
// old can compute as a hair older; it still belongs to the window.
constexpr double kTimeTolerance = 1e-6;
} // namespace

PanGestureRecognizer::PanGestureRecognizer(Action action)
    : GestureRecognizer(std::move(action))
{
}

Point PanGestureRecognizer::windowToView(const Point &v, const View *view) const
{
    if (!view)
        return v;
    return view->convertPointFromView(v, nullptr) - view->convertPointFromView(Point(), nullptr);
}

Point PanGestureRecognizer::viewToWindow(const Point &v, const View *view) const
{
    if (!view)
        return v;
    return view->convertPointToView(v, nullptr) - view->convertPointToView(Point(), nullptr);
}

Point PanGestureRecognizer::translationInView(const View *view) const
{
    return windowToView(m_current - m_start, view);
}

void PanGestureRecognizer::setTranslation(const Point &translation, const View *view)
{
    m_start = m_current - viewToWindow(translation, view);
    // A new translation starts a new velocity measurement.
    m_samples.clear();
    m_samples.push_back({lastEventTime(), m_current});
}

Point PanGestureRecognizer::velocityInView(const View *view) const
{
    Point v = m_velocity;
    if (!m_velocityFrozen && m_samples.size() >= 2) {
        const Sample &a = m_samples.front(), &b = m_samples.back();
        v = b.time > a.time ? (b.location - a.location) / (b.time - a.time) : Point();
    } else if (!m_velocityFrozen) {
        v = Point();
    }
    return windowToView(v, view);
}

void PanGestureRecognizer::sample(double time)
{
    m_samples.push_back({time, m_current});
    while (m_samples.size() > 2 && time - m_samples.front().time > VelocityWindow + kTimeTolerance)
        m_samples.pop_front();
}

void PanGestureRecognizer::restartFromCurrentTouches()
{
    // A finger joined or left: keep the translation continuous.
    const Point translation = m_current - m_start;
    m_current = windowCentroid();
    m_start = m_current - translation;
}

void PanGestureRecognizer::touchesBegan(const TouchSet &touches, const Event &event)
{
    if (numberOfTouches() == int(touches.size())) {
        m_start = m_current = windowCentroid();
        m_samples.clear();
        m_velocityFrozen = false;
    } else {
        restartFromCurrentTouches();
    }
    sample(event.timestamp());
}

void PanGestureRecognizer::touchesMoved(const TouchSet &, const Event &event)
{
    m_current = windowCentroid();
    sample(event.timestamp());
    const int n = numberOfTouches();
    if (state() == State::Possible) {
        if (n >= m_minTouches && n <= m_maxTouches && m_current.distanceTo(m_start) > Hysteresis)
            setState(State::Began);
    } else if (state() == State::Began || state() == State::Changed) {
        setState(State::Changed);
    }
}

void PanGestureRecognizer::touchesEnded(const TouchSet &touches, const Event &event)
{
    if (numberOfTouches() > int(touches.size())) {
        // Some fingers stay: follow the rest.
        Point sum;
        int left = 0;
        for (Touch *t : trackedTouches()) {
            if (std::find(touches.begin(), touches.end(), t) == touches.end()) {
                sum += t->windowLocation();
                ++left;
            }
        }
        const Point translation = m_current - m_start;
        m_current = sum / double(left);
        m_start = m_current - translation;
        return;
    }
    m_current = windowCentroid();
    sample(event.timestamp());
    m_velocity = velocityInView(nullptr);
    m_velocityFrozen = true;
    if (state() == State::Began || state() == State::Changed)
        setState(State::Ended);
    else
        setState(State::Failed);
}

void PanGestureRecognizer::touchesCancelled(const TouchSet &touches, const Event &event)
{
    m_velocity = Point();
    m_velocityFrozen = true;
    GestureRecognizer::touchesCancelled(touches, event);
}

void PanGestureRecognizer::reset()
{
    m_samples.clear();
    m_velocity = Point();
    m_velocityFrozen = false;
}

} // namespace ui
