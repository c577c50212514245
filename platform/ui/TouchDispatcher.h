#pragma once

// Internal: turns the host window's Qt input events into touches, delivers
// them to gesture recognisers (through the arena) and to the views they began
// in, and forwards raw mouse events to embedded Qt editors.

#include "ui/Event.h"
#include "ui/GestureArena.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class QEvent;
class QInputEvent;
class QMouseEvent;
class QTouchEvent;
class QWheelEvent;

namespace ui {

class HostWindow;
class View;
class Window;

class TouchDispatcher {
public:
    explicit TouchDispatcher(HostWindow *host);
    ~TouchDispatcher();

    // Mouse, touch and wheel events; true when handled.
    bool handle(QEvent *event);
    // A recogniser won these touches: their views get touchesCancelled and
    // see nothing more of them.
    void cancelViewTouches(const TouchSet &touches);

    // Same tap counts as the platform: taps within this time and distance.
    static constexpr double MultiTapInterval = 0.35;
    static constexpr double MultiTapDistance = 25;

private:
    struct Active {
        std::unique_ptr<Touch> touch;
        QPointer<View> view;
        bool viewBegan = false;
        bool viewCancelled = false;
        QPointer<QWidget> forwardTo;
    };
    struct Input {
        int id;
        Touch::Phase phase;
        Point location;
    };

    void mouse(QMouseEvent *event);
    void touch(QTouchEvent *event);
    bool wheel(QWheelEvent *event);
    void process(const std::vector<Input> &inputs, double timestamp, const QInputEvent *source);
    void deliverToViews(const TouchSet &touches, Touch::Phase phase, const Event &event);
    View *hitTest(const Point &location, Window **window) const;
    Active *find(int id);
    double timestampOf(const QInputEvent *event) const;
    void forwardMouse(const QMouseEvent *event, Active &active) const;

    HostWindow *m_host;
    GestureArena m_arena;
    std::vector<Active> m_active;
    const Event *m_currentEvent = nullptr;
    Point m_lastTapLocation;
    double m_lastTapTime = -1;
    int m_lastTapCount = 0;
    mutable double m_lastTimestamp = 0;
    mutable QElapsedTimer m_sinceLast;
};

} // namespace ui
