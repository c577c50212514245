#pragma once

#include "foundation/Queue.h"

#include <QList>

#include <functional>
#include <memory>
#include <mutex>

namespace net {

// Counts pieces of work that have begun and not yet ended, and runs the
// tasks waiting for the count to come back to zero. A client hands one to
// its operations so their completion callbacks join it: whoever started a
// batch of requests can then be told once every callback of the batch has
// run. Any thread may enter, leave or wait.
class DispatchGroup {
public:
    using Task = std::function<void()>;

    void enter();
    // Leaving more often than entering is ignored.
    void leave();
    // Runs the task on the queue (the main thread when none) once the group
    // is empty; later, never inside this call, also when it is empty now.
    void notify(Task task, std::shared_ptr<fnd::Queue> queue = {});
    int count() const;

private:
    struct Waiter {
        Task task;
        std::shared_ptr<fnd::Queue> queue;
    };
    static void run(Waiter waiter);

    mutable std::mutex m_mutex;
    int m_count = 0;
    QList<Waiter> m_waiters;
};

} // namespace net
