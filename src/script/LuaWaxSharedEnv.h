#pragma once

// Whether the Lua bridge has been started on the shared state: the first run
// of any engine starts it, stopWax stops it, and the next run starts it anew.
class LuaWaxSharedEnv {
public:
    static LuaWaxSharedEnv &sharedWaxEnv();

    bool isWaxStarted() const;
    void setIsWaxStarted(bool started);
    // Stops the bridge (script replacements undone, state closed) when started.
    void stopWax();

private:
    LuaWaxSharedEnv() = default;
    bool m_isWaxStarted = false; // read and written under the bridge's global lock
};
