#pragma once

#include "foundation/Subscription.h"

#include <QObject>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace fnd {

// A stream of values that subscribers follow until it completes. Values are
// delivered on the sender's thread, in the order sent; with a replay count a
// late subscriber first receives the last values sent. After complete() no
// value is delivered and every subscriber has been told once.
//
// Delivery holds the signal's lock so a late subscriber's replay never
// interleaves with a new value; callbacks may subscribe, cancel and send on
// the same signal, but must not wait for another thread that sends on it.
template <class T>
class Signal {
public:
    using Next = std::function<void(const T &)>;
    using Completed = std::function<void()>;

    explicit Signal(int replayCount = 0) : m_core(std::make_shared<Core>())
    {
        m_core->replayCount = replayCount > 0 ? replayCount : 0;
    }
    Signal(const Signal &) = delete;
    Signal &operator=(const Signal &) = delete;

    // The subscription lasts as long as the returned token.
    Subscription subscribe(Next next, Completed completed = {})
    {
        auto subscriber = add(std::move(next), std::move(completed));
        if (!subscriber)
            return {};
        return Subscription([weak = std::weak_ptr<Core>(m_core), subscriber] {
            if (auto core = weak.lock())
                core->remove(subscriber);
        });
    }
    // The subscription lasts as long as the context object.
    void subscribe(const QObject *context, Next next, Completed completed = {})
    {
        auto subscriber = add(std::move(next), std::move(completed));
        if (!subscriber)
            return;
        std::weak_ptr<Subscriber> weakSubscriber = subscriber;
        auto watch = QObject::connect(context, &QObject::destroyed,
                                      [weak = std::weak_ptr<Core>(m_core), weakSubscriber] {
                                          auto core = weak.lock();
                                          auto subscriber = weakSubscriber.lock();
                                          if (core && subscriber)
                                              core->remove(subscriber);
                                      });
        std::lock_guard lock(m_core->mutex);
        if (subscriber->active)
            subscriber->contextWatch = watch;
        else
            QObject::disconnect(watch);
    }

    void send(const T &value)
    {
        std::lock_guard lock(m_core->mutex);
        if (m_core->completed)
            return;
        if (m_core->replayCount > 0) {
            m_core->recent.push_back(value);
            if (int(m_core->recent.size()) > m_core->replayCount)
                m_core->recent.pop_front();
        }
        const auto subscribers = m_core->subscribers;
        for (const auto &subscriber : subscribers) {
            if (subscriber->active)
                subscriber->next(value);
        }
    }

    void complete()
    {
        std::lock_guard lock(m_core->mutex);
        if (m_core->completed)
            return;
        m_core->completed = true;
        const auto subscribers = std::exchange(m_core->subscribers, {});
        for (const auto &subscriber : subscribers) {
            if (!subscriber->active)
                continue;
            subscriber->end();
            if (subscriber->completed)
                subscriber->completed();
        }
    }

    bool isCompleted() const
    {
        std::lock_guard lock(m_core->mutex);
        return m_core->completed;
    }

private:
    struct Subscriber {
        Next next;
        Completed completed;
        bool active = true;
        QMetaObject::Connection contextWatch;

        void end()
        {
            active = false;
            QObject::disconnect(contextWatch);
        }
    };

    struct Core {
        std::recursive_mutex mutex;
        std::vector<std::shared_ptr<Subscriber>> subscribers;
        std::deque<T> recent;
        int replayCount = 0;
        bool completed = false;

        ~Core()
        {
            for (const auto &subscriber : subscribers)
                QObject::disconnect(subscriber->contextWatch);
        }
        void remove(const std::shared_ptr<Subscriber> &subscriber)
        {
            std::lock_guard lock(mutex);
            subscriber->end();
            std::erase(subscribers, subscriber);
        }
    };

    // Replays, then registers unless the signal has completed; null when the
    // subscriber was told of the completion already.
    std::shared_ptr<Subscriber> add(Next next, Completed completed)
    {
        auto subscriber = std::make_shared<Subscriber>();
        subscriber->next = std::move(next);
        subscriber->completed = std::move(completed);
        std::lock_guard lock(m_core->mutex);
        const auto recent = m_core->recent;
        for (const T &value : recent)
            subscriber->next(value);
        if (m_core->completed) {
            if (subscriber->completed)
                subscriber->completed();
            return nullptr;
        }
        m_core->subscribers.push_back(subscriber);
        return subscriber;
    }

    std::shared_ptr<Core> m_core;
};

} // namespace fnd
