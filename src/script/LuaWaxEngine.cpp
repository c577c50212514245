/*
 * Drives a script file from path to execution on the one shared Lua state. The entry points with a
 * context or a view first store values in the shared context and then go through run(), which
 * marks the preparation, takes the bridge's global lock and either starts the bridge or reuses it.
 * The started flag lives outside the engine, so separate engine objects follow the same sequence.
 */
#include "script/LuaWaxEngine.h"

#include "script/LuaEngineModules.h"
#include "script/LuaGCEngine.h"
#include "script/LuaRuntimeContext.h"
#include "script/LuaWaxSharedEnv.h"
#include "script/WaxEngineAnalyse.h"

#include "lua/Convert.h"
#include "lua/Modules.h"

#include "foundation/Dispatch.h"

#include <QFileInfo>
#include <QObject>

#include <lua.hpp>

namespace {

// "/s/main.lua" gives "/s"; a bare "main.lua" has no slash and gives a null string.
QString engineFolderOf(const QString &path)
{
    const int slash = int(path.lastIndexOf(QLatin1Char('/')));
    return slash < 0 ? QString() : path.left(slash);
}

void engineSetPackagePath(lua_State *state, const QString &path)
{
    lua_getglobal(state, "package");
    lua::pushString(state, path);
    lua_setfield(state, -2, "path");
    lua_pop(state, 1);
}

QString engineGetPackagePath(lua_State *state)
{
    lua_getglobal(state, "package");
    lua_getfield(state, -1, "path");
    // Copied into a QString before the pop, since Lua may collect the string once it is off the
    // stack.
    const QString path = lua::toText(state, -1);
    lua_pop(state, 2);
    return path;
}

} // namespace

// openHttp sets a field in the global table `native`, so that table must exist by its turn; mind
// this when reordering.
std::vector<lua::Opener> LuaWaxEngine::openers()
{
    return {
        &LuaEngineModules::openContext,
        &LuaEngineModules::openGC,
        &lua::modules::preloadCjson,
        &LuaEngineModules::openHttp,
        &lua::modules::preloadSocketCore,
        &lua::modules::preloadMimeCore,
        &lua::modules::openBit,
        &lua::modules::openZlib,
    };
}

void LuaWaxEngine::run()
{
    WaxEngineAnalyse &analyse = WaxEngineAnalyse::GetInstance();
    analyse.setLuaFilePath(m_filepath);
    // Resets the error code, so it must precede the empty-path check, or it would wipe the code 1
    // reported there.
    analyse.startPrepareForUserScript();
    if (m_filepath.isEmpty()) {
        analyse.errorOccured(1, QString());
        return;
    }

    std::lock_guard lock(lua::Bridge::globalLock());
    LuaWaxSharedEnv &env = LuaWaxSharedEnv::sharedWaxEnv();
    const QString folder = engineFolderOf(m_filepath);
    if (env.isWaxStarted()) {
        {
            lua::StackGuard guard;
            const QString path = engineGetPackagePath(guard.state());
            // The new folder goes last, so a module name found in an earlier folder wins.
            engineSetPackagePath(guard.state(), QStringLiteral("%1;%2/?.lua").arg(path, folder));
        }
        lua::Bridge::runFile(m_filepath); // a failing file is dropped; the state stays usable
        return;
    }

    // Set after the caller's context, so on a first start this replaces a "dir" passed in; later
    // runs leave "dir" alone.
    LuaRuntimeContext::GetInstance().setValue(folder, QStringLiteral("dir"));
    const QString searchPath = QStringLiteral("%1/?.lua;%1/?/init.lua;%1/?.luac;").arg(folder);
    qputenv("LUA_PATH", searchPath.toUtf8());
    env.setIsWaxStarted(true);
    {
        // A state made before this start read an older LUA_PATH.
        lua::StackGuard guard;
        engineSetPackagePath(guard.state(), searchPath);
    }
    // A path without ".lua" (the script facade's data file) only starts the
    // bridge: asking it to require a module that cannot exist would log an
    // error at every launch for a start that went as meant.
    const QString initScript = m_filepath.endsWith(QLatin1String(".lua")) ? QFileInfo(m_filepath).fileName() : QString();
    lua::Bridge::start(initScript, openers());
}

void LuaWaxEngine::runWithContext(const QVariantMap &context)
{
    for (auto it = context.begin(); it != context.end(); ++it)
        LuaRuntimeContext::GetInstance().setValue(it.value(), it.key());
    run();
}

void LuaWaxEngine::runFileWithContext(const QString &path, const QVariantMap &context)
{
    // Only a null path is ignored: an empty, non-null one replaces the current path and makes
    // run() report error 1.
    if (!path.isNull() && path != m_filepath)
        m_filepath = path;
    runWithContext(context);
}

void LuaWaxEngine::runInView(QObject *view)
{
    LuaRuntimeContext::GetInstance().setValue(QVariant::fromValue(view), QStringLiteral("view"));
    run();
}

// Empties the context shared by all engines; the bridge keeps running.
void LuaWaxEngine::destroy() { LuaRuntimeContext::GetInstance().clean(); }

void LuaWaxEngine::destroyAfterMoment()
{
    // Captures nothing of the engine, so the engine may be gone by then.
    fnd::Dispatch::main([] { LuaRuntimeContext::GetInstance().clean(); });
}

void LuaWaxEngine::cleanMemory() { LuaGCEngine::GetInstance().cleanMemory(); }
