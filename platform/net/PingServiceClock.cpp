/*
 * Keeps timers by number for two clocks. On the real one, each scheduled task gets its own
 * single-shot timer in a table, and firing or cancelling takes it out. The manual one stores
 * absolute due times in nanoseconds and searches them on every advance.
 */
#include "net/PingServiceClock.h"

#include <QElapsedTimer>
#include <QTimer>

#include <limits>

namespace net {

namespace {
constexpr qint64 kClockNsPerMs = 1000000;
}

struct PingServiceRealClock::Private {
    QElapsedTimer elapsed;
    QObject context;
    int nextId = 1;
    QHash<int, QTimer *> timers;
};

PingServiceRealClock::PingServiceRealClock() : d(new Private)
{
    d->elapsed.start();
}

PingServiceRealClock::~PingServiceRealClock()
{
    // Timers still waiting have no parent, so they are deleted here and their tasks never run.
    qDeleteAll(d->timers);
    delete d;
}

qint64 PingServiceRealClock::nowNs() const
{
    return d->elapsed.nsecsElapsed();
}

int PingServiceRealClock::schedule(int delayMs, Task task)
{
    const int id = d->nextId++;
    auto *timer = new QTimer;
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, &d->context, [this, id, task = std::move(task)] {
        // Taken out before the task runs, so a cancel of this id from inside the task finds
        // nothing. Deletion is deferred because the timer is still emitting its signal.
        if (QTimer *fired = d->timers.take(id))
            fired->deleteLater();
        task();
    });
    d->timers.insert(id, timer);
    timer->start(delayMs);
    return id;
}

void PingServiceRealClock::cancel(int id)
{
    if (QTimer *timer = d->timers.take(id)) {
        timer->stop();
        timer->deleteLater();
    }
}

int PingServiceManualClock::schedule(int delayMs, Task task)
{
    const int id = m_nextId++;
    m_pending.insert(id, Pending{m_now + qint64(delayMs) * kClockNsPerMs, std::move(task)});
    return id;
}

void PingServiceManualClock::cancel(int id)
{
    m_pending.remove(id);
}

void PingServiceManualClock::advance(int ms)
{
    const qint64 end = m_now + qint64(ms) * kClockNsPerMs;
    for (;;) {
        int dueId = 0;
        qint64 due = std::numeric_limits<qint64>::max();
        for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
            // The hash has no order, so equal due times go to the lower id, the one scheduled
            // first. Ids start at 1, which leaves 0 to mean none found.
            if (it->due <= end && (it->due < due || (it->due == due && it.key() < dueId))) {
                due = it->due;
                dueId = it.key();
            }
        }
        if (!dueId)
            break;
        Task task = m_pending.take(dueId).task;
        // The task sees its own due time as now, so what it schedules counts from there and still
        // runs in this advance if due by the end.
        m_now = due;
        task();
    }
    m_now = end;
}

int PingServiceManualClock::nextDueMs() const
{
    qint64 due = -1;
    for (const Pending &p : m_pending)
        if (due < 0 || p.due < due)
            due = p.due;
    return due < 0 ? -1 : int((due - m_now + kClockNsPerMs - 1) / kClockNsPerMs);
}

} // namespace net
