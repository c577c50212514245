#pragma once

#include <atomic>

// Collection passes over the shared state: each pass releases the native
// objects scripts no longer reference and runs a full Lua collection.
// cleanMemory makes four passes in a row (objects released in one pass free
// the Lua values that kept others, which the next pass finds).
class LuaGCEngine {
public:
    static LuaGCEngine &GetInstance();

    // Four passes while the bridge is started; nothing otherwise.
    void cleanMemory();
    // The passes themselves, counted by the shared pass counter.
    void cleanMemoryByStep();
    // One pass, leaving the pass counter alone (luagc.cleanMemory of scripts).
    void onePass();

    // The bridge's periodic collector.
    void start();
    void stop();
    void pause() {}

    // Every pass made since the process started, for tests and diagnostics.
    int passesMade() const { return m_passesMade; }

private:
    LuaGCEngine() = default;
    int m_passCounter = 0; // under the bridge's global lock
    std::atomic<int> m_passesMade{0};
};
