#pragma once

#include "ui/Event.h"
#include "ui/Geometry.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

namespace ui {

class GestureArena;
class GestureRecognizer;
class View;

// Questions a recogniser asks before it acts. Every answer has a default, so a
// delegate overrides only what it decides.
class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer &recognizer) { return true; }
    virtual bool gestureRecognizerShouldReceiveTouch(GestureRecognizer &recognizer, const Touch &touch)
    {
        return true;
    }
    // Whether both may be recognised at the same time (either side saying yes is enough).
    virtual bool gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(GestureRecognizer &recognizer,
                                                                                   GestureRecognizer &other)
    {
        return false;
    }
};

// Turns the touches of a view (and of its subviews) into a gesture, and calls
// its targets as the gesture progresses. Discrete gestures (tap, swipe) go
// from Possible straight to Recognized; continuous ones (long press, pan,
// pinch) go through Began, Changed..., Ended or Cancelled. Recognisers that
// see the same touches compete: the first to begin makes the others fail,
// unless a delegate lets them run simultaneously; requireGestureRecognizerToFail
// makes one wait for another's failure.
class GestureRecognizer : public QObject {
    Q_OBJECT

public:
    enum class State { Possible, Began, Changed, Ended, Cancelled, Failed, Recognized = Ended };
    using Action = std::function<void(GestureRecognizer &)>;

    explicit GestureRecognizer(Action action = {});
    ~GestureRecognizer() override;

    void addTarget(Action action);
    // A target that is dropped when `context` is destroyed.
    void addTarget(QObject *context, Action action);
    void removeAllTargets();

    State state() const { return m_state; }
    // The timestamp (seconds) of the last touch event it took in.
    double lastEventTime() const { return m_lastEventTime; }
    View *view() const;
    bool isEnabled() const { return m_enabled; }
    // Disabling cancels a gesture in progress.
    void setEnabled(bool enabled);
    GestureRecognizerDelegate *delegate() const { return m_delegate; }
    // Not owned; clear it before the delegate dies.
    void setDelegate(GestureRecognizerDelegate *delegate) { m_delegate = delegate; }
    // When the gesture is recognised, the touches it has are cancelled in the
    // view (touchesCancelled) and no longer delivered there. On by default.
    bool cancelsTouchesInView() const { return m_cancelsTouchesInView; }
    void setCancelsTouchesInView(bool on) { m_cancelsTouchesInView = on; }
    // This recogniser begins only once `other` has failed.
    void requireGestureRecognizerToFail(GestureRecognizer *other);

    // The centre of the touches (the last one once they are lifted); a null
    // view means window coordinates.
    Point locationInView(const View *view) const;
    int numberOfTouches() const { return int(m_touches.size()); }
    Point locationOfTouch(int index, const View *view) const;

protected:
    // Subclasses follow the touches and move the state with setState().
    // Within a touch event the change takes effect once every recogniser
    // has seen that event, so state() reads the old state until then.
    virtual void touchesBegan(const TouchSet &touches, const Event &event) {}
    virtual void touchesMoved(const TouchSet &touches, const Event &event) {}
    virtual void touchesEnded(const TouchSet &touches, const Event &event) {}
    virtual void touchesCancelled(const TouchSet &touches, const Event &event);
    // Back to Possible after a gesture: forget what was tracked.
    virtual void reset() {}
    void setState(State state);
    // The touches this recogniser follows (removed once ended).
    const TouchSet &trackedTouches() const { return m_touches; }
    Point windowCentroid() const;

    // Ctrl+wheel over the view; only pinch recognisers use it.
    virtual bool wheelZoom(double factor, const Point &windowLocation, double timestamp) { return false; }

private:
    friend class GestureArena;
    friend class View;

    void attach(View *view);
    void fireTargets();

    struct Target {
        QPointer<QObject> context;
        bool hasContext = false;
        Action action;
    };
    std::vector<Target> m_targets;
    QPointer<View> m_view;
    State m_state = State::Possible;
    bool m_enabled = true;
    bool m_cancelsTouchesInView = true;
    GestureRecognizerDelegate *m_delegate = nullptr;
    std::vector<QPointer<GestureRecognizer>> m_requiredToFail;
    TouchSet m_touches;
    Point m_lastWindowLocation;
    double m_lastEventTime = 0;

    // Arena bookkeeping
    QPointer<GestureArena> m_arena;
    bool m_hasPendingState = false;
    State m_pendingState = State::Possible;
};

} // namespace ui
