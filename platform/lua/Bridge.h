#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <QString>

#include <mutex>
#include <vector>

struct lua_State;

namespace lua {

// Opens one module on the state; leaves the stack at the height it found.
using Opener = int (*)(lua_State *state);

// The one Lua state of the process and the operations every user of it goes
// through. Every touch of the state holds globalLock(): scripts call native
// code that calls back into scripts on the same thread, so the lock is
// recursive, and threads other than the main one run scripts too.
class Bridge {
public:
    static std::recursive_mutex &globalLock();

    // The shared state, made (with Lua's standard libraries and the bridge's
    // namespace table `native`) on first use and after every stop.
    static lua_State *currentState();
    static bool hasState();
    // Counts the states made so far: a native object that keeps references
    // into the state (script callbacks) compares it to know that the state it
    // took them from is still the one running, also when a new state happens
    // to reuse the old one's address.
    static quint64 generation();

    // Calls each opener in order, runs the bridge's own standard scripts, then
    // `require`s the init script by its name without ".lua". Errors are
    // printed to the log; the start always completes.
    static void start(const QString &initScript, const std::vector<Opener> &openers);

    // Loads and runs in protected mode with the traceback handler; false (and
    // the error in the log and in lastError()) when loading or running failed.
    // The stack is left as it was found.
    static bool runFile(const QString &path);
    static bool runChunk(const QByteArray &chunk, const QString &chunkName);

    // Undoes what scripts replaced (hook points), disposes the native objects
    // scripts own, stops the periodic collector and closes the state, so the
    // next use makes a fresh one.
    static void stop();

    // Message handler for lua_pcall: the error text with a traceback.
    static int traceback(lua_State *state);
    // Protected call with the traceback handler below the function; on
    // failure the error text is logged under `what` and kept for lastError().
    static bool protectedCall(lua_State *state, int argumentCount, int resultCount, const QString &what);

    // The text of the last failure of runFile, runChunk or protectedCall.
    static QString lastError();
};

// Holds the global lock for a scope and restores the stack height it found.
class StackGuard {
public:
    StackGuard();
    ~StackGuard();
    StackGuard(const StackGuard &) = delete;
    StackGuard &operator=(const StackGuard &) = delete;
    lua_State *state() const { return m_state; }

private:
    std::lock_guard<std::recursive_mutex> m_lock;
    lua_State *m_state;
    int m_top;
};

} // namespace lua
