#pragma once

#include "foundation/Queue.h"

#include <memory>
#include <optional>
#include <type_traits>

namespace fnd {

// Runs tasks one at a time, in the order they were queued, on a thread of its
// own. Destroying the queue lets the tasks already queued finish first.
class SerialQueue final : public Queue {
public:
    explicit SerialQueue(QString name);
    ~SerialQueue() override;

    SerialQueue(const SerialQueue &) = delete;
    SerialQueue &operator=(const SerialQueue &) = delete;

    void async(Task task) override;
    // Runs f on the queue and waits for it, returning its result. Called from a
    // task of this same queue, f runs at once (waiting would never end).
    template <class F>
    std::invoke_result_t<F &> sync(F &&f);

    bool isCurrent() const override;
    QString name() const override;

private:
    struct State;
    void runAndWait(const Task &task);

    std::shared_ptr<State> m_state;
};

template <class F>
std::invoke_result_t<F &> SerialQueue::sync(F &&f)
{
    using R = std::invoke_result_t<F &>;
    if constexpr (std::is_void_v<R>) {
        runAndWait([&f] { f(); });
    } else {
        std::optional<R> result;
        runAndWait([&f, &result] { result.emplace(f()); });
        return std::move(*result);
    }
}

} // namespace fnd
