#pragma once

#include <pthread.h>
#include <sched.h>

#include <functional>

namespace media {

// A thread that starts on the processor of the thread that starts it, and
// then runs wherever the starting thread may. The kernel places a new
// thread by past load: on a busy machine that can be a processor another
// program holds for milliseconds while the starter's own is about to go
// idle (the player's main thread returns to its event loop at once).
class NearbyThread {
public:
    NearbyThread() = default;
    ~NearbyThread();
    NearbyThread(const NearbyThread &) = delete;
    NearbyThread &operator=(const NearbyThread &) = delete;

    // False when no thread could be made.
    bool start(std::function<void()> body);
    bool joinable() const { return m_started; }
    void join();

private:
    static void *entry(void *self);

    std::function<void()> m_body;
    cpu_set_t m_allowed{};
    bool m_widen = false;
    bool m_started = false;
    pthread_t m_thread{};
};

} // namespace media
