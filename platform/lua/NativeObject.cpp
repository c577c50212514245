/*
 * Wraps QObjects as Lua userdata and maps field access and calls onto Qt's meta-object system.
 * install() sets up one metatable per state, push() makes handles with it, and the metamethods
 * recover the object through objectHandleAt(). A field that is not a property comes back as a
 * closure over its name, which objectCallMethod() resolves when called. An owned object is
 * recorded in g_objectOwned by push(), added to g_objectParked when its handle is collected, and
 * let go by releaseUnreferenced(), or by disposeAll() at either stage.
 */
#include "lua/NativeObject.h"

#include "lua/Bridge.h"
#include "lua/Convert.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <QHash>
#include <QThread>

#include <lua.hpp>

#include <mutex>
#include <new>
#include <vector>

namespace lua {

namespace {

const char kObjectMeta[] = "native.object";

// Lives in memory that Lua allocates and frees, so it is built with placement new and destroyed by
// objectGc(). The QPointer turns null when the object is destroyed elsewhere.
struct ObjectHandle {
    QPointer<QObject> object;
    bool owned = false;
};

// Owned objects: alive ones (for the stop) and those whose handles Lua has
// collected (for the release step). Lua may collect on any thread that runs
// scripts, so the lists have their own lock.
std::mutex g_objectMutex;
QHash<QObject *, QPointer<QObject>> g_objectOwned;
std::vector<QPointer<QObject>> g_objectParked;

ObjectHandle *objectHandleAt(lua_State *state, int index)
{
    // lua_getmetatable() pushes nothing when it fails, so the early return leaves the stack as it
    // was. Further down both tables are popped before the userdata is read, which keeps a negative
    // index valid.
    if (lua_type(state, index) != LUA_TUSERDATA || !lua_getmetatable(state, index))
        return nullptr;
    luaL_getmetatable(state, kObjectMeta);
    const bool same = lua_rawequal(state, -1, -2);
    lua_pop(state, 2);
    return same ? static_cast<ObjectHandle *>(lua_touserdata(state, index)) : nullptr;
}

void objectLetGo(QObject *object)
{
    if (!object)
        return;
    // A QObject must be deleted on the thread it lives in; deleteLater() leaves that to the event
    // loop of its own thread.
    if (object->thread() == QThread::currentThread())
        delete object;
    else
        object->deleteLater();
}

int objectGc(lua_State *state)
{
    auto *handle = objectHandleAt(state, 1);
    if (!handle)
        return 0;
    // The entry in g_objectOwned stays, so ownedAlive() still counts the object until the release
    // step.
    if (handle->owned && handle->object) {
        std::lock_guard lock(g_objectMutex);
        g_objectParked.push_back(handle->object);
    }
    handle->~ObjectHandle();
    return 0;
}

int objectToString(lua_State *state)
{
    auto *handle = objectHandleAt(state, 1);
    QObject *object = handle ? handle->object.data() : nullptr;
    if (!object)
        lua_pushliteral(state, "native object (gone)");
    else
        lua_pushfstring(state, "%s (%p)", object->metaObject()->className(), static_cast<void *>(object));
    return 1;
}

// Calls the invokable method or slot named by the closure's upvalue with the
// script's arguments (after the object), converted to the parameter types.
int objectCallMethod(lua_State *state)
{
    QObject *object = NativeObject::toObject(state, 1);
    // The object itself is argument 1: `obj:move(3, 4)` has a stack of three, so given is 2 and
    // parameter p is read from index p + 2.
    const int given = lua_gettop(state) - 1;
    bool found = false;
    bool called = false;
    {
        // Everything with a destructor lives in this block: lua_error leaves
        // by a long jump, which would skip it.
        const QByteArray name = lua_tostring(state, lua_upvalueindex(1));
        if (object) {
            const QMetaObject *meta = object->metaObject();
            for (int i = 0; i < meta->methodCount() && !found; ++i) {
                const QMetaMethod method = meta->method(i);
                // The arrays below hold nine arguments. The first method or slot with this name
                // and count decides, base class methods coming first; no other is tried after it.
                if (method.name() != name || method.parameterCount() != given || given > 9)
                    continue;
                if (method.methodType() != QMetaMethod::Method && method.methodType() != QMetaMethod::Slot)
                    continue;
                found = true;
                QVariant arguments[9];
                QGenericArgument generic[9];
                bool convertible = true;
                for (int p = 0; p < given; ++p) {
                    arguments[p] = toVariant(state, p + 2);
                    const QMetaType type = method.parameterMetaType(p);
                    if (type.id() != QMetaType::QVariant && !arguments[p].convert(type)) {
                        convertible = false;
                        break;
                    }
                    // QGenericArgument keeps only a pointer, so `arguments` has to outlive the
                    // invoke. A QVariant parameter gets the QVariant itself, another type the
                    // value inside it.
                    generic[p] = QGenericArgument(type.id() == QMetaType::QVariant ? "QVariant" : type.name(),
                                                  type.id() == QMetaType::QVariant ? static_cast<const void *>(&arguments[p])
                                                                                   : arguments[p].constData());
                }
                if (!convertible)
                    break;
                QVariant result;
                QGenericReturnArgument returned;
                const QMetaType returnType = method.returnMetaType();
                if (returnType.id() != QMetaType::Void && returnType.isValid()) {
                    // Gives invoke() storage of the right type to write into. For a void method
                    // the variant stays invalid, and the call still returns one value to the
                    // script.
                    result = QVariant(returnType);
                    returned = QGenericReturnArgument(returnType.name(), result.data());
                }
                called = method.invoke(object, Qt::DirectConnection, returned, generic[0], generic[1], generic[2],
                                       generic[3], generic[4], generic[5], generic[6], generic[7], generic[8]);
                if (called) {
                    pushVariant(state, result);
                    return 1;
                }
            }
        }
        if (!object)
            lua_pushfstring(state, "calling %s on a native object that is gone", name.constData());
        else if (!found)
            lua_pushfstring(state, "%s has no method %s taking %d arguments", object->metaObject()->className(),
                            name.constData(), given);
        else
            lua_pushfstring(state, "the arguments of %s do not fit its parameters", name.constData());
    }
    return lua_error(state);
}

int objectIndex(lua_State *state)
{
    QObject *object = NativeObject::toObject(state, 1);
    const QByteArray key = lua_tostring(state, 2);
    if (object && !key.isEmpty()) {
        const QMetaObject *meta = object->metaObject();
        const int property = meta->indexOfProperty(key.constData());
        if (property >= 0) {
            pushVariant(state, meta->property(property).read(object));
            return 1;
        }
    }
    // A property hides a method of the same name. A name that is neither still yields a closure
    // here; the mistake shows as an error when the script calls it.
    lua_pushvalue(state, 2);
    lua_pushcclosure(state, &objectCallMethod, 1);
    return 1;
}

int objectNewIndex(lua_State *state)
{
    QObject *object = NativeObject::toObject(state, 1);
    bool written = false;
    {
        const QByteArray key = lua_tostring(state, 2);
        if (object && !key.isEmpty()) {
            const QMetaObject *meta = object->metaObject();
            const int property = meta->indexOfProperty(key.constData());
            if (property >= 0)
                written = meta->property(property).write(object, toVariant(state, 3));
        }
        // Reached when the object is gone, the property is unknown or Qt refuses the write, as for
        // a read-only property.
        if (!written)
            lua_pushfstring(state, "cannot set %s on this native object", key.constData());
    }
    if (written)
        return 0;
    return lua_error(state);
}

} // namespace

void NativeObject::install(lua_State *state)
{
    // push() looks this table up by name, so install() must come first on each state; otherwise
    // handles have no metatable and objectHandleAt() rejects them.
    luaL_newmetatable(state, kObjectMeta);
    lua_pushcfunction(state, &objectGc);
    lua_setfield(state, -2, "__gc");
    lua_pushcfunction(state, &objectToString);
    lua_setfield(state, -2, "__tostring");
    lua_pushcfunction(state, &objectIndex);
    lua_setfield(state, -2, "__index");
    lua_pushcfunction(state, &objectNewIndex);
    lua_setfield(state, -2, "__newindex");
    lua_pop(state, 1);
}

void NativeObject::push(lua_State *state, QObject *object, Ownership ownership)
{
    if (!object) {
        lua_pushnil(state);
        return;
    }
    void *memory = lua_newuserdata(state, sizeof(ObjectHandle));
    // Built before the metatable is attached, so __gc never meets unconstructed memory.
    auto *handle = new (memory) ObjectHandle;
    handle->object = object;
    handle->owned = ownership == Ownership::Owned;
    if (handle->owned) {
        std::lock_guard lock(g_objectMutex);
        g_objectOwned.insert(object, object);
    }
    luaL_getmetatable(state, kObjectMeta);
    lua_setmetatable(state, -2);
}

QObject *NativeObject::toObject(lua_State *state, int index)
{
    ObjectHandle *handle = objectHandleAt(state, index);
    return handle ? handle->object.data() : nullptr;
}

int NativeObject::releaseUnreferenced()
{
    std::vector<QPointer<QObject>> parked;
    {
        std::lock_guard lock(g_objectMutex);
        // Swapped out so that objects are deleted without the lock: a destructor that leads Lua to
        // collect an owned handle ends in objectGc(), which takes this same non-recursive mutex.
        parked.swap(g_objectParked);
        for (const QPointer<QObject> &object : parked)
            g_objectOwned.remove(object.data());
    }
    int released = 0;
    for (const QPointer<QObject> &object : parked) {
        // Something else may have destroyed the object meanwhile: with three parked and one
        // already gone, the answer is 2.
        if (object) {
            objectLetGo(object.data());
            ++released;
        }
    }
    return released;
}

int NativeObject::pendingRelease()
{
    std::lock_guard lock(g_objectMutex);
    return int(g_objectParked.size());
}

int NativeObject::ownedAlive()
{
    std::lock_guard lock(g_objectMutex);
    return int(g_objectOwned.size());
}

void NativeObject::disposeAll()
{
    QHash<QObject *, QPointer<QObject>> owned;
    {
        std::lock_guard lock(g_objectMutex);
        owned.swap(g_objectOwned);
        // Parking leaves the entry in g_objectOwned, so the swap above has already taken the
        // parked objects too.
        g_objectParked.clear();
    }
    for (const QPointer<QObject> &object : owned)
        objectLetGo(object.data());
}

} // namespace lua
