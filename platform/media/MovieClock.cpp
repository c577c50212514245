/*
 * Counts movie time as a stored base plus, while running, the timer's elapsed time.
 */
#include "media/MovieClock.h"

namespace media {

double MovieClock::time() const
{
    return m_running ? m_base + double(m_timer.nsecsElapsed()) / 1e9 : m_base;
}

void MovieClock::start()
{
    if (m_running)
        return;
    m_timer.start();
    m_running = true;
}

void MovieClock::pause()
{
    if (!m_running)
        return;
    // Folded in while m_running is still set, because time() ignores the timer once it is cleared.
    m_base = time();
    m_running = false;
}

void MovieClock::setTime(double seconds)
{
    m_base = seconds;
    // Restarted so that time elapsed before the jump is not added to the new base.
    if (m_running)
        m_timer.start();
}

} // namespace media
