#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>

struct lua_State;

namespace lua {

// Native functions and classes exposed to scripts by name. A function is
// registered under its class name and appears in scripts as the field of a
// global table of that name: registering ("luaMain", "cleanMemory", fn)
// makes `luaMain.cleanMemory()`. Arguments and results cross as QVariants
// (Convert.h); a function answers its results as a list (nothing, one or
// several values). A class registered with a factory is created by scripts
// with `native.new("Name")`, and the script owns the object it gets.
//
// Registrations outlive stops: each new state gets them when it is made.
class NativeFunctions {
public:
    using Function = std::function<QVariantList(const QVariantList &arguments)>;
    using Factory = std::function<QObject *()>;

    static void registerFunction(const QString &className, const QString &name, Function function);
    static void registerClass(const QString &className, Factory factory);
    static bool hasFunction(const QString &className, const QString &name);
    static QStringList classNames();

    // Installs every registration on the state (the bridge does it).
    static void install(lua_State *state);
};

} // namespace lua
