/*
 * Runs collection passes under the bridge's global lock. cleanMemory holds that lock while
 * cleanMemoryByStep takes it again, so it has to be recursive.
 */
#include "script/LuaGCEngine.h"

#include "script/LuaWaxSharedEnv.h"

#include "lua/Bridge.h"
#include "lua/Collector.h"

#include <lua.hpp>

LuaGCEngine &LuaGCEngine::GetInstance()
{
    static LuaGCEngine engine;
    return engine;
}

void LuaGCEngine::cleanMemory()
{
    std::lock_guard lock(lua::Bridge::globalLock());
    if (!LuaWaxSharedEnv::sharedWaxEnv().isWaxStarted())
        return;
    cleanMemoryByStep();
}

void LuaGCEngine::onePass()
{
    lua::StackGuard guard;
    lua::Collector::releaseUnreferenced();
    lua_gc(guard.state(), LUA_GCCOLLECT, 0);
    ++m_passesMade;
}

void LuaGCEngine::cleanMemoryByStep()
{
    std::lock_guard lock(lua::Bridge::globalLock());
    for (;;) {
        onePass();
        // The counter reads 1, 2 and 3 after the first passes; the fourth makes it 4, resets it
        // and ends the loop.
        if (++m_passCounter <= 3)
            continue;
        m_passCounter = 0;
        break;
    }
}

void LuaGCEngine::start() { lua::Collector::start(); }

void LuaGCEngine::stop() { lua::Collector::stop(); }
