#pragma once

#include "ui/View.h"

#include <QPointer>

#include <functional>
#include <vector>

namespace ui {

// The states a control can be in, as flags. The numbers are the platform's:
// screens key per-state values by them ("0" normal, "4" selected).
enum ControlState : unsigned {
    ControlStateNormal = 0,
    ControlStateHighlighted = 1u << 0,
    ControlStateDisabled = 1u << 1,
    ControlStateSelected = 1u << 2,
};
using ControlStates = unsigned;

// What a control reports to its targets.
enum ControlEvent : unsigned {
    TouchDown = 1u << 0,
    TouchDownRepeat = 1u << 1,      // a touch-down with a tap count above one
    TouchDragInside = 1u << 2,
    TouchDragOutside = 1u << 3,
    TouchDragEnter = 1u << 4,
    TouchDragExit = 1u << 5,
    TouchUpInside = 1u << 6,
    TouchUpOutside = 1u << 7,
    TouchCancel = 1u << 8,
    ValueChanged = 1u << 12,
    EditingDidBegin = 1u << 16,
    EditingChanged = 1u << 17,
    EditingDidEnd = 1u << 18,
    EditingDidEndOnExit = 1u << 19, // the return key ended editing
    AllTouchEvents = 0x0FFFu,
    AllEditingEvents = 0xF0000u,
    AllEvents = 0xFFFFFFFFu,
};
using ControlEvents = unsigned;

enum class ContentHorizontalAlignment { Center, Left, Right, Fill };
enum class ContentVerticalAlignment { Center, Top, Bottom, Fill };

// A view that turns touches into control events for its targets: the base of
// buttons, switches, sliders, page controls and text fields. It follows one
// touch at a time; the touch counts as inside while it stays within the
// bounds grown by TrackingSlop, and the highlight follows it in and out.
// A single tap on a control belongs to the control even when a superview has
// a tap recogniser, as on the phone.
class Control : public View {
    Q_OBJECT

public:
    using Action = std::function<void(Control &sender, const Event *event)>;

    explicit Control(const Rect &frame = Rect());
    ~Control() override;

    // --- Targets ----------------------------------------------------------
    // Calls `action` for each of `events`, in the order targets were added.
    // The target goes when `context` is destroyed; a null context binds it
    // to the control's own lifetime.
    void addTarget(ControlEvents events, QObject *context, Action action);
    void addTarget(ControlEvents events, QObject *context, std::function<void(Control &sender)> action);
    void addTarget(ControlEvents events, QObject *context, std::function<void()> action);
    // Drops `context`'s targets for `events`; a null context drops every target for them.
    void removeTargets(QObject *context, ControlEvents events = AllEvents);
    // The events that have at least one live target.
    ControlEvents allControlEvents() const;
    // Calls the targets of `events` as if the control had produced them.
    void sendActionsForControlEvents(ControlEvents events, const Event *event = nullptr);

    // --- State ------------------------------------------------------------
    ControlStates state() const;
    bool isEnabled() const { return m_enabled; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted);

    // True between touch-down and touch-up (or cancel).
    bool isTracking() const { return m_tracking; }
    // Whether the tracked touch is inside the grown bounds now.
    bool isTouchInside() const { return m_touchInside; }

    ContentHorizontalAlignment contentHorizontalAlignment() const { return m_hAlign; }
    void setContentHorizontalAlignment(ContentHorizontalAlignment alignment);
    ContentVerticalAlignment contentVerticalAlignment() const { return m_vAlign; }
    void setContentVerticalAlignment(ContentVerticalAlignment alignment);

    // How far outside its bounds (points) a tracked touch still counts as inside.
    static constexpr double TrackingSlop = 70;

    // A disabled control takes no touches: they go to the views behind it.
    View *hitTest(const Point &point, const Event *event = nullptr) override;
    // Keeps single taps from a superview's tap recogniser.
    bool gestureRecognizerShouldBegin(GestureRecognizer &recognizer) override;

    void touchesBegan(const TouchSet &touches, const Event &event) override;
    void touchesMoved(const TouchSet &touches, const Event &event) override;
    void touchesEnded(const TouchSet &touches, const Event &event) override;
    void touchesCancelled(const TouchSet &touches, const Event &event) override;

protected:
    // Tracking hooks for subclasses (sliders, switches). Answering false from
    // begin or continue stops tracking: no further drag or touch-up events.
    virtual bool beginTrackingWithTouch(const Touch &touch, const Event &event) { return true; }
    virtual bool continueTrackingWithTouch(const Touch &touch, const Event &event) { return true; }
    virtual void endTrackingWithTouch(const Touch *touch, const Event &event) {}
    virtual void cancelTrackingWithEvent(const Event *event) {}
    // After any change of enabled, selected or highlighted.
    virtual void stateDidChange() { setNeedsDisplay(); }
    // After a change of the content alignments.
    virtual void contentAlignmentDidChange() { setNeedsLayout(); }
    // Whether a superview's recogniser may take over a touch that began on
    // this control; the base keeps single one-finger taps.
    virtual bool yieldsToSuperviewRecognizer(GestureRecognizer &recognizer) const;

    bool pointCountsAsInside(const Point &point) const;

private:
    struct Target {
        ControlEvents events = 0;
        QPointer<QObject> context;
        bool hasContext = false;
        Action action;
    };
    Touch *trackedTouch(const TouchSet &touches) const;
    void finishTracking();

    std::vector<Target> m_targets;
    bool m_enabled = true;
    bool m_selected = false;
    bool m_highlighted = false;
    bool m_tracking = false;
    bool m_touchInside = false;
    int m_trackedTouchId = -1;
    ContentHorizontalAlignment m_hAlign = ContentHorizontalAlignment::Center;
    ContentVerticalAlignment m_vAlign = ContentVerticalAlignment::Center;
};

} // namespace ui
