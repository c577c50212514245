#pragma once

#include "foundation/Dispatch.h"

#include <QTest>

#include <atomic>
#include <memory>

namespace testwait {

// Runs the main event loop until everything queued on the main thread before
// this call has run (main-thread tasks run in the order queued).
inline bool drainMain()
{
    auto reached = std::make_shared<std::atomic<bool>>(false);
    fnd::Dispatch::main([reached] { *reached = true; });
    return QTest::qWaitFor([&] { return reached->load(); }, 5000);
}

// Runs the main event loop until a timer of ms milliseconds started now has
// fired, so shorter timers started earlier have had their turn.
inline bool passTimers(int ms)
{
    auto reached = std::make_shared<std::atomic<bool>>(false);
    fnd::Dispatch::after(ms, [reached] { *reached = true; });
    return QTest::qWaitFor([&] { return reached->load(); }, 5000 + ms);
}

template <class Pred>
bool until(Pred pred)
{
    return QTest::qWaitFor(pred, 5000);
}

} // namespace testwait
