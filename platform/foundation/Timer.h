#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

namespace fnd {

// A repeating or one-shot timer whose target is a function. It ticks on the
// thread it belongs to (the main thread for screens) and dies with its
// context, the parent given at construction, so a target never outlives the
// object it works on. A stopped timer, or a one-shot that has fired, is
// invalid until started again; a paused one stays valid and keeps its target.
class Timer : public QObject {
public:
    explicit Timer(QObject *context = nullptr);

    // (Re)starts the timer: the first tick comes one interval from now.
    void start(int intervalMs, bool repeats, std::function<void()> target);
    // Ends the timer and lets go of its target.
    void stop();
    // No ticks until resume(); the target is kept.
    void pause();
    // The next tick comes as soon as the event loop runs, then one each
    // interval (a one-shot ticks once and ends).
    void resume();
    // Ticks now without changing the schedule; a one-shot then ends.
    void fire();

    bool isValid() const { return bool(m_target); }
    bool isActive() const { return m_timer.isActive(); }
    int interval() const { return m_interval; }
    bool repeats() const { return m_repeats; }

private:
    void tick();

    QTimer m_timer;
    std::function<void()> m_target;
    int m_interval = 0;
    bool m_repeats = false;
};

} // namespace fnd
