#pragma once

#include "script/LuaScriptConnection.h"
#include "script/LuaUpdateData.h"
#include "script/luaCbkModel.h"

#include "network/KXObjectClass.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <memory>

class LuaWaxEngine;
struct lua_State;
struct _xmlNode;

// The one way native code uses scripts. Created on first use, which starts
// the bridge with the Lua folder (Documents/lua) as the module folder. Calls a
// global script function with text parameters and hands its answer, once and
// on the main queue, to the caller as a record of the caller's class, as the
// raw text without a class, or as the error answer {"code": "800"}.
//
// Scripts answer either by returning JSON text or later by calling the global
// `lhc(resultJson, handleText)`. The video-parser script's update record
// (VideoLuaUpdateData, a record of the video library above this one) is kept
// as its archived dictionary and made by its registered class name.
class luaMain {
public:
    using Callback = luaCbkModel::Callback;

    static luaMain &shareInstance();
    // Drops the facade (stopping the bridge) so the next use makes a new one.
    static void resetSharedInstanceForTests();
    ~luaMain();

    // Runs a plain script file; nothing for an empty path or a missing file.
    void loadLuaWithPath(const QString &path);
    // The same, or an encrypted script (Base64 of AES-256-CBC with PKCS#7 under
    // the ScriptCipherKey / ScriptCipherIV settings): one that does not decode,
    // decrypt or read as UTF-8 is skipped and logged.
    void loadLuaWithPathUseEncrypt(const QString &path, bool useEncrypt);
    // Runs the game-data script: the Lua folder's verified copy, else the bundle's.
    void loadLuaForGameData();

    // Returns the handle at once; may be called on any thread.
    qint64 callFunction(const QString &name, const QStringList &params, Callback callBack,
                        const KXObjectClass &modelClass = {});

    lua_State *curState() const;
    const std::shared_ptr<LuaUpdateData> &updateData() const { return m_updateData; }
    void setUpdateData(std::shared_ptr<LuaUpdateData> data); // archives it
    void saveLuaUpdateData();
    // A record of the class registered as "VideoLuaUpdateData", or null while
    // no such class is linked.
    std::shared_ptr<KBaseContent> videoLuaUpdateData() const;
    QVariantMap videoLuaUpdateDictionary() const { return m_videoLuaUpdateData; }
    void setVideoLuaUpdateData(const std::shared_ptr<KBaseContent> &data); // archives it
    void saveVideoLuaUpdateData();
    const QVariantMap &errDict() const { return m_errDict; }
    LuaWaxEngine &luaWaxEngine() { return *m_luaWaxEngine; }

    // Handle texts of the calls still waiting for their answer.
    QStringList pendingCalls() const;

    // ---- for scripts too (also reachable as luaMain.<name> in Lua) ----
    static QString xpathWithJsonStr(const QString &templateJson, const QString &html);
    // The walk writes its result into `out`: a list for a template with
    // "xpath", else an object; false when that is empty.
    class XPathJsonWriter;
    static bool xpathWithJsonDict(const QVariantMap &templateDict, _xmlNode *node, XPathJsonWriter &out);
    static void xpathPaserArr(const QList<_xmlNode *> &nodes, XPathJsonWriter &out, const QString &key);
    static void cancelAll();
    static void cancelRequest(const QStringList &identities);
    static void cleanMemory();

    // The script HTTP connections by identity (filled by the HTTP module for scripts).
    static void addRequest(const std::shared_ptr<LuaScriptConnection> &connection);
    static void removeRequest(const std::shared_ptr<LuaScriptConnection> &connection);
    static QMap<QString, QList<std::shared_ptr<LuaScriptConnection>>> requestDic();

    // The Lua folder's file names.
    static inline const QString UpdateDataFile = QStringLiteral("LUA_UPDATE_DATA");
    static inline const QString VideoUpdateDataFile = QStringLiteral("VIDEO_LUA_UPDATE_DATA");
    static inline const QString ResourceFolder = QStringLiteral("LuaResource");
    static inline const QString GameDataScript = QStringLiteral("gameData.lua");

private:
    luaMain();
    // Removes the call from the pending table and delivers the answer; nothing
    // when it is no longer pending (each call is answered once).
    void deliver(const QString &handleText, const KXResponse &answer);
    void deliverErrorToAll();
    KXResponse answerFor(const KXObjectClass &modelClass, const QString &text) const;
    static int lhc(lua_State *state);

    std::shared_ptr<LuaUpdateData> m_updateData;
    QVariantMap m_videoLuaUpdateData;
    QMap<QString, std::shared_ptr<luaCbkModel>> m_callBackDic; // under the bridge's global lock
    QVariantMap m_errDict;
    std::unique_ptr<LuaWaxEngine> m_luaWaxEngine;
};
