#pragma once

struct lua_State;

// The engine's own modules for scripts (one file each).
namespace LuaEngineModules {

// app.Context: GetLocalizedString(key), GetValue(key), GetGlobalColor(n).
int openContext(lua_State *state);
// luagc: cleanMemory(), one collection pass.
int openGC(lua_State *state);
// native.http: request(options), the HTTP module for scripts.
int openHttp(lua_State *state);

} // namespace LuaEngineModules
