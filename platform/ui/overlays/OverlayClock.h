#pragma once

#include <functional>
#include <memory>

class QObject;

namespace ui {

// The time the overlays count their display times by (toasts that stay at
// least a minimum time, overlays hidden after a delay). The default clock is
// the main loop's; tests install one they move on by hand, so a display
// time is checked without waiting for it.
class OverlayClock {
public:
    using Task = std::function<void()>;

    // One scheduled run; cancelling it (or dropping every copy of it) before
    // it is due stops it.
    class Scheduled {
    public:
        Scheduled() = default;
        void cancel();
        bool isPending() const { return m_alive && *m_alive; }

    private:
        friend class OverlayClock;
        std::shared_ptr<bool> m_alive;
    };

    virtual ~OverlayClock() = default;

    // Seconds on a monotonic scale.
    virtual double now() const = 0;
    // Runs the task once, `seconds` from now, on the main thread; dropped
    // when the context is destroyed first.
    Scheduled schedule(double seconds, Task task, const QObject *context);

    // The clock in use; setCurrent(nullptr) brings back the main loop's.
    // The caller keeps ownership of a clock it installs.
    static OverlayClock &current();
    static void setCurrent(OverlayClock *clock);

protected:
    // Runs the task once, `seconds` from now. The task itself checks whether
    // it was cancelled and whether its context still lives.
    virtual void runLater(double seconds, Task task) = 0;
};

} // namespace ui
