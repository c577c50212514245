/*
 * Registers the table luagc, as a global and in package.loaded, whose cleanMemory runs a single
 * pass of the shared LuaGCEngine.
 */
#include "script/LuaEngineModules.h"

#include "script/LuaGCEngine.h"

#include "lua/Bridge.h"

#include <lua.hpp>

namespace {

int gcModuleCleanMemory(lua_State *)
{
    LuaGCEngine::GetInstance().onePass();
    return 0;
}

} // namespace

int LuaEngineModules::openGC(lua_State *state)
{
    std::lock_guard lock(lua::Bridge::globalLock());
    const int top = lua_gettop(state);
    lua_newtable(state);
    lua_pushcfunction(state, &gcModuleCleanMemory);
    lua_setfield(state, -2, "cleanMemory");
    lua_pushvalue(state, -1);
    lua_setglobal(state, "luagc");
    lua_getglobal(state, "package");
    lua_getfield(state, -1, "loaded");
    // The module is addressed from the bottom, since package and loaded now lie above it.
    lua_pushvalue(state, top + 1);
    lua_setfield(state, -2, "luagc");
    lua_settop(state, top);
    return 0;
}
