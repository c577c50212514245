#include "ui/TouchDispatcher.h"

#include "ui/HostWindow.h"
#include "ui/PinchGestureRecognizer.h"
#include "ui/View.h"
#include "ui/Window.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTouchEvent>
#include <QWheelEvent>

#include <cmath>

namespace ui {

namespace {

constexpr int kMouseTouchId = 0;

bool fromTouchScreen(const QMouseEvent *event)
{
    // Mouse events Qt made up from touches: the touches themselves are handled.
    const QPointingDevice *device = event->pointingDevice();
    return device && device->type() == QInputDevice::DeviceType::TouchScreen;
}

} // namespace

TouchDispatcher::TouchDispatcher(HostWindow *host)
    : m_host(host), m_arena(this)
{
}

TouchDispatcher::~TouchDispatcher() = default;

double TouchDispatcher::timestampOf(const QInputEvent *event) const
{
    // Event time when the event has one; otherwise the last event's time plus
    // what has passed since, so the two clocks never mix.
    if (event && event->timestamp() != 0) {
        m_lastTimestamp = double(event->timestamp()) / 1000.0;
        m_sinceLast.start();
        return m_lastTimestamp;
    }
    return m_lastTimestamp + (m_sinceLast.isValid() ? m_sinceLast.nsecsElapsed() / 1e9 : 0);
}

bool TouchDispatcher::handle(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        mouse(static_cast<QMouseEvent *>(event));
        return true;
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        touch(static_cast<QTouchEvent *>(event));
        return true;
    case QEvent::Wheel:
        return wheel(static_cast<QWheelEvent *>(event));
    default:
        return false;
    }
}

View *TouchDispatcher::hitTest(const Point &location, Window **window) const
{
    const std::vector<Window *> windows = m_host->windows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        Window *w = *it;
        if (w->isHidden())
            continue;
        if (View *hit = w->hitTest(w->convertPointFromView(location, nullptr), nullptr)) {
            *window = w;
            return hit;
        }
    }
    *window = nullptr;
    return nullptr;
}

TouchDispatcher::Active *TouchDispatcher::find(int id)
{
    for (Active &a : m_active)
        if (a.touch->identifier() == id)
            return &a;
    return nullptr;
}

void TouchDispatcher::mouse(QMouseEvent *event)
{
    if (fromTouchScreen(event))
        return;
    const Point location = Point::fromQPointF(event->position());
    const double timestamp = timestampOf(event);
    Touch::Phase phase;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (event->button() != Qt::LeftButton || find(kMouseTouchId))
            return;
        phase = Touch::Phase::Began;
        break;
    case QEvent::MouseMove:
        if (!(event->buttons() & Qt::LeftButton) || !find(kMouseTouchId))
            return;
        phase = Touch::Phase::Moved;
        break;
    default:
        if (event->button() != Qt::LeftButton || !find(kMouseTouchId))
            return;
        phase = Touch::Phase::Ended;
        break;
    }
    if (phase != Touch::Phase::Began) {
        if (Active *a = find(kMouseTouchId))
            forwardMouse(event, *a);
    }
    process({{kMouseTouchId, phase, location}}, timestamp, event);
    if (phase == Touch::Phase::Began) {
        if (Active *a = find(kMouseTouchId); a && a->view) {
            a->forwardTo = a->view->mouseEventTarget();
            forwardMouse(event, *a);
        }
    }
}

void TouchDispatcher::forwardMouse(const QMouseEvent *event, Active &active) const
{
    QWidget *target = active.forwardTo;
    if (!target)
        return;
    const QPointF local = target->mapFrom(m_host, event->position());
    QMouseEvent copy(event->type(), local, local, event->globalPosition(), event->button(), event->buttons(),
                     event->modifiers(), event->pointingDevice());
    copy.setTimestamp(event->timestamp());
    QCoreApplication::sendEvent(target, &copy);
}

void TouchDispatcher::touch(QTouchEvent *event)
{
    std::vector<Input> inputs;
    if (event->type() == QEvent::TouchCancel) {
        for (const Active &a : m_active)
            inputs.push_back({a.touch->identifier(), Touch::Phase::Cancelled, a.touch->windowLocation()});
    } else {
        for (const QEventPoint &point : event->points()) {
            const int id = point.id() + 1;
            // The host is a top-level window: scene positions are its own.
            const Point location = Point::fromQPointF(point.scenePosition());
            switch (point.state()) {
            case QEventPoint::State::Pressed: inputs.push_back({id, Touch::Phase::Began, location}); break;
            case QEventPoint::State::Updated: inputs.push_back({id, Touch::Phase::Moved, location}); break;
            case QEventPoint::State::Released: inputs.push_back({id, Touch::Phase::Ended, location}); break;
            default: break;
            }
        }
    }
    process(inputs, timestampOf(event), event);
}

bool TouchDispatcher::wheel(QWheelEvent *event)
{
    const Point location = Point::fromQPointF(event->position());
    Window *window = nullptr;
    View *hit = hitTest(location, &window);
    if (!hit)
        return false;
    std::vector<View *> chain;
    for (View *v = hit; v; v = v->superview())
        chain.push_back(v);
    if (event->modifiers() & Qt::ControlModifier) {
        const double notches = event->angleDelta().y() / 120.0;
        if (notches != 0
            && m_arena.wheelPinch(chain, std::pow(PinchGestureRecognizer::WheelStep, notches), location,
                                  timestampOf(event)))
            return true;
    }
    for (View *v : chain) {
        QPointer<View> guard(v);
        if (v->handleWheel(*event, v->convertPointFromView(location, nullptr)))
            return true;
        if (!guard)
            return true;
    }
    return false;
}

