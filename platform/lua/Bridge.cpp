/*
 * Keeps one Lua state for the process behind a recursive lock, makes it on demand, runs code in it
 * and closes it. A run opens a StackGuard, which locks, gets the state and notes the stack height,
 * then loads the code and passes it to protectedCall, which logs a failure and keeps its text.
 * Stopping must restore the hook points and end the collector before the state closes, and
 * disposes the native objects after it. The next call of currentState() then builds a new state.
 */
#include "lua/Bridge.h"

#include "lua/Collector.h"
#include "lua/HookPoints.h"
#include "lua/NativeFunctions.h"
#include "lua/NativeObject.h"

#include "foundation/Log.h"

#include <QFile>

#include <lua.hpp>

namespace lua {

namespace {

lua_State *g_bridgeState = nullptr;
// Goes up with each state made and is not reset by stop(): 1 for the first state, 2 for the one
// after a stop.
quint64 g_bridgeGeneration = 0;
QString g_bridgeLastError;

// The bridge's own standard script, run at every start before the init
// script: `print` writes to the application log (there is no console on the
// phone), and `native.class(name)` finds a class exposed by name.
const char kBridgeStandardScript[] = R"lua(
local log = native.log
print = function(...)
  local parts = {}
  for i = 1, select('#', ...) do parts[#parts + 1] = tostring((select(i, ...))) end
  log(table.concat(parts, "\t"))
end
function native.class(name)
  local class = rawget(_G, name)
  if type(class) ~= "table" then error("no native class named " .. tostring(name), 2) end
  return class
end
)lua";

int bridgeLog(lua_State *state)
{
    size_t length = 0;
    const char *text = luaL_checklstring(state, 1, &length);
    fnd::log::info(QStringLiteral("lua: ") + QString::fromUtf8(text, qsizetype(length)));
    return 0;
}

lua_State *bridgeNewState()
{
    lua_State *state = luaL_newstate();
    luaL_openlibs(state);
    lua_newtable(state);
    lua_pushcfunction(state, &bridgeLog);
    lua_setfield(state, -2, "log");
    lua_setglobal(state, "native");
    // HookPoints::install fetches the global `native` by name, so the table must be in place
    // first. g_bridgeState is not yet set here: an install has to use the state it is given, as
    // currentState() would start making another.
    NativeObject::install(state);
    NativeFunctions::install(state);
    HookPoints::install(state);
    return state;
}

void bridgeFail(const QString &what, const QString &message)
{
    // Success does not clear this, so lastError() may tell of a failure older than the latest run.
    g_bridgeLastError = message;
    fnd::log::error(QStringLiteral("lua: %1 failed: %2").arg(what, message));
}

} // namespace

std::recursive_mutex &Bridge::globalLock()
{
    static std::recursive_mutex lock;
    return lock;
}

lua_State *Bridge::currentState()
{
    std::lock_guard lock(globalLock());
    if (!g_bridgeState) {
        g_bridgeState = bridgeNewState();
        ++g_bridgeGeneration;
    }
    return g_bridgeState;
}

quint64 Bridge::generation()
{
    std::lock_guard lock(globalLock());
    return g_bridgeGeneration;
}

bool Bridge::hasState()
{
    std::lock_guard lock(globalLock());
    return g_bridgeState != nullptr;
}

int Bridge::traceback(lua_State *state)
{
    if (!lua_isstring(state, 1))
        return 1; // an error object that is no text stays as it is
    lua_getglobal(state, "debug");
    if (!lua_istable(state, -1)) {
        lua_pop(state, 1);
        return 1;
    }
    lua_getfield(state, -1, "traceback");
    if (!lua_isfunction(state, -1)) {
        lua_pop(state, 2);
        return 1;
    }
    lua_pushvalue(state, 1);
    // Level 2 leaves this handler and debug.traceback itself out of the trace.
    lua_pushinteger(state, 2);
    lua_call(state, 2, 1);
    return 1;
}

bool Bridge::protectedCall(lua_State *state, int argumentCount, int resultCount, const QString &what)
{
    std::lock_guard lock(globalLock());
    // The slot of the function: with 5 values on the stack and 2 arguments it is 3. The handler
    // goes in there and moves the function to 4 and the arguments to 5 and 6; removing it
    // afterwards lets the results start at 3.
    const int base = lua_gettop(state) - argumentCount;
    lua_pushcfunction(state, &Bridge::traceback);
    lua_insert(state, base);
    const int status = lua_pcall(state, argumentCount, resultCount, base);
    lua_remove(state, base);
    if (status == 0)
        return true;
    const char *message = lua_tostring(state, -1);
    bridgeFail(what, message ? QString::fromUtf8(message) : QStringLiteral("(error object is not a string)"));
    // Popped only after the text is copied, as `message` points into the value on the stack.
    lua_pop(state, 1);
    return false;
}

void Bridge::start(const QString &initScript, const std::vector<Opener> &openers)
{
    StackGuard guard;
    lua_State *state = guard.state();
    for (Opener opener : openers) {
        if (!opener)
            break; // the list may end with an empty entry
        // Each opener runs in its own protected call, so one that raises an error is logged and
        // the next still opens.
        if (lua_cpcall(state, opener, nullptr) != 0) {
            bridgeFail(QStringLiteral("opening a module"), QString::fromUtf8(lua_tostring(state, -1)));
            lua_pop(state, 1);
        }
    }
    if (luaL_loadbuffer(state, kBridgeStandardScript, sizeof kBridgeStandardScript - 1, "=bridge") != 0) {
        bridgeFail(QStringLiteral("loading the standard scripts"), QString::fromUtf8(lua_tostring(state, -1)));
        lua_pop(state, 1);
    } else {
        protectedCall(state, 0, 0, QStringLiteral("the standard scripts"));
    }

    QString module = initScript;
    // "game/init.lua" becomes "game/init"; a bare ".lua" becomes empty and requires nothing.
    if (module.endsWith(QLatin1String(".lua")))
        module.chop(4);
    if (module.isEmpty())
        return;
    lua_getglobal(state, "require");
    const QByteArray name = module.toUtf8();
    lua_pushlstring(state, name.constData(), size_t(name.size()));
    protectedCall(state, 1, 0, QStringLiteral("require \"%1\"").arg(module));
}

bool Bridge::runFile(const QString &path)
{
    StackGuard guard;
    lua_State *state = guard.state();
    const QByteArray file = QFile::encodeName(path);
    // A failed load leaves its message on the stack; the guard drops it at the end of the scope.
    if (luaL_loadfile(state, file.constData()) != 0) {
        bridgeFail(QStringLiteral("loading %1").arg(path), QString::fromUtf8(lua_tostring(state, -1)));
        return false;
    }
    return protectedCall(state, 0, 0, QStringLiteral("running %1").arg(path));
}

bool Bridge::runChunk(const QByteArray &chunk, const QString &chunkName)
{
    StackGuard guard;
    lua_State *state = guard.state();
    const QByteArray name = "=" + chunkName.toUtf8();
    if (luaL_loadbuffer(state, chunk.constData(), size_t(chunk.size()), name.constData()) != 0) {
        bridgeFail(QStringLiteral("loading %1").arg(chunkName), QString::fromUtf8(lua_tostring(state, -1)));
        return false;
    }
    return protectedCall(state, 0, 0, QStringLiteral("running %1").arg(chunkName));
}

void Bridge::stop()
{
    std::lock_guard lock(globalLock());
    if (!g_bridgeState)
        return;
    // Needs the state still open, since it gives registry references back to it.
    HookPoints::restoreAll(g_bridgeState);
    Collector::stop();
    // Closing runs every handle's collection, which parks the objects scripts
    // own; they all go now, referenced by scripts or not.
    lua_close(g_bridgeState);
    // Cleared before the disposal, so hasState() already answers false to whatever that runs.
    g_bridgeState = nullptr;
    NativeObject::disposeAll();
}

QString Bridge::lastError()
{
    std::lock_guard lock(globalLock());
    return g_bridgeLastError;
}

// Members initialise in the order they are declared: the lock is held before the state is fetched
// and its height read, and is released last.
StackGuard::StackGuard() : m_lock(Bridge::globalLock()), m_state(Bridge::currentState()), m_top(lua_gettop(m_state)) {}

StackGuard::~StackGuard()
{
    // A stop inside the scope closed the state this guard measured.
    if (Bridge::hasState() && Bridge::currentState() == m_state)
        lua_settop(m_state, m_top);
}

} // namespace lua
