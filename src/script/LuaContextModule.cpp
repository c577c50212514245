/*
 * Builds one table of three native functions and files it both as the Context field of the global
 * app table and in package.loaded, so scripts reach the same table either way. Registration holds
 * the bridge's global lock and leaves the Lua stack as it found it.
 */
#include "script/LuaEngineModules.h"

#include "script/LuaRuntimeContext.h"

#include "lua/Bridge.h"
#include "lua/Convert.h"

#include <QColor>
#include <QCoreApplication>

#include <lua.hpp>

namespace {

int contextGetLocalizedString(lua_State *state)
{
    // An absent or nil argument reads as an empty key.
    const QByteArray key = QByteArray(luaL_optstring(state, 1, ""));
    // The bundle's translation of the key; an untranslated key reads as itself.
    lua::pushString(state, QCoreApplication::translate("Localizable", key.constData()));
    return 1;
}

int contextGetValue(lua_State *state)
{
    const QString key = lua::toText(state, 1);
    // An argument that yields no text gives nil without a lookup.
    lua::pushVariant(state, key.isNull() ? QVariant() : LuaRuntimeContext::GetInstance().valueForKey(key));
    return 1;
}

// The argument was a colour index once; every index is white now.
int contextGetGlobalColor(lua_State *state)
{
    lua::pushVariant(state, QColor(Qt::white));
    return 1;
}

} // namespace

int LuaEngineModules::openContext(lua_State *state)
{
    std::lock_guard lock(lua::Bridge::globalLock());
    const int top = lua_gettop(state);
    lua_newtable(state);
    const int module = lua_gettop(state);
    lua_pushcfunction(state, &contextGetLocalizedString);
    lua_setfield(state, module, "GetLocalizedString");
    lua_pushcfunction(state, &contextGetValue);
    lua_setfield(state, module, "GetValue");
    lua_pushcfunction(state, &contextGetGlobalColor);
    lua_setfield(state, module, "GetGlobalColor");

    // Reachable as app.Context and through require "app.Context".
    lua_getglobal(state, "app");
    // An existing app table is reused, so fields that others put there survive.
    if (!lua_istable(state, -1)) {
        lua_pop(state, 1);
        lua_newtable(state);
        // lua_setglobal pops its value; the copy keeps the new table on the stack for the Context
        // field.
        lua_pushvalue(state, -1);
        lua_setglobal(state, "app");
    }
    lua_pushvalue(state, module);
    lua_setfield(state, -2, "Context");
    lua_getglobal(state, "package");
    lua_getfield(state, -1, "loaded");
    lua_pushvalue(state, module);
    lua_setfield(state, -2, "app.Context");
    lua_settop(state, top);
    return 0;
}