void TouchDispatcher::process(const std::vector<Input> &inputs, double timestamp, const QInputEvent *source)
{
    TouchSet began, moved, ended, cancelled;
    for (const Input &in : inputs) {
        Active *a = find(in.id);
        switch (in.phase) {
        case Touch::Phase::Began: {
            if (a)
                break;
            Window *window = nullptr;
            View *hit = hitTest(in.location, &window);
            if (!hit)
                break;
            const bool again = m_lastTapTime >= 0 && timestamp - m_lastTapTime <= MultiTapInterval
                               && in.location.distanceTo(m_lastTapLocation) <= MultiTapDistance;
            const int taps = again ? m_lastTapCount + 1 : 1;
            Active entry;
            entry.touch = std::make_unique<Touch>(in.id, window, hit, in.location, timestamp, taps);
            entry.view = hit;
            began.push_back(entry.touch.get());
            m_active.push_back(std::move(entry));
            break;
        }
        case Touch::Phase::Moved:
        case Touch::Phase::Stationary:
            if (a) {
                a->touch->moveTo(in.location, timestamp, Touch::Phase::Moved);
                moved.push_back(a->touch.get());
            }
            break;
        case Touch::Phase::Ended:
            if (a) {
                a->touch->moveTo(in.location, timestamp, Touch::Phase::Ended);
                ended.push_back(a->touch.get());
            }
            break;
        case Touch::Phase::Cancelled:
            if (a) {
                a->touch->setPhase(Touch::Phase::Cancelled);
                cancelled.push_back(a->touch.get());
            }
            break;
        }
    }
    if (began.empty() && moved.empty() && ended.empty() && cancelled.empty())
        return;

    TouchSet all;
    for (const Active &a : m_active)
        all.push_back(a.touch.get());
    const Event event(timestamp, all, source);
    const Event *outer = m_currentEvent;
    m_currentEvent = &event;
    if (!began.empty()) {
        m_arena.touchesBegan(began, event);
        deliverToViews(began, Touch::Phase::Began, event);
    }
    if (!moved.empty()) {
        m_arena.touchesMoved(moved, event);
        deliverToViews(moved, Touch::Phase::Moved, event);
    }
    if (!ended.empty()) {
        m_arena.touchesEnded(ended, event);
        deliverToViews(ended, Touch::Phase::Ended, event);
    }
    if (!cancelled.empty()) {
        m_arena.touchesCancelled(cancelled, event);
        deliverToViews(cancelled, Touch::Phase::Cancelled, event);
    }
    m_currentEvent = outer;

    // A lifted touch that stayed put is a tap for counting the next one.
    for (Touch *t : ended) {
        if (t->windowLocation().distanceTo(t->startWindowLocation()) <= MultiTapDistance) {
            m_lastTapTime = t->timestamp();
            m_lastTapLocation = t->windowLocation();
            m_lastTapCount = t->tapCount();
        } else {
            m_lastTapTime = -1;
        }
    }
    std::erase_if(m_active, [](const Active &a) {
        return a.touch->phase() == Touch::Phase::Ended || a.touch->phase() == Touch::Phase::Cancelled;
    });
    if (m_active.empty())
        m_arena.sequenceEnded();
}

void TouchDispatcher::deliverToViews(const TouchSet &touches, Touch::Phase phase, const Event &event)
{
    // One call per view, with the touches that began in it.
    std::vector<std::pair<QPointer<View>, TouchSet>> byView;
    for (Touch *t : touches) {
        auto it = std::find_if(m_active.begin(), m_active.end(), [t](const Active &a) { return a.touch.get() == t; });
        if (it == m_active.end() || it->viewCancelled || !it->view)
            continue;
        if (phase == Touch::Phase::Began)
            it->viewBegan = true;
        else if (!it->viewBegan)
            continue;
        auto entry = std::find_if(byView.begin(), byView.end(), [&](const auto &e) { return e.first == it->view; });
        if (entry == byView.end())
            byView.emplace_back(it->view, TouchSet{t});
        else
            entry->second.push_back(t);
    }
    for (auto &[view, set] : byView) {
        if (!view)
            continue;
        switch (phase) {
        case Touch::Phase::Began: view->touchesBegan(set, event); break;
        case Touch::Phase::Moved:
        case Touch::Phase::Stationary: view->touchesMoved(set, event); break;
        case Touch::Phase::Ended: view->touchesEnded(set, event); break;
        case Touch::Phase::Cancelled: view->touchesCancelled(set, event); break;
        }
    }
}

void TouchDispatcher::cancelViewTouches(const TouchSet &touches)
{
    std::vector<std::pair<QPointer<View>, TouchSet>> byView;
    for (Touch *t : touches) {
        auto it = std::find_if(m_active.begin(), m_active.end(), [t](const Active &a) { return a.touch.get() == t; });
        if (it == m_active.end() || it->viewCancelled)
            continue;
        it->viewCancelled = true;
        if (!it->viewBegan || !it->view)
            continue;
        auto entry = std::find_if(byView.begin(), byView.end(), [&](const auto &e) { return e.first == it->view; });
        if (entry == byView.end())
            byView.emplace_back(it->view, TouchSet{t});
        else
            entry->second.push_back(t);
    }
    if (byView.empty())
        return;
    TouchSet all;
    for (const Active &a : m_active)
        all.push_back(a.touch.get());
    const Event synthetic(m_currentEvent ? m_currentEvent->timestamp() : timestampOf(nullptr), all, nullptr);
    const Event &event = m_currentEvent ? *m_currentEvent : synthetic;
    for (auto &[view, set] : byView)
        if (view)
            view->touchesCancelled(set, event);
}

} // namespace ui
