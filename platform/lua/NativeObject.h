#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

struct lua_State;

namespace lua {

// Native objects as scripts see them. A handle either borrows an object
// (views, screens: native code owns them, the handle reads as nil-like once
// they are gone) or owns it (objects scripts made through a class exposed by
// name). Properties (Q_PROPERTY) read and write as fields; invokable methods
// and slots are called as `obj:method(...)`.
//
// Lua collects a handle whenever it likes, possibly inside unrelated script
// code on any thread; an owned object is therefore not destroyed there but
// parked, and the collector's release step (releaseUnreferenced) lets go of
// it later, under the global lock, on the thread that runs the step.
class NativeObject {
public:
    enum class Ownership { Borrowed, Owned };

    static void push(lua_State *state, QObject *object, Ownership ownership = Ownership::Borrowed);
    // The object behind the handle at the index; null for anything else or a
    // borrowed object that is gone.
    static QObject *toObject(lua_State *state, int index);

    // Lets go of the owned objects whose handles Lua has collected; answers how many.
    static int releaseUnreferenced();
    // Owned objects whose handles Lua collected and that wait for the release step.
    static int pendingRelease();
    // Every owned object still alive through a handle (collected or not).
    static int ownedAlive();
    // At stop: every owned object goes, referenced or not.
    static void disposeAll();

    // Installs the handle's metatable on the state (the bridge does it).
    static void install(lua_State *state);
};

} // namespace lua
