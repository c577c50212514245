#pragma once

#include <atomic>
#include <mutex>
#include <utility>

namespace fnd {

// A one-time guard for work that must happen exactly once, whichever thread
// asks first: every caller returns only after the work has finished. (A
// function-local static is enough for a shared instance; this is for work
// such as filling tables that an object starts lazily.)
// The work must not call the same guard again: that call would wait forever.
class Once {
public:
    template <class F>
    void call(F &&work)
    {
        std::call_once(m_flag, [&] {
            std::forward<F>(work)();
            m_done.store(true, std::memory_order_release);
        });
    }
    bool isDone() const { return m_done.load(std::memory_order_acquire); }

private:
    std::once_flag m_flag;
    std::atomic<bool> m_done{false};
};

} // namespace fnd
