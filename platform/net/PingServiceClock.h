#pragma once

#include <QHash>
#include <QObject>

#include <functional>

namespace net {

// Time as the ping service reads it, and its timers: the real one runs on
// the event loop; tests use a manual one.
class PingServiceClock {
public:
    using Task = std::function<void()>;

    virtual ~PingServiceClock() = default;
    // A monotonic time in nanoseconds.
    virtual qint64 nowNs() const = 0;
    // Runs the task once after delayMs; the id answered cancels it.
    virtual int schedule(int delayMs, Task task) = 0;
    virtual void cancel(int id) = 0;
};

// The event loop's clock: QElapsedTimer and single-shot QTimers.
class PingServiceRealClock : public PingServiceClock {
public:
    PingServiceRealClock();
    ~PingServiceRealClock() override;
    qint64 nowNs() const override;
    int schedule(int delayMs, Task task) override;
    void cancel(int id) override;

private:
    struct Private;
    Private *d;
};

// A clock that moves only when told: advance() runs the tasks that fall due,
// in time order, each at its own time.
class PingServiceManualClock : public PingServiceClock {
public:
    qint64 nowNs() const override { return m_now; }
    int schedule(int delayMs, Task task) override;
    void cancel(int id) override;
    void advance(int ms);
    // Milliseconds until the next task falls due; -1 when none waits.
    int nextDueMs() const;

private:
    struct Pending {
        qint64 due = 0;
        Task task;
    };
    qint64 m_now = 0;
    int m_nextId = 1;
    QHash<int, Pending> m_pending;
};

} // namespace net
