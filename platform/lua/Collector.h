#pragma once

#include <chrono>

namespace lua {

// The bridge's periodic collector: every interval, a step of Lua's
// incremental collector and the release of native objects scripts no longer
// reference. A period whose state is busy in another thread is skipped
// rather than waited for, so stopping the bridge under the global lock can
// never wait on a collector that waits for that lock.
class Collector {
public:
    static void start(std::chrono::milliseconds interval = std::chrono::seconds(5));
    static void stop();
    static bool isRunning();

    // Under the global lock: release native objects no longer referenced
    // (NativeObject::releaseUnreferenced) and answer how many went.
    static int releaseUnreferenced();
    // One periodic step; also what the timer thread runs.
    static void step();
    // Steps the timer thread has made since the start (for tests).
    static int periodicSteps();
};

} // namespace lua
