#include "ui/controls/Control.h"

#include "ui/TapGestureRecognizer.h"
#include "ui/Touch.h"
#include "ui/controls/ControlSetterHooks.h"

#include <algorithm>

namespace ui {

Control::Control(const Rect &frame) : View(frame) {}

Control::~Control() = default;

// --- Targets ------------------------------------------------------------------

void Control::addTarget(ControlEvents events, QObject *context, Action action)
{
    if (!action || events == 0)
        return;
    m_targets.push_back({events, QPointer<QObject>(context), context != nullptr, std::move(action)});
}

void Control::addTarget(ControlEvents events, QObject *context, std::function<void(Control &)> action)
{
    if (!action)
        return;
    addTarget(events, context, Action([action = std::move(action)](Control &sender, const Event *) { action(sender); }));
}

void Control::addTarget(ControlEvents events, QObject *context, std::function<void()> action)
{
    if (!action)
        return;
    addTarget(events, context, Action([action = std::move(action)](Control &, const Event *) { action(); }));
}

void Control::removeTargets(QObject *context, ControlEvents events)
{
    for (Target &t : m_targets) {
        if (!context || (t.hasContext && t.context == context))
            t.events &= ~events;
    }
    std::erase_if(m_targets, [](const Target &t) { return t.events == 0 || (t.hasContext && !t.context); });
}

ControlEvents Control::allControlEvents() const
{
    ControlEvents all = 0;
    for (const Target &t : m_targets) {
        if (!t.hasContext || t.context)
            all |= t.events;
    }
    return all;
}

void Control::sendActionsForControlEvents(ControlEvents events, const Event *event)
{
    // Targets may add or remove targets, or take the control out of its tree,
    // while they run: work on a copy and stop if the control goes away.
    std::erase_if(m_targets, [](const Target &t) { return t.hasContext && !t.context; });
    const std::vector<Target> targets = m_targets;
    QPointer<Control> self(this);
    for (const Target &t : targets) {
        if (!(t.events & events) || (t.hasContext && !t.context))
            continue;
        t.action(*this, event);
        if (!self)
            return;
    }
}

// --- State ----------------------------------------------------------------------

ControlStates Control::state() const
{
    ControlStates s = ControlStateNormal;
    if (m_highlighted)
        s |= ControlStateHighlighted;
    if (!m_enabled)
        s |= ControlStateDisabled;
    if (m_selected)
        s |= ControlStateSelected;
    return s;
}

void Control::setEnabled(bool enabled)
{
    if (enabled != m_enabled) {
        m_enabled = enabled;
        if (!enabled)
            m_highlighted = false;
        stateDidChange();
    }
    ControlSetterHooks::didSetEnabled(*this, enabled);
}

void Control::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    stateDidChange();
}

void Control::setHighlighted(bool highlighted)
{
    if (highlighted != m_highlighted) {
        m_highlighted = highlighted;
        stateDidChange();
    }
    ControlSetterHooks::didSetHighlighted(*this, highlighted);
}

void Control::setContentHorizontalAlignment(ContentHorizontalAlignment alignment)
{
    if (alignment == m_hAlign)
        return;
    m_hAlign = alignment;
    contentAlignmentDidChange();
}

void Control::setContentVerticalAlignment(ContentVerticalAlignment alignment)
{
    if (alignment == m_vAlign)
        return;
    m_vAlign = alignment;
    contentAlignmentDidChange();
}

// --- Touches ----------------------------------------------------------------------

View *Control::hitTest(const Point &point, const Event *event)
{
    if (!m_enabled)
        return nullptr;
    return View::hitTest(point, event);
}

bool Control::gestureRecognizerShouldBegin(GestureRecognizer &recognizer)
{
    if (recognizer.view() == this)
        return true;
    return yieldsToSuperviewRecognizer(recognizer);
}

bool Control::yieldsToSuperviewRecognizer(GestureRecognizer &recognizer) const
{
    const auto *tap = qobject_cast<TapGestureRecognizer *>(&recognizer);
    return !(tap && tap->numberOfTapsRequired() == 1 && tap->numberOfTouchesRequired() == 1);
}

bool Control::pointCountsAsInside(const Point &point) const
{
    return bounds().insetBy(-TrackingSlop, -TrackingSlop).contains(point);
}

Touch *Control::trackedTouch(const TouchSet &touches) const
{
    auto it = std::find_if(touches.begin(), touches.end(),
                           [this](const Touch *t) { return t->identifier() == m_trackedTouchId; });
    return it == touches.end() ? nullptr : *it;
}

void Control::touchesBegan(const TouchSet &touches, const Event &event)
{
    if (m_tracking || touches.empty() || !m_enabled)
        return;
    Touch *touch = touches.front();
    if (!beginTrackingWithTouch(*touch, event))
        return;
    m_tracking = true;
    m_touchInside = true;
    m_trackedTouchId = touch->identifier();
    setHighlighted(true);
    ControlEvents events = TouchDown;
    if (touch->tapCount() > 1)
        events |= TouchDownRepeat;
    sendActionsForControlEvents(events, &event);
}

void Control::touchesMoved(const TouchSet &touches, const Event &event)
{
    if (!m_tracking)
        return;
    Touch *touch = trackedTouch(touches);
    if (!touch)
        return;
    const bool wasInside = m_touchInside;
    m_touchInside = pointCountsAsInside(touch->locationInView(this));
    QPointer<Control> self(this);
    if (!continueTrackingWithTouch(*touch, event)) {
        if (self)
            finishTracking();
        return;
    }
    if (!self)
        return;
    setHighlighted(m_touchInside);
    ControlEvents events = m_touchInside ? TouchDragInside : TouchDragOutside;
    if (m_touchInside != wasInside)
        events |= m_touchInside ? TouchDragEnter : TouchDragExit;
    sendActionsForControlEvents(events, &event);
}

void Control::touchesEnded(const TouchSet &touches, const Event &event)
{
    if (!m_tracking)
        return;
    Touch *touch = trackedTouch(touches);
    if (!touch)
        return;
    m_touchInside = pointCountsAsInside(touch->locationInView(this));
    const bool inside = m_touchInside;
    QPointer<Control> self(this);
    endTrackingWithTouch(touch, event);
    if (!self)
        return;
    finishTracking();
    sendActionsForControlEvents(inside ? TouchUpInside : TouchUpOutside, &event);
}

void Control::touchesCancelled(const TouchSet &touches, const Event &event)
{
    if (!m_tracking || !trackedTouch(touches))
        return;
    QPointer<Control> self(this);
    cancelTrackingWithEvent(&event);
    if (!self)
        return;
    finishTracking();
    sendActionsForControlEvents(TouchCancel, &event);
}

void Control::finishTracking()
{
    m_tracking = false;
    m_trackedTouchId = -1;
    setHighlighted(false);
    m_touchInside = false;
}

} // namespace ui
