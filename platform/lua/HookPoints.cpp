/*
 * Keeps a table of named hook points, each with a native default and, while a script replaces it,
 * a registry reference to the script's function. Scripts set and clear the reference through
 * `native.hook` and `native.unhook`; resolve() and call() use it while its state is the running
 * one, and the default otherwise. Where both locks are needed, the bridge's comes before
 * g_hookMutex, and the mutex is released before a hook function runs.
 */
#include "lua/HookPoints.h"

#include "lua/Bridge.h"
#include "lua/Convert.h"

#include "foundation/Log.h"

#include <QMap>

#include <lua.hpp>

#include <mutex>

namespace lua {

namespace {

struct HookPointEntry {
    HookPoints::Function nativeDefault;
    // The script's function in the registry of `owner`; LUA_NOREF while native.
    int reference = LUA_NOREF;
    lua_State *owner = nullptr;
};

std::mutex g_hookMutex;
QMap<QString, HookPointEntry> g_hookPoints;

bool hookIsLive(const HookPointEntry &entry)
{
    // Callers already hold the bridge's lock, so the order of locks is kept. hasState() is asked
    // first because currentState() would make a state when there is none.
    return entry.reference != LUA_NOREF && entry.owner && Bridge::hasState() && Bridge::currentState() == entry.owner;
}

// native.hook(name, function): the script's function answers for the hook point from now on.
int hookReplace(lua_State *state)
{
    luaL_checkstring(state, 1);
    luaL_checktype(state, 2, LUA_TFUNCTION);
    bool declared = false;
    {
        const QString name = QString::fromUtf8(lua_tostring(state, 1));
        std::lock_guard lock(g_hookMutex);
        auto it = g_hookPoints.find(name);
        if (it != g_hookPoints.end()) {
            declared = true;
            // A reference is just a number within one state's registry; one left from another
            // state could name an unrelated value here, so it is not released.
            if (it->reference != LUA_NOREF && it->owner == state)
                luaL_unref(state, LUA_REGISTRYINDEX, it->reference);
            lua_pushvalue(state, 2);
            it->reference = luaL_ref(state, LUA_REGISTRYINDEX);
            it->owner = state;
        } else {
            const QByteArray text = name.toUtf8();
            lua_pushfstring(state, "no hook point named %s", text.constData());
        }
    }
    if (declared)
        return 0;
    // Raised only after the inner block has ended: lua_error may jump past destructors, which
    // would leave the mutex locked and the name unfreed.
    return lua_error(state);
}

// native.unhook(name): back to the native default.
int hookRestore(lua_State *state)
{
    luaL_checkstring(state, 1);
    {
        const QString name = QString::fromUtf8(lua_tostring(state, 1));
        std::lock_guard lock(g_hookMutex);
        auto it = g_hookPoints.find(name);
        // An unknown name or a point that is not replaced is passed over without an error.
        if (it != g_hookPoints.end() && it->reference != LUA_NOREF && it->owner == state) {
            luaL_unref(state, LUA_REGISTRYINDEX, it->reference);
            it->reference = LUA_NOREF;
            it->owner = nullptr;
        }
    }
    return 0;
}

// Calls the script's replacement; the native default answers when the
// replacement went away meanwhile or raised an error.
QVariant hookCallScript(const QString &name, const QVariantList &arguments)
{
    HookPoints::Function fallback;
    {
        // Held from reading the reference until the script returns, so no other thread can unhook
        // the function or close the state in between.
        std::lock_guard bridgeLock(Bridge::globalLock());
        int reference = LUA_NOREF;
        {
            std::lock_guard lock(g_hookMutex);
            const HookPointEntry entry = g_hookPoints.value(name);
            fallback = entry.nativeDefault;
            if (hookIsLive(entry))
                reference = entry.reference;
        }
        if (reference != LUA_NOREF) {
            StackGuard guard;
            lua_State *state = guard.state();
            lua_checkstack(state, int(arguments.size()) + 4);
            lua_rawgeti(state, LUA_REGISTRYINDEX, reference);
            for (const QVariant &argument : arguments)
                pushVariant(state, argument);
            // The result is converted before the guard's destructor takes it off the stack.
            if (Bridge::protectedCall(state, int(arguments.size()), 1, QStringLiteral("hook point %1").arg(name)))
                return toVariant(state, -1);
        }
    }
    // Reached with both locks of this function released, so the default does not run under them.
    return fallback ? fallback(arguments) : QVariant();
}

} // namespace

void HookPoints::declare(const QString &name, Function nativeDefault)
{
    std::lock_guard lock(g_hookMutex);
    // Makes the entry or, when the name is already declared, changes only its default and keeps a
    // script's replacement.
    g_hookPoints[name].nativeDefault = std::move(nativeDefault);
}

bool HookPoints::isDeclared(const QString &name)
{
    std::lock_guard lock(g_hookMutex);
    return g_hookPoints.contains(name);
}

QStringList HookPoints::names()
{
    std::lock_guard lock(g_hookMutex);
    return g_hookPoints.keys();
}

bool HookPoints::isReplaced(const QString &name)
{
    std::lock_guard bridgeLock(Bridge::globalLock());
    std::lock_guard lock(g_hookMutex);
    auto it = g_hookPoints.constFind(name);
    return it != g_hookPoints.constEnd() && hookIsLive(*it);
}

HookPoints::Function HookPoints::resolve(const QString &name)
{
    std::lock_guard bridgeLock(Bridge::globalLock());
    std::lock_guard lock(g_hookMutex);
    auto it = g_hookPoints.constFind(name);
    if (it == g_hookPoints.constEnd())
        return {};
    if (!hookIsLive(*it))
        return it->nativeDefault;
    // Holds the name, not the reference, so each call looks the point up again and follows a later
    // unhook or stop. The plain default returned above does not notice a later hook; a holder has
    // to resolve again for that.
    return [name](const QVariantList &arguments) { return hookCallScript(name, arguments); };
}

QVariant HookPoints::call(const QString &name, const QVariantList &arguments)
{
    const Function function = resolve(name);
    return function ? function(arguments) : QVariant();
}

void HookPoints::restoreAll(lua_State *state)
{
    std::lock_guard lock(g_hookMutex);
    for (HookPointEntry &entry : g_hookPoints) {
        if (entry.reference != LUA_NOREF && entry.owner == state)
            luaL_unref(state, LUA_REGISTRYINDEX, entry.reference);
        // Entries and their defaults stay declared, so scripts in the next state can hook them
        // again.
        entry.reference = LUA_NOREF;
        entry.owner = nullptr;
    }
}

void HookPoints::install(lua_State *state)
{
    lua_getglobal(state, "native");
    lua_pushcfunction(state, &hookReplace);
    lua_setfield(state, -2, "hook");
    lua_pushcfunction(state, &hookRestore);
    lua_setfield(state, -2, "unhook");
    lua_pop(state, 1);
}

} // namespace lua
