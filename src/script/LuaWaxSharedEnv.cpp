/*
 * Guards the process-wide started flag with the bridge's global lock.
 */
#include "script/LuaWaxSharedEnv.h"

#include "lua/Bridge.h"

LuaWaxSharedEnv &LuaWaxSharedEnv::sharedWaxEnv()
{
    static LuaWaxSharedEnv env;
    return env;
}

// LuaWaxEngine::run() calls this with the lock already held, so that lock must be recursive.
bool LuaWaxSharedEnv::isWaxStarted() const
{
    std::lock_guard lock(lua::Bridge::globalLock());
    return m_isWaxStarted;
}

void LuaWaxSharedEnv::setIsWaxStarted(bool started)
{
    std::lock_guard lock(lua::Bridge::globalLock());
    m_isWaxStarted = started;
}

void LuaWaxSharedEnv::stopWax()
{
    std::lock_guard lock(lua::Bridge::globalLock());
    if (!m_isWaxStarted)
        return;
    lua::Bridge::stop();
    m_isWaxStarted = false;
}
