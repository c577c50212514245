#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

struct lua_State;

namespace lua {

// Pushes a native value as a Lua value: text to string, numbers to numbers,
// flags to booleans, null or invalid to nil, maps and lists to tables (lists
// from index 1), a QObject to the bridge's object handle (NativeObject), and
// anything else (colours, dates, byte arrays ...) to a value handle that
// toVariant gives back unchanged.
void pushVariant(lua_State *state, const QVariant &value);
void pushString(lua_State *state, const QString &text);

// The native value of a Lua value: strings to QString (UTF-8), numbers to
// qlonglong when whole else double, booleans, nil to an invalid QVariant,
// handles back to what they hold, functions and threads to invalid. A table
// whose keys are exactly 1..n is a QVariantList, any other table a
// QVariantMap (keys as text); tables nested deeper than 64, or seen twice on
// the way down, read as invalid instead of recursing forever.
QVariant toVariant(lua_State *state, int index);

// The string or number at the index as text; a null QString for anything else.
QString toText(lua_State *state, int index);

// Parses JSON text (fragments allowed) and pushes it as a Lua value; pushes
// nothing and answers false when the text is no JSON.
bool pushJson(lua_State *state, const QByteArray &json);

// JSON text (fragments allowed) as a native value; invalid when it is no JSON.
QVariant parseJsonFragment(const QByteArray &json);

} // namespace lua
