#include "foundation/Timer.h"

namespace fnd {

Timer::Timer(QObject *context) : QObject(context)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
        // After resume() the first tick came at once; the rest keep the interval.
        if (m_repeats && m_timer.interval() != m_interval)
            m_timer.setInterval(m_interval);
        tick();
    });
}

void Timer::start(int intervalMs, bool repeats, std::function<void()> target)
{
    m_target = std::move(target);
    m_interval = intervalMs > 0 ? intervalMs : 0;
    m_repeats = repeats;
    if (!m_target) {
        m_timer.stop();
        return;
    }
    m_timer.setSingleShot(!repeats);
    m_timer.start(m_interval);
}

void Timer::stop()
{
    m_timer.stop();
    m_target = nullptr;
}

void Timer::pause()
{
    m_timer.stop();
}

void Timer::resume()
{
    if (m_target)
        m_timer.start(0);
}

void Timer::fire()
{
    if (m_target)
        tick();
}

void Timer::tick()
{
    // The target runs from a copy and nothing touches the timer afterwards:
    // it may stop or restart this timer.
    std::function<void()> target = m_target;
    if (!m_repeats) {
        m_timer.stop();
        m_target = nullptr;
    }
    target();
}

} // namespace fnd
