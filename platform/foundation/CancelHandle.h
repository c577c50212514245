#pragma once

#include <atomic>
#include <memory>

namespace fnd {

// Refers to one delayed call. Copies share the call; a default handle refers
// to nothing. Cancelling before the call runs stops it; cancelling afterwards,
// or twice, is harmless.
class CancelHandle {
public:
    CancelHandle() = default;

    // True when this call stopped the run; false when it had already run or
    // been cancelled.
    bool cancel() const
    {
        if (!m_state)
            return false;
        int expected = Pending;
        return m_state->compare_exchange_strong(expected, Cancelled);
    }

private:
    friend class Dispatch;
    enum State { Pending, Ran, Cancelled };

    explicit CancelHandle(std::shared_ptr<std::atomic<int>> state) : m_state(std::move(state)) {}
    static CancelHandle makePending() { return CancelHandle(std::make_shared<std::atomic<int>>(Pending)); }
    // Claims the run for the scheduler; false when it was cancelled first.
    bool claimRun() const
    {
        if (!m_state)
            return true;
        int expected = Pending;
        return m_state->compare_exchange_strong(expected, Ran);
    }

    std::shared_ptr<std::atomic<int>> m_state;
};

} // namespace fnd
