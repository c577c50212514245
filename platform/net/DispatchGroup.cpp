#include "net/DispatchGroup.h"

#include "foundation/Dispatch.h"

namespace net {

void DispatchGroup::enter()
{
    std::lock_guard lock(m_mutex);
    ++m_count;
}

void DispatchGroup::leave()
{
    QList<Waiter> ready;
    {
        std::lock_guard lock(m_mutex);
        if (m_count == 0)
            return;
        if (--m_count == 0)
            ready.swap(m_waiters);
    }
    for (Waiter &waiter : ready)
        run(std::move(waiter));
}

void DispatchGroup::notify(Task task, std::shared_ptr<fnd::Queue> queue)
{
    if (!task)
        return;
    Waiter waiter{std::move(task), std::move(queue)};
    {
        std::lock_guard lock(m_mutex);
        if (m_count > 0) {
            m_waiters.append(std::move(waiter));
            return;
        }
    }
    run(std::move(waiter));
}

int DispatchGroup::count() const
{
    std::lock_guard lock(m_mutex);
    return m_count;
}

void DispatchGroup::run(Waiter waiter)
{
    if (waiter.queue)
        waiter.queue->async(std::move(waiter.task));
    else
        fnd::Dispatch::main(std::move(waiter.task));
}

} // namespace net
