#include "ui/GestureArena.h"

#include "ui/PinchGestureRecognizer.h"
#include "ui/TouchDispatcher.h"
#include "ui/View.h"

#include <algorithm>

namespace ui {

GestureArena::GestureArena(TouchDispatcher *dispatcher)
    : m_dispatcher(dispatcher)
{
}

std::vector<GestureRecognizer *> GestureArena::live() const
{
    std::vector<GestureRecognizer *> list;
    for (const QPointer<GestureRecognizer> &r : m_participants)
        if (r)
            list.push_back(r);
    return list;
}

bool GestureArena::participates(const GestureRecognizer *recognizer) const
{
    return std::any_of(m_participants.begin(), m_participants.end(),
                       [recognizer](const QPointer<GestureRecognizer> &r) { return r == recognizer; });
}

void GestureArena::touchesBegan(const TouchSet &touches, const Event &event)
{
    // The recognisers of each touch's view and of its superviews, deepest first.
    std::vector<std::pair<GestureRecognizer *, TouchSet>> receivers;
    for (Touch *touch : touches) {
        for (View *v = touch->view(); v; v = v->superview()) {
            for (GestureRecognizer *r : v->gestureRecognizers()) {
                if (!r->isEnabled())
                    continue;
                auto it = std::find_if(receivers.begin(), receivers.end(), [r](const auto &e) { return e.first == r; });
                if (it == receivers.end()) {
                    receivers.emplace_back(r, TouchSet());
                    it = receivers.end() - 1;
                }
                it->second.push_back(touch);
            }
        }
    }
    if (!m_touchesDown) {
        // A new sequence: recognisers still waiting from the last one (a
        // double tap) go on only if they see these touches too.
        m_touchesDown = true;
        for (GestureRecognizer *old : live()) {
            const bool again = std::any_of(receivers.begin(), receivers.end(), [old](const auto &e) { return e.first == old; });
            if (!again && old->m_state == State::Possible)
                fail(old);
        }
        resetFinished();
    }
    holdRequests();
    for (auto &[r, rTouches] : receivers) {
        QPointer<GestureRecognizer> guard(r);
        if (r->m_state == State::Failed || r->m_state == State::Cancelled || r->m_state == State::Ended)
            continue;
        TouchSet accepted;
        for (Touch *touch : rTouches)
            if (!r->m_delegate || r->m_delegate->gestureRecognizerShouldReceiveTouch(*r, *touch))
                accepted.push_back(touch);
        if (!guard || accepted.empty())
            continue;
        if (!participates(r))
            m_participants.emplace_back(r);
        r->m_arena = this;
        r->m_touches.insert(r->m_touches.end(), accepted.begin(), accepted.end());
        r->m_lastWindowLocation = r->windowCentroid();
        r->m_lastEventTime = event.timestamp();
        if (!r->m_hasPendingState)
            r->touchesBegan(accepted, event);
    }
    resolveRequests();
}

void GestureArena::deliver(const TouchSet &touches, const Event &event, Phase phase)
{
    std::vector<std::pair<QPointer<GestureRecognizer>, TouchSet>> delivered;
    holdRequests();
    for (GestureRecognizer *r : live()) {
        TouchSet mine;
        for (Touch *touch : touches)
            if (std::find(r->m_touches.begin(), r->m_touches.end(), touch) != r->m_touches.end())
                mine.push_back(touch);
        if (mine.empty())
            continue;
        r->m_lastWindowLocation = r->windowCentroid();
        r->m_lastEventTime = event.timestamp();
        delivered.emplace_back(r, mine);
        const bool active = r->m_state == State::Possible || r->m_state == State::Began || r->m_state == State::Changed;
        if (active && !r->m_hasPendingState) {
            switch (phase) {
            case Phase::Moved: r->touchesMoved(mine, event); break;
            case Phase::Ended: r->touchesEnded(mine, event); break;
            case Phase::Cancelled: r->touchesCancelled(mine, event); break;
            }
        }
    }
    resolveRequests();
    if (phase == Phase::Moved)
        return;
    // Only now do the lifted touches leave: a recogniser that wins on the
    // lift still cancels them in their views, and its targets still count them.
    for (auto &[r, mine] : delivered) {
        if (!r)
            continue;
        std::erase_if(r->m_touches, [&mine = mine](Touch *t) { return std::find(mine.begin(), mine.end(), t) != mine.end(); });
        if (r->m_touches.empty()) {
            // Where the fingers lifted stays the gesture's location.
            Point sum;
            for (Touch *t : mine)
                sum += t->windowLocation();
            r->m_lastWindowLocation = sum / double(mine.size());
        }
    }
}

void GestureArena::holdRequests()
{
    ++m_holding;
}

void GestureArena::resolveRequests()
{
    if (--m_holding > 0)
        return;
    // In the order asked: the deepest recogniser, seeing the touches first,
    // still wins a tie.
    while (!m_requests.empty()) {
        const Request next = m_requests.front();
        m_requests.erase(m_requests.begin());
        if (next.recognizer && participates(next.recognizer))
            transition(next.recognizer, next.state);
    }
}

void GestureArena::request(GestureRecognizer *r, State state)
{
    if (m_holding > 0)
        m_requests.push_back({r, state});
    else
        transition(r, state);
}

void GestureArena::touchesMoved(const TouchSet &touches, const Event &event)
{
    deliver(touches, event, Phase::Moved);
}

void GestureArena::touchesEnded(const TouchSet &touches, const Event &event)
{
    deliver(touches, event, Phase::Ended);
}

void GestureArena::touchesCancelled(const TouchSet &touches, const Event &event)
{
    deliver(touches, event, Phase::Cancelled);
}

void GestureArena::sequenceEnded()
{
    m_touchesDown = false;
    for (GestureRecognizer *r : live())
        r->m_touches.clear();
    resetFinished();
}

bool GestureArena::wheelPinch(const std::vector<View *> &chain, double factor, const Point &windowLocation,
                              double timestamp)
{
    for (View *v : chain) {
        for (GestureRecognizer *r : v->gestureRecognizers()) {
            auto *pinch = qobject_cast<PinchGestureRecognizer *>(r);
            if (!pinch || !pinch->isEnabled())
                continue;
            if (!participates(pinch))
                m_participants.emplace_back(pinch);
            pinch->m_arena = this;
            pinch->m_lastWindowLocation = windowLocation;
            pinch->m_lastEventTime = timestamp;
            if (static_cast<GestureRecognizer *>(pinch)->wheelZoom(factor, windowLocation, timestamp))
                return true;
        }
    }
    return false;
}

bool GestureArena::simultaneous(GestureRecognizer *a, GestureRecognizer *b)
{
    return (a->m_delegate && a->m_delegate->gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(*a, *b))
           || (b->m_delegate && b->m_delegate->gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(*b, *a));
}

bool GestureArena::dependsOn(const GestureRecognizer *waiting, const GestureRecognizer *other)
{
    return std::any_of(waiting->m_requiredToFail.begin(), waiting->m_requiredToFail.end(),
                       [other](const QPointer<GestureRecognizer> &r) { return r == other; });
}

bool GestureArena::mayBegin(GestureRecognizer *r) const
{
    for (const QPointer<GestureRecognizer> &other : r->m_requiredToFail) {
        if (other && participates(other) && other->m_state != State::Possible && other->m_state != State::Failed)
            return false;
    }
    for (GestureRecognizer *other : live()) {
        if (other == r)
            continue;
        const bool active = other->m_state == State::Began || other->m_state == State::Changed;
        if (active && !simultaneous(r, other))
            return false;
    }
    if (r->m_delegate && !r->m_delegate->gestureRecognizerShouldBegin(*r))
        return false;
    View *own = r->view();
    if (own && !own->gestureRecognizerShouldBegin(*r))
        return false;
    // The views the touches began in may refuse a superview's recogniser (a
    // control keeps its own taps).
    std::vector<View *> asked{own};
    for (Touch *touch : r->m_touches) {
        View *v = touch->view();
        if (!v || std::find(asked.begin(), asked.end(), v) != asked.end())
            continue;
        asked.push_back(v);
        if (!v->gestureRecognizerShouldBegin(*r))
            return false;
    }
    return true;
}

bool GestureArena::waitsForFailure(GestureRecognizer *r) const
{
    return std::any_of(r->m_requiredToFail.begin(), r->m_requiredToFail.end(), [this](const QPointer<GestureRecognizer> &o) {
        return o && o->isEnabled() && participates(o) && o->m_state == State::Possible;
    });
}

void GestureArena::transition(GestureRecognizer *r, State state)
{
    QPointer<GestureRecognizer> guard(r);
    const State current = r->m_state;
    switch (state) {
    case State::Possible:
        return;
    case State::Began:
    case State::Ended:
        if (current == State::Possible) {
            if (r->m_hasPendingState)
                return;
            if (!mayBegin(r)) {
                fail(r);
            } else if (waitsForFailure(r)) {
                r->m_hasPendingState = true;
                r->m_pendingState = state;
            } else {
                commit(r, state);
            }
        } else if (current == State::Began || current == State::Changed) {
            r->m_state = state;
            r->fireTargets();
        }
        break;
    case State::Changed:
        if (current == State::Began || current == State::Changed) {
            r->m_state = State::Changed;
            r->fireTargets();
        }
        break;
    case State::Cancelled:
        if (current == State::Began || current == State::Changed) {
            r->m_state = State::Cancelled;
            r->fireTargets();
        } else if (current == State::Possible) {
            fail(r);
        }
        break;
    case State::Failed:
        if (current == State::Possible)
            fail(r);
        break;
    }
    if (!m_touchesDown)
        resetFinished();
}

void GestureArena::commit(GestureRecognizer *r, State state)
{
    QPointer<GestureRecognizer> guard(r);
    r->m_hasPendingState = false;
    r->m_state = state;
    // The others lose, unless they may run alongside; those waiting for this
    // one's failure lose in any case.
    for (GestureRecognizer *other : live()) {
        if (other == r || other->m_state != State::Possible)
            continue;
        if (dependsOn(other, r) || !simultaneous(r, other))
            fail(other);
    }
    if (!guard)
        return;
    if (r->m_cancelsTouchesInView)
        m_dispatcher->cancelViewTouches(r->m_touches);
    if (guard)
        r->fireTargets();
}

void GestureArena::fail(GestureRecognizer *r)
{
    r->m_state = State::Failed;
    r->m_hasPendingState = false;
    // Those that waited for this failure may go on now.
    releaseWaiting(r);
}

void GestureArena::releaseWaiting(GestureRecognizer *gone)
{
    for (GestureRecognizer *waiting : live()) {
        if (!waiting->m_hasPendingState || (gone && !dependsOn(waiting, gone)) || waitsForFailure(waiting))
            continue;
        const State pending = waiting->m_pendingState;
        waiting->m_hasPendingState = false;
        if (mayBegin(waiting))
            commit(waiting, pending);
        else
            fail(waiting);
    }
}

void GestureArena::resetFinished()
{
    for (GestureRecognizer *r : live()) {
        const bool finished = r->m_state == State::Ended || r->m_state == State::Cancelled || r->m_state == State::Failed;
        if (!finished)
            continue;
        r->m_state = State::Possible;
        r->m_touches.clear();
        r->m_hasPendingState = false;
        r->m_arena = nullptr;
        std::erase_if(m_participants, [r](const QPointer<GestureRecognizer> &p) { return !p || p == r; });
        r->reset();
    }
    std::erase_if(m_participants, [](const QPointer<GestureRecognizer> &p) { return !p; });
}

void GestureArena::withdraw(GestureRecognizer *r)
{
    std::erase_if(m_participants, [r](const QPointer<GestureRecognizer> &p) { return !p || p == r; });
    std::erase_if(m_requests, [r](const Request &q) { return !q.recognizer || q.recognizer == r; });
    const bool wasActive = r->m_state != State::Possible;
    r->m_state = State::Possible;
    r->m_touches.clear();
    r->m_hasPendingState = false;
    r->m_arena = nullptr;
    if (wasActive)
        r->reset();
    // Anyone waiting for it need not wait any more.
    releaseWaiting(nullptr);
}

} // namespace ui
