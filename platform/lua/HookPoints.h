#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>

struct lua_State;

namespace lua {

// Named places where native code lets scripts take over a decision. Native
// code declares a hook point with its default; a script replaces it with
// `native.hook(name, function(...) ... end)` (and `native.unhook(name)` gives
// it back); native callers ask resolve(name) each time and get the script's
// function while the bridge runs, else the default. Stopping the bridge
// restores every default.
//
// Arguments and the answer cross as QVariants (Convert.h); a script function
// that raises an error, or a call while the bridge is stopped, answers with
// the native default instead.
class HookPoints {
public:
    using Function = std::function<QVariant(const QVariantList &arguments)>;

    // Declaring a name again replaces its default (and keeps a replacement).
    static void declare(const QString &name, Function nativeDefault);
    static bool isDeclared(const QString &name);
    static QStringList names();

    // Whether a script has replaced the hook point on the running state.
    static bool isReplaced(const QString &name);
    // The script's function or the native default; empty for an undeclared name.
    static Function resolve(const QString &name);
    // resolve(name)(arguments), an invalid QVariant for an undeclared name.
    static QVariant call(const QString &name, const QVariantList &arguments);

    // Drops every script replacement (the bridge's stop).
    static void restoreAll(lua_State *state);
    // Installs native.hook / native.unhook on the state (the bridge does it).
    static void install(lua_State *state);
};

} // namespace lua
