/*
 * Makes five C modules available to a Lua state: three wait in package.preload for the first
 * `require`, two are opened straight away. The public functions only pair a module name with its
 * opener and hand both to one of two helpers. The package library must already be open on the
 * state, since both helpers index the global `package`.
 */
#include "lua/Modules.h"

#include <lua.hpp>

extern "C" {
int luaopen_cjson(lua_State *state);
int luaopen_socket_core(lua_State *state);
int luaopen_mime_core(lua_State *state);
int luaopen_bit(lua_State *state);
int luaopen_zlib(lua_State *state);
}

namespace lua::modules {

namespace {

void modulesPreload(lua_State *state, const char *name, lua_CFunction opener)
{
    lua_getglobal(state, "package");
    lua_getfield(state, -1, "preload");
    lua_pushcfunction(state, opener);
    lua_setfield(state, -2, name);
    lua_pop(state, 2);
}

// Opens the module now, as `require` would: the global and package.loaded.
void modulesOpen(lua_State *state, const char *name, lua_CFunction opener)
{
    const int top = lua_gettop(state);
    lua_pushcfunction(state, opener);
    lua_pushstring(state, name);
    lua_call(state, 1, 1);
    lua_getglobal(state, "package");
    lua_getfield(state, -1, "loaded");
    // lua_call() asked for exactly one result, which stays at top + 1 however much is pushed above
    // it. Both setters pop their value, so each gets a copy.
    lua_pushvalue(state, top + 1);
    lua_setfield(state, -2, name);
    lua_pushvalue(state, top + 1);
    lua_setglobal(state, name);
    lua_settop(state, top);
}

} // namespace

int preloadCjson(lua_State *state)
{
    modulesPreload(state, "cjson", &luaopen_cjson);
    return 0;
}

int preloadSocketCore(lua_State *state)
{
    modulesPreload(state, "socket.core", &luaopen_socket_core);
    return 0;
}

int preloadMimeCore(lua_State *state)
{
    modulesPreload(state, "mime.core", &luaopen_mime_core);
    return 0;
}

int openBit(lua_State *state)
{
    modulesOpen(state, "bit", &luaopen_bit);
    return 0;
}

int openZlib(lua_State *state)
{
    modulesOpen(state, "zlib", &luaopen_zlib);
    return 0;
}

} // namespace lua::modules
