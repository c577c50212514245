/*
 * Converts values between Lua, QVariant and JSON text. On the way to Lua, pushVariant recurses
 * through lists and maps and leaves one value on the stack; a type without a Lua form is copied
 * into a userdata handle. On the way back, toVariant fixes the index and convertRead and
 * convertReadTable call each other, carrying the depth and the set of tables being read. These
 * functions take no lock themselves, so callers hold the bridge's lock while they use the state.
 */
#include "lua/Convert.h"

#include "lua/NativeObject.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>

#include <lua.hpp>

#include <cmath>
#include <new>

namespace lua {

namespace {

const char kConvertValueMeta[] = "native.value";
constexpr int kConvertMaxDepth = 64;

int convertValueGc(lua_State *state)
{
    auto *held = static_cast<QVariant *>(luaL_checkudata(state, 1, kConvertValueMeta));
    // Lua frees only the memory block, so the QVariant built in it has to be destroyed by hand.
    held->~QVariant();
    return 0;
}

int convertValueToString(lua_State *state)
{
    auto *held = static_cast<QVariant *>(luaL_checkudata(state, 1, kConvertValueMeta));
    const QByteArray text = held->toString().toUtf8();
    // A value with no text form shows its type name instead.
    if (text.isEmpty())
        lua_pushstring(state, held->typeName() ? held->typeName() : "value");
    else
        lua_pushlstring(state, text.constData(), size_t(text.size()));
    return 1;
}

void convertPushValueHandle(lua_State *state, const QVariant &value)
{
    void *memory = lua_newuserdata(state, sizeof(QVariant));
    new (memory) QVariant(value);
    // True only the first time in a state, when the metatable is new and needs its functions;
    // later calls just push the existing one. It is attached after the QVariant is built, so
    // `__gc` never meets raw memory.
    if (luaL_newmetatable(state, kConvertValueMeta)) {
        lua_pushcfunction(state, &convertValueGc);
        lua_setfield(state, -2, "__gc");
        lua_pushcfunction(state, &convertValueToString);
        lua_setfield(state, -2, "__tostring");
    }
    lua_setmetatable(state, -2);
}

// Answers false for a foreign userdata where luaL_checkudata would raise an error. Both metatables
// are popped again, so the stack height stays the same.
bool convertIsUserdataOf(lua_State *state, int index, const char *meta)
{
    if (!lua_getmetatable(state, index))
        return false;
    luaL_getmetatable(state, meta);
    const bool same = lua_rawequal(state, -1, -2);
    lua_pop(state, 2);
    return same;
}

QVariant convertRead(lua_State *state, int index, int depth, QSet<const void *> &seen);

QVariant convertReadTable(lua_State *state, int index, int depth, QSet<const void *> &seen)
{
    const void *identity = lua_topointer(state, index);
    // The outermost table has depth 0, so 64 levels are read and a table at the 65th is invalid.
    if (depth >= kConvertMaxDepth || seen.contains(identity))
        return {};
    seen.insert(identity);
    // A list when the keys are exactly 1..n; lua_objlen gives a border, so
    // the keys are counted too.
    const size_t length = lua_objlen(state, index);
    size_t keys = 0;
    bool onlyIntegers = true;
    lua_pushnil(state);
    while (lua_next(state, index) != 0) {
        ++keys;
        if (lua_type(state, -2) != LUA_TNUMBER)
            onlyIntegers = false;
        lua_pop(state, 1);
    }
    QVariant result;
    // {10, 20} has length 2 and 2 keys and becomes a list; {10, 20, x = 1} has length 2 but 3 keys
    // and becomes a map with the keys "1", "2" and "x". An empty table becomes an empty map.
    if (onlyIntegers && keys == length && length > 0) {
        QVariantList list;
        list.reserve(qsizetype(length));
        for (size_t i = 1; i <= length; ++i) {
            lua_rawgeti(state, index, int(i));
            list.append(convertRead(state, lua_gettop(state), depth + 1, seen));
            lua_pop(state, 1);
        }
        result = list;
    } else {
        QVariantMap map;
        lua_pushnil(state);
        while (lua_next(state, index) != 0) {
            // lua_tostring on the key itself would turn a number key into a
            // string in place and break lua_next.
            lua_pushvalue(state, -2);
            const QString key = toText(state, -1);
            lua_pop(state, 1);
            // Keys that are neither strings nor numbers are left out. The number 1 and the string
            // "1" give the same key, so only the one visited last is kept.
            if (!key.isNull())
                map.insert(key, convertRead(state, lua_gettop(state), depth + 1, seen));
            lua_pop(state, 1);
        }
        result = map;
    }
    // Taken out again so that only a table inside itself is refused: a table that appears twice
    // side by side is read both times.
    seen.remove(identity);
    return result;
}

QVariant convertRead(lua_State *state, int index, int depth, QSet<const void *> &seen)
{
    switch (lua_type(state, index)) {
    case LUA_TSTRING: {
        size_t length = 0;
        const char *text = lua_tolstring(state, index, &length);
        return QString::fromUtf8(text, qsizetype(length));
    }
    case LUA_TNUMBER: {
        const lua_Number number = lua_tonumber(state, index);
        // 3.0 becomes the integer 3, while 2.5 and 1e16 stay doubles, as do infinities and NaN.
        // The limit lies just under 2^53, up to which a double holds each whole number exactly.
        if (std::isfinite(number) && number == std::floor(number) && std::fabs(number) < 9.0e15)
            return qlonglong(number);
        return double(number);
    }
    case LUA_TBOOLEAN:
        return bool(lua_toboolean(state, index));
    case LUA_TTABLE:
        return convertReadTable(state, index, depth, seen);
    case LUA_TUSERDATA:
        // Value handles are told apart by their metatable first; other userdata is offered to
        // NativeObject, and what it does not know reads as invalid.
        if (convertIsUserdataOf(state, index, kConvertValueMeta))
            return *static_cast<QVariant *>(lua_touserdata(state, index));
        if (QObject *object = NativeObject::toObject(state, index))
            return QVariant::fromValue(object);
        return {};
    default:
        return {};
    }
}

void convertPushJson(lua_State *state, const QJsonValue &value)
{
    // QJsonDocument refuses nesting past 1024 levels, two slots a level:
    // always within what the stack can grow to.
    lua_checkstack(state, 3);
    switch (value.type()) {
    case QJsonValue::Bool:
        lua_pushboolean(state, value.toBool());
        break;
    case QJsonValue::Double:
        lua_pushnumber(state, value.toDouble());
        break;
    case QJsonValue::String: {
        const QByteArray text = value.toString().toUtf8();
        lua_pushlstring(state, text.constData(), size_t(text.size()));
        break;
    }
    case QJsonValue::Array: {
        const QJsonArray array = value.toArray();
        lua_createtable(state, int(array.size()), 0);
        for (qsizetype i = 0; i < array.size(); ++i) {
            convertPushJson(state, array.at(i));
            lua_rawseti(state, -2, int(i + 1));
        }
        break;
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        lua_createtable(state, 0, int(object.size()));
        for (auto it = object.begin(); it != object.end(); ++it) {
            const QByteArray key = it.key().toUtf8();
            lua_pushlstring(state, key.constData(), size_t(key.size()));
            convertPushJson(state, it.value());
            lua_rawset(state, -3);
        }
        break;
    }
    // JSON null becomes nil, and storing nil in a table stores nothing: {"a": null} arrives
    // without the key "a", and a null inside an array leaves a gap at its index.
    default:
        lua_pushnil(state);
        break;
    }
}

// QJsonDocument reads only objects and arrays: a fragment is read as the one
// element of an array around it.
bool convertJsonValue(const QByteArray &json, QJsonValue *out)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson("[" + json + "]", &error);
    // The count catches text that is valid only because of the added brackets: "1,2" gives two
    // elements and empty text gives none, and both are refused.
    if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1)
        return false;
    *out = document.array().at(0);
    return true;
}

} // namespace

