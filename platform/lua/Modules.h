#pragma once

struct lua_State;

// Openers of Debian's Lua modules in the form Bridge::start takes. cjson,
// socket.core and mime.core become entries of package.preload (opened on
// the first `require`); bit (with its self-test) and zlib are opened at once
// and set as globals, as their own loaders would. Each leaves the stack as
// it found it.
namespace lua::modules {

int preloadCjson(lua_State *state);
int preloadSocketCore(lua_State *state);
int preloadMimeCore(lua_State *state);
int openBit(lua_State *state);
int openZlib(lua_State *state);

} // namespace lua::modules
