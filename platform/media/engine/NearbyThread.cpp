#include "media/engine/NearbyThread.h"

namespace media {

NearbyThread::~NearbyThread()
{
    // As std::jthread does: the body refers to this object.
    join();
}

bool NearbyThread::start(std::function<void()> body)
{
    if (m_started)
        return false;
    m_body = std::move(body);
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0)
        return false;
    // The new thread's mask is set before it first runs, so it can start on
    // no other processor; its first step gives it back the starter's mask.
    m_widen = false;
    const int here = sched_getcpu();
    if (here >= 0 && here < CPU_SETSIZE && sched_getaffinity(0, sizeof m_allowed, &m_allowed) == 0) {
        cpu_set_t start;
        CPU_ZERO(&start);
        CPU_SET(here, &start);
        m_widen = pthread_attr_setaffinity_np(&attr, sizeof start, &start) == 0;
    }
    m_started = pthread_create(&m_thread, &attr, &NearbyThread::entry, this) == 0;
    pthread_attr_destroy(&attr);
    return m_started;
}

void NearbyThread::join()
{
    if (!m_started)
        return;
    pthread_join(m_thread, nullptr);
    m_started = false;
}

void *NearbyThread::entry(void *self)
{
    auto *thread = static_cast<NearbyThread *>(self);
    if (thread->m_widen)
        sched_setaffinity(0, sizeof thread->m_allowed, &thread->m_allowed);
    thread->m_body();
    return nullptr;
}

} // namespace media