void pushString(lua_State *state, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    lua_pushlstring(state, bytes.constData(), size_t(bytes.size()));
}

void pushVariant(lua_State *state, const QVariant &value)
{
    // Checked on each level of the recursion, as the tables and keys of the outer levels stay on
    // the stack while an inner value is pushed.
    lua_checkstack(state, 4);
    if (!value.isValid() || value.isNull()) {
        // A null text is still text to scripts.
        if (value.typeId() == QMetaType::QString)
            lua_pushliteral(state, "");
        else
            lua_pushnil(state);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::QString:
        pushString(state, value.toString());
        return;
    case QMetaType::Bool:
        lua_pushboolean(state, value.toBool());
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        // Numbers pass through double, so integers beyond 2^53 may be rounded: 9007199254740993
        // arrives as 9007199254740992.
        lua_pushnumber(state, value.toDouble());
        return;
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        const QVariantList list = value.toList();
        lua_createtable(state, int(list.size()), 0);
        for (qsizetype i = 0; i < list.size(); ++i) {
            pushVariant(state, list.at(i));
            lua_rawseti(state, -2, int(i + 1));
        }
        return;
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        const QVariantMap map = value.toMap();
        lua_createtable(state, 0, int(map.size()));
        for (auto it = map.begin(); it != map.end(); ++it) {
            pushString(state, it.key());
            pushVariant(state, it.value());
            lua_rawset(state, -3);
        }
        return;
    }
    default:
        break;
    }
    // Pointers to QObject subclasses have type ids of their own that the switch cannot list, so
    // the flag finds them. This has to come before the value handle, which would take them as
    // plain values.
    if (value.metaType().flags() & QMetaType::PointerToQObject) {
        NativeObject::push(state, value.value<QObject *>());
        return;
    }
    convertPushValueHandle(state, value);
}

QString toText(lua_State *state, int index)
{
    const int type = lua_type(state, index);
    if (type != LUA_TSTRING && type != LUA_TNUMBER)
        return {};
    lua_pushvalue(state, index); // lua_tolstring turns a number into a string in place
    size_t length = 0;
    const char *text = lua_tolstring(state, -1, &length);
    QString result = QString::fromUtf8(text, qsizetype(length));
    lua_pop(state, 1);
    return result;
}

QVariant toVariant(lua_State *state, int index)
{
    // Reading pushes values, which would shift what a relative index means. With 5 values on the
    // stack, -1 becomes 5 and -2 becomes 4; the registry and the pseudo-indices below it stay as
    // they are.
    if (index < 0 && index > LUA_REGISTRYINDEX)
        index = lua_gettop(state) + index + 1;
    QSet<const void *> seen;
    return convertRead(state, index, 0, seen);
}

bool pushJson(lua_State *state, const QByteArray &json)
{
    QJsonValue value;
    // Parsed before the stack is touched, so a failure leaves nothing behind.
    if (!convertJsonValue(json, &value))
        return false;
    lua_checkstack(state, 8);
    convertPushJson(state, value);
    return true;
}

QVariant parseJsonFragment(const QByteArray &json)
{
    QJsonValue value;
    if (!convertJsonValue(json, &value))
        return {};
    // A valid variant holding a null pointer, which callers can tell from the invalid one that
    // means the text was no JSON.
    if (value.isNull())
        return QVariant::fromValue(nullptr);
    return value.toVariant();
}

} // namespace lua
