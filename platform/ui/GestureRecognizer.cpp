#include "ui/GestureRecognizer.h"

#include "ui/GestureArena.h"
#include "ui/View.h"

namespace ui {

GestureRecognizer::GestureRecognizer(Action action)
{
    if (action)
        addTarget(std::move(action));
}

GestureRecognizer::~GestureRecognizer()
{
    if (m_arena)
        m_arena->withdraw(this);
}

View *GestureRecognizer::view() const
{
    return m_view;
}

void GestureRecognizer::attach(View *view)
{
    m_view = view;
}

void GestureRecognizer::addTarget(Action action)
{
    m_targets.push_back({nullptr, false, std::move(action)});
}

void GestureRecognizer::addTarget(QObject *context, Action action)
{
    m_targets.push_back({context, true, std::move(action)});
}

void GestureRecognizer::removeAllTargets()
{
    m_targets.clear();
}

void GestureRecognizer::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (!enabled && m_arena) {
        if (m_state == State::Began || m_state == State::Changed)
            m_arena->transition(this, State::Cancelled);
        if (m_arena)
            m_arena->withdraw(this);
    }
}

void GestureRecognizer::requireGestureRecognizerToFail(GestureRecognizer *other)
{
    if (other && other != this)
        m_requiredToFail.emplace_back(other);
}

Point GestureRecognizer::windowCentroid() const
{
    if (m_touches.empty())
        return m_lastWindowLocation;
    Point sum;
    for (const Touch *touch : m_touches)
        sum += touch->windowLocation();
    return sum / double(m_touches.size());
}

Point GestureRecognizer::locationInView(const View *view) const
{
    const Point p = windowCentroid();
    return view ? view->convertPointFromView(p, nullptr) : p;
}

Point GestureRecognizer::locationOfTouch(int index, const View *view) const
{
    if (index < 0 || index >= int(m_touches.size()))
        return locationInView(view);
    return m_touches[size_t(index)]->locationInView(view);
}

void GestureRecognizer::touchesCancelled(const TouchSet &, const Event &)
{
    if (m_state == State::Began || m_state == State::Changed)
        setState(State::Cancelled);
    else if (m_state == State::Possible)
        setState(State::Failed);
}

void GestureRecognizer::setState(State state)
{
    if (m_arena) {
        m_arena->request(this, state);
        return;
    }
    // Outside any touch sequence (nothing to compete with).
    if (state == State::Possible)
        return;
    m_state = state;
    QPointer<GestureRecognizer> self(this);
    if (state != State::Failed)
        fireTargets();
    if (self && state != State::Began && state != State::Changed) {
        m_state = State::Possible;
        reset();
    }
}

void GestureRecognizer::fireTargets()
{
    QPointer<GestureRecognizer> self(this);
    const std::vector<Target> targets = m_targets;
    for (const Target &target : targets) {
        if (target.hasContext && !target.context)
            continue;
        if (target.action)
            target.action(*this);
        if (!self)
            return;
    }
}

} // namespace ui
