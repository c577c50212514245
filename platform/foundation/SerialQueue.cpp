#include "foundation/SerialQueue.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <pthread.h>

namespace fnd {

// Shared with the worker thread, so that a queue destroyed by one of its own
// tasks (the last owner let go inside it) can leave the thread to finish alone.
struct SerialQueue::State {
    QString name;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Task> tasks;
    bool stopping = false;
    std::thread::id workerId;
    std::thread worker;

    void run()
    {
        for (;;) {
            Task task;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return stopping || !tasks.empty(); });
                if (tasks.empty())
                    return;
                task = std::move(tasks.front());
                tasks.pop_front();
            }
            task();
        }
    }
};

SerialQueue::SerialQueue(QString name) : m_state(std::make_shared<State>())
{
    m_state->name = std::move(name);
    std::unique_lock lock(m_state->mutex);
    m_state->worker = std::thread([state = m_state] { state->run(); });
    m_state->workerId = m_state->worker.get_id();
    // Thread names are limited to 15 bytes; the prefix is enough to spot it.
    pthread_setname_np(m_state->worker.native_handle(), m_state->name.left(15).toUtf8().constData());
}

SerialQueue::~SerialQueue()
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->stopping = true;
    }
    m_state->wake.notify_one();
    if (std::this_thread::get_id() == m_state->workerId)
        m_state->worker.detach();
    else
        m_state->worker.join();
}

void SerialQueue::async(Task task)
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->tasks.push_back(std::move(task));
    }
    m_state->wake.notify_one();
}

void SerialQueue::runAndWait(const Task &task)
{
    if (isCurrent()) {
        task();
        return;
    }
    std::mutex doneMutex;
    std::condition_variable doneWake;
    bool done = false;
    async([&] {
        task();
        std::lock_guard lock(doneMutex);
        done = true;
        doneWake.notify_one();
    });
    std::unique_lock lock(doneMutex);
    doneWake.wait(lock, [&] { return done; });
}

bool SerialQueue::isCurrent() const
{
    return std::this_thread::get_id() == m_state->workerId;
}

QString SerialQueue::name() const
{
    return m_state->name;
}

} // namespace fnd
