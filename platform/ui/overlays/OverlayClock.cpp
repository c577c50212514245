#include "ui/overlays/OverlayClock.h"

#include "foundation/Dispatch.h"

#include <QElapsedTimer>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

class MainLoopClock final : public OverlayClock {
public:
    MainLoopClock() { m_elapsed.start(); }

    double now() const override { return m_elapsed.nsecsElapsed() / 1e9; }

protected:
    void runLater(double seconds, Task task) override
    {
        fnd::Dispatch::after(int(std::ceil(std::max(0.0, seconds) * 1000)), std::move(task));
    }

private:
    QElapsedTimer m_elapsed;
};

OverlayClock *&installed()
{
    static OverlayClock *clock = nullptr;
    return clock;
}

} // namespace

void OverlayClock::Scheduled::cancel()
{
    if (m_alive)
        *m_alive = false;
}

OverlayClock::Scheduled OverlayClock::schedule(double seconds, Task task, const QObject *context)
{
    Scheduled scheduled;
    scheduled.m_alive = std::make_shared<bool>(true);
    std::weak_ptr<bool> alive = scheduled.m_alive;
    QPointer<const QObject> guard(context);
    const bool hasContext = context != nullptr;
    runLater(seconds, [alive, guard, hasContext, task = std::move(task)] {
        const std::shared_ptr<bool> flag = alive.lock();
        if (!flag || !*flag || (hasContext && !guard))
            return;
        *flag = false;
        task();
    });
    return scheduled;
}

OverlayClock &OverlayClock::current()
{
    static MainLoopClock mainLoop;
    OverlayClock *clock = installed();
    return clock ? *clock : mainLoop;
}

void OverlayClock::setCurrent(OverlayClock *clock)
{
    installed() = clock;
}

} // namespace ui
