#include "image/LoadHandle.h"

namespace img {

bool LoadHandle::isActive() const
{
    return m_state && !m_state->ended;
}

void LoadHandle::cancel() const
{
    stop(true);
}

void LoadHandle::discard() const
{
    stop(false);
}

void LoadHandle::stop(bool report) const
{
    if (!isActive())
        return;
    m_state->ended = true;
    // Taken out so what the work holds goes as soon as it has stopped.
    auto stopWork = std::move(m_state->stop);
    m_state->stop = nullptr;
    if (stopWork)
        stopWork(report);
}

} // namespace img
