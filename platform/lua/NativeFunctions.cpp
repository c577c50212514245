/*
 * Keeps a process-wide registry of native functions and object factories by class name and exposes
 * it to Lua states. Scripts get closures that hold only the two names, so a call goes back to the
 * registry, copies the function out under the mutex and runs it unlocked; `native.new` finds its
 * factory the same way. registerFunction() stores the function first and then adds it to the
 * running state, if there is one. install() puts the stored functions on a new state.
 */
#include "lua/NativeFunctions.h"

#include "lua/Bridge.h"
#include "lua/Convert.h"
#include "lua/NativeObject.h"

#include <QHash>
#include <QMap>

#include <lua.hpp>

#include <mutex>

namespace lua {

namespace {

struct NativeClassEntry {
    QMap<QString, NativeFunctions::Function> functions;
    NativeFunctions::Factory factory;
};

// Guards g_nativeClasses and is not recursive. It is released before a registered function or
// factory runs, so that one may register or look up others itself.
std::mutex g_nativeMutex;
QMap<QString, NativeClassEntry> g_nativeClasses;

// A call of a registered function: upvalues are its class and function names,
// looked up at each call so a later registration takes effect at once.
int nativeCallFunction(lua_State *state)
{
    bool found = false;
    int results = 0;
    {
        const QString className = QString::fromUtf8(lua_tostring(state, lua_upvalueindex(1)));
        const QString name = QString::fromUtf8(lua_tostring(state, lua_upvalueindex(2)));
        NativeFunctions::Function function;
        {
            std::lock_guard lock(g_nativeMutex);
            function = g_nativeClasses.value(className).functions.value(name);
        }
        if (function) {
            found = true;
            QVariantList arguments;
            for (int i = 1; i <= lua_gettop(state); ++i)
                arguments.append(toVariant(state, i));
            const QVariantList answers = function(arguments);
            // Lua promises a C function 20 free stack slots; a longer list of answers needs room
            // asked for first. The arguments stay below: with two arguments and three answers the
            // stack holds five values, and returning 3 hands back the top three.
            lua_checkstack(state, int(answers.size()) + 4);
            for (const QVariant &answer : answers)
                pushVariant(state, answer);
            results = int(answers.size());
        } else {
            const QByteArray text = (className + "." + name).toUtf8();
            lua_pushfstring(state, "native function %s is no longer registered", text.constData());
        }
    }
    // The error is raised out here because lua_error() does not return and may skip destructors;
    // the strings and the function copy are gone by now.
    if (found)
        return results;
    return lua_error(state);
}

int nativeNew(lua_State *state)
{
    // Raises its own error when the name is missing, so it runs before anything with a destructor
    // exists.
    luaL_checkstring(state, 1);
    bool made = false;
    {
        const QString className = QString::fromUtf8(lua_tostring(state, 1));
        NativeFunctions::Factory factory;
        {
            std::lock_guard lock(g_nativeMutex);
            factory = g_nativeClasses.value(className).factory;
        }
        if (QObject *object = factory ? factory() : nullptr) {
            NativeObject::push(state, object, NativeObject::Ownership::Owned);
            made = true;
        } else {
            const QByteArray text = className.toUtf8();
            lua_pushfstring(state, "no native class named %s can be made", text.constData());
        }
    }
    if (made)
        return 1;
    return lua_error(state);
}

// Sets the function as field `name` of the global table `className`, making the table when needed.
void nativeInstallFunction(lua_State *state, const QString &className, const QString &name)
{
    const QByteArray table = className.toUtf8();
    const QByteArray field = name.toUtf8();
    lua_getglobal(state, table.constData());
    // A table already there keeps its other fields; a global of another type is replaced.
    if (!lua_istable(state, -1)) {
        lua_pop(state, 1);
        lua_newtable(state);
        lua_pushvalue(state, -1);
        lua_setglobal(state, table.constData());
    }
    // The order fixes the upvalue numbers nativeCallFunction() reads: class 1, function 2.
    lua_pushlstring(state, table.constData(), size_t(table.size()));
    lua_pushlstring(state, field.constData(), size_t(field.size()));
    lua_pushcclosure(state, &nativeCallFunction, 2);
    lua_setfield(state, -2, field.constData());
    lua_pop(state, 1);
}

} // namespace

void NativeFunctions::registerFunction(const QString &className, const QString &name, Function function)
{
    {
        std::lock_guard lock(g_nativeMutex);
        g_nativeClasses[className].functions.insert(name, std::move(function));
    }
    // The registry lock is released by now, so the two locks are not held together.
    std::lock_guard lock(Bridge::globalLock());
    if (Bridge::hasState())
        nativeInstallFunction(Bridge::currentState(), className, name);
}

void NativeFunctions::registerClass(const QString &className, Factory factory)
{
    std::lock_guard lock(g_nativeMutex);
    g_nativeClasses[className].factory = std::move(factory);
}

bool NativeFunctions::hasFunction(const QString &className, const QString &name)
{
    std::lock_guard lock(g_nativeMutex);
    return g_nativeClasses.value(className).functions.contains(name);
}

QStringList NativeFunctions::classNames()
{
    std::lock_guard lock(g_nativeMutex);
    return g_nativeClasses.keys();
}

void NativeFunctions::install(lua_State *state)
{
    QMap<QString, QStringList> names;
    {
        std::lock_guard lock(g_nativeMutex);
        // Only names are copied, so no Lua call happens under the lock. A class with a factory but
        // no functions has an empty list and gets no table.
        for (auto it = g_nativeClasses.begin(); it != g_nativeClasses.end(); ++it)
            names.insert(it.key(), it.value().functions.keys());
    }
    for (auto it = names.begin(); it != names.end(); ++it)
        for (const QString &name : it.value())
            nativeInstallFunction(state, it.key(), name);
    // The global `native` has to be a table by now; nothing here creates it for `new`.
    lua_getglobal(state, "native");
    lua_pushcfunction(state, &nativeNew);
    lua_setfield(state, -2, "new");
    lua_pop(state, 1);
}

} // namespace lua
