/*
 * Connects native callers with Lua scripts: prepares the Lua folder, starts the bridge, runs
 * script files and calls global script functions. callFunction files a pending call under a
 * numeric handle and answers it from the script's return value, or later through lhc, which brings
 * back the same handle. Both ways end in deliver, which takes the call out of the table, so a
 * second answer finds nothing. The bridge's global lock guards the pending calls and the script
 * connections; it must be re-entrant, because a script may call lhc while callFunction still holds
 * it.
 */
#include "script/luaMain.h"

#include "script/LuaGCEngine.h"
#include "script/LuaWaxEngine.h"
#include "script/LuaWaxSharedEnv.h"

#include "core/KXAppEngine.h"
#include "core/KXCommons.h"

#include "lua/Bridge.h"
#include "lua/Convert.h"
#include "lua/NativeFunctions.h"

#include "foundation/Bundle.h"
#include "foundation/Crypto.h"
#include "foundation/KeyedArchive.h"
#include "foundation/Log.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringDecoder>

#include <lua.hpp>

#include <atomic>
#include <mutex>

namespace {

const QString kLuaMainVersionKey = QStringLiteral("本地lua版本");
const QString kLuaMainVideoVersionKey = QStringLiteral("本地VideoLua版本");
const QString kLuaMainVideoRecordClass = QStringLiteral("VideoLuaUpdateData");
const QString kLuaMainCipherKey = QStringLiteral("ScriptCipherKey");
const QString kLuaMainCipherIV = QStringLiteral("ScriptCipherIV");
constexpr int kLuaMainStackRoom = 100;

// Held while the constructor runs and not re-entrant, so code reached from the constructor must
// not call shareInstance().
std::mutex g_luaMainCreation;
// Stays null until the constructor has finished; lhc checks for that instead of creating the
// facade.
std::unique_ptr<luaMain> g_luaMain;
// The first call gets 0, the next 1; the decimal text of the number is the key in the pending
// table.
std::atomic<qint64> g_luaMainNextHandle{0};
std::atomic<int> g_luaMainLhcCalls{0};

// Under the bridge's global lock.
QMap<QString, QList<std::shared_ptr<LuaScriptConnection>>> g_luaMainRequests;

QString luaMainFolderFile(const QString &name) { return QDir(KXCommons::getLibraryLuaPath()).filePath(name); }

// Keeps relative paths: with `from` = /a, the file /a/x/y.lua goes to x/y.lua below `to`. Stops at
// the first failure and leaves what was already copied. QFile::copy does not overwrite, so a file
// already at the target counts as a failure.
bool luaMainCopyFolder(const QString &from, const QString &to, QString *failure)
{
    if (!QDir().mkpath(to)) {
        *failure = QStringLiteral("cannot make %1").arg(to);
        return false;
    }
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    const QDir source(from);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = QDir(to).filePath(source.relativeFilePath(path));
        if (it.fileInfo().isDir()) {
            if (!QDir().mkpath(target)) {
                *failure = QStringLiteral("cannot make %1").arg(target);
                return false;
            }
        } else if (!QFile::copy(path, target)) {
            *failure = QStringLiteral("cannot copy %1 to %2").arg(path, target);
            return false;
        }
    }
    return true;
}

QVariantMap luaMainRecordArchive(const KBaseContent &record)
{
    QVariantMap archive = record.jsonDictionary();
    archive.remove(QStringLiteral("extrInfo"));
    return archive;
}

// A failed write is logged and not reported to the caller, which keeps its data in memory.
void luaMainArchive(const QString &file, const QVariantMap &archive)
{
    fnd::Error error;
    if (!fnd::KeyedArchive::writeFile(luaMainFolderFile(file), archive, &error))
        fnd::log::error(QStringLiteral("luaMain: cannot archive %1: %2").arg(file, error.localizedDescription()));
}

// value(0) of an argument list that is too short gives an invalid QVariant, so a missing text
// becomes an empty string and a missing identity list cancels nothing.
void luaMainRegisterForScripts()
{
    using lua::NativeFunctions;
    NativeFunctions::registerFunction(QStringLiteral("luaMain"), QStringLiteral("xpathWithJsonStr"),
                                      [](const QVariantList &a) -> QVariantList {
                                          return {luaMain::xpathWithJsonStr(a.value(0).toString(), a.value(1).toString())};
                                      });
    NativeFunctions::registerFunction(QStringLiteral("luaMain"), QStringLiteral("cancelAll"),
                                      [](const QVariantList &) -> QVariantList {
                                          luaMain::cancelAll();
                                          return {};
                                      });
    NativeFunctions::registerFunction(QStringLiteral("luaMain"), QStringLiteral("cancelRequest"),
                                      [](const QVariantList &a) -> QVariantList {
                                          QStringList identities;
                                          for (const QVariant &v : a.value(0).toList())
                                              identities << v.toString();
                                          luaMain::cancelRequest(identities);
                                          return {};
                                      });
    NativeFunctions::registerFunction(QStringLiteral("luaMain"), QStringLiteral("cleanMemory"),
                                      [](const QVariantList &) -> QVariantList {
                                          luaMain::cleanMemory();
                                          return {};
                                      });
}

} // namespace

luaMain &luaMain::shareInstance()
{
    std::lock_guard lock(g_luaMainCreation);
    if (!g_luaMain)
        g_luaMain.reset(new luaMain());
    return *g_luaMain;
}

void luaMain::resetSharedInstanceForTests()
{
    std::lock_guard lock(g_luaMainCreation);
    g_luaMain.reset();
    LuaWaxSharedEnv::sharedWaxEnv().stopWax();
    g_luaMainNextHandle = 0;
    // Taken after the creation mutex; a path that takes the two in the opposite order could
    // deadlock with this one.
    std::lock_guard bridgeLock(lua::Bridge::globalLock());
    g_luaMainRequests.clear();
}

// Defined here because the header merely forward-declares LuaWaxEngine, and unique_ptr needs the
// complete type to delete it.
luaMain::~luaMain() = default;

luaMain::luaMain()
{
    const QString resourceCopy = luaMainFolderFile(ResourceFolder);
    if (!QFileInfo::exists(resourceCopy)) {
        QString failure;
        const QString bundled = fnd::Bundle::resource(ResourceFolder);
        if (!QFileInfo(bundled).isDir())
            fnd::log::error(QStringLiteral("luaMain: the bundle has no %1").arg(ResourceFolder));
        else if (!luaMainCopyFolder(bundled, resourceCopy, &failure))
            fnd::log::error(QStringLiteral("luaMain: copying %1 failed: %2").arg(ResourceFolder, failure));
    }

    // An archive that gives no record is replaced by a fresh one, so m_updateData is non-null from
    // here on; setUpdateData keeps it that way.
    m_updateData = LuaUpdateData::createWithArchive(luaMainFolderFile(UpdateDataFile));
    if (!m_updateData)
        m_updateData = LuaUpdateData::create();
    if (KXCommons::judgeNil(m_updateData->version))
        setUpdateData(m_updateData); // takes the version below and archives
    const std::optional<QVariant> video = fnd::KeyedArchive::readFile(luaMainFolderFile(VideoUpdateDataFile));
    m_videoLuaUpdateData = video ? video->toMap() : QVariantMap();
    if (KXCommons::judgeNil(m_videoLuaUpdateData.value(QStringLiteral("ver")))) {
        m_videoLuaUpdateData.insert(QStringLiteral("ver"), KXAppEngine::stringForSystemKey(kLuaMainVideoVersionKey));
        saveVideoLuaUpdateData();
    }

    m_errDict = {{QStringLiteral("code"), QStringLiteral("800")}};
    luaMainRegisterForScripts();

    m_luaWaxEngine = std::make_unique<LuaWaxEngine>(luaMainFolderFile(UpdateDataFile));
    LuaWaxSharedEnv::sharedWaxEnv().stopWax();
    // No ".lua" ending: this only starts the bridge with the Lua folder as module folder.
    m_luaWaxEngine->runWithContext({});
}

lua_State *luaMain::curState() const { return lua::Bridge::currentState(); }

// Null stands for a fresh record. A version already set is kept; a nil one takes the setting's
// value before the record is archived.
void luaMain::setUpdateData(std::shared_ptr<LuaUpdateData> data)
{
    m_updateData = data ? std::move(data) : LuaUpdateData::create();
    if (KXCommons::judgeNil(m_updateData->version))
        m_updateData->version = KXAppEngine::stringForSystemKey(kLuaMainVersionKey);
    saveLuaUpdateData();
}

void luaMain::saveLuaUpdateData() { luaMainArchive(UpdateDataFile, m_updateData->archiveDictionary()); }

std::shared_ptr<KBaseContent> luaMain::videoLuaUpdateData() const
{
    return KBaseContent::createWithClassName(kLuaMainVideoRecordClass, m_videoLuaUpdateData);
}

// Null clears the dictionary and archives it empty; the next facade to be constructed then fills
// in "ver" from the setting.
void luaMain::setVideoLuaUpdateData(const std::shared_ptr<KBaseContent> &data)
{
    m_videoLuaUpdateData = data ? luaMainRecordArchive(*data) : QVariantMap();
    saveVideoLuaUpdateData();
}

void luaMain::saveVideoLuaUpdateData() { luaMainArchive(VideoUpdateDataFile, m_videoLuaUpdateData); }

// ---- script files -------------------------------------------------------------------

void luaMain::loadLuaWithPath(const QString &path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    m_luaWaxEngine->runFileWithContext(path, {});
}

// A failed step returns, so an encrypted script reaches the bridge after the whole chain has
// succeeded. A plain script is run by the engine as a file; a decrypted one is not written to disk
// here but handed to the bridge as a chunk.
void luaMain::loadLuaWithPathUseEncrypt(const QString &path, bool useEncrypt)
{
    if (!useEncrypt) {
        loadLuaWithPath(path);
        return;
    }
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fnd::log::error(QStringLiteral("luaMain: cannot read the script %1").arg(path));
        return;
    }
    const QByteArray text = file.readAll();
    fnd::log::debug(QStringLiteral("luastr = %1").arg(QString::fromUtf8(text)));

    // The settings hold hex text, two digits a byte: 64 digits give the 32-byte key of AES-256,
    // and 32 digits give the 16 bytes of a vector, one AES block.
    const std::optional<QByteArray> key = fnd::crypto::fromHex(KXAppEngine::stringForSystemKey(kLuaMainCipherKey));
    const std::optional<QByteArray> iv = fnd::crypto::fromHex(KXAppEngine::stringForSystemKey(kLuaMainCipherIV));
    if (!key || key->size() != 32 || !iv || iv->size() != 16) {
        fnd::log::error(QStringLiteral("luaMain: skipped %1: the script key or vector setting is not 64 and 32 hex digits").arg(path));
        return;
    }
    const std::optional<QByteArray> encrypted = fnd::crypto::base64Decode(text.trimmed());
    if (!encrypted) {
        fnd::log::error(QStringLiteral("luaMain: skipped %1: not Base64").arg(path));
        return;
    }
    fnd::Error error;
    const std::optional<QByteArray> plain =
        fnd::crypto::decrypt(fnd::crypto::Cipher::Aes256, fnd::crypto::Mode::Cbc, *key, *encrypted, *iv, &error);
    if (!plain) {
        fnd::log::error(QStringLiteral("luaMain: skipped %1: it does not decrypt with the script key (%2)")
                            .arg(path, error.localizedDescription()));
        return;
    }
    // Stateless: a script cut inside its last character is refused, not run without it.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder works while the QString is being made from its result, so hasError() has a
    // meaning only after this line.
    const QString script = utf8(*plain);
    if (utf8.hasError()) {
        fnd::log::error(QStringLiteral("luaMain: skipped %1: the decrypted script is not UTF-8").arg(path));
        return;
    }
    // A load or run error is dropped (and logged by the bridge).
    lua::Bridge::runChunk(script.toUtf8(), QFileInfo(path).fileName());
}

// A negative version setting, such as -1, keeps the game-data script from running. Text that is no
// number gives 0 with toInt() and does not stop it.
void luaMain::loadLuaForGameData()
{
    if (KXAppEngine::stringForSystemKey(kLuaMainVersionKey).toInt() < 0)
        return;
    // The bundle's script is the default. The local copy replaces it when a local Lua is reported,
    // the update record has a time, and the file opens, is not empty and matches the recorded MD5;
    // failing one of these leaves the path unchanged.
    QString path = fnd::Bundle::resource(GameDataScript);
    if (KXCommons::hasLocalLua() && !m_updateData->updateTime.isEmpty()) {
        QFile local(luaMainFolderFile(GameDataScript));
        if (local.open(QIODevice::ReadOnly)) {
            const QString text = QString::fromUtf8(local.readAll());
            if (!text.isEmpty() && fnd::crypto::md5Hex(text) == m_updateData->md5)
                path = local.fileName();
        }
    }
    loadLuaWithPath(path);
}

// ---- script calls -------------------------------------------------------------------

KXResponse luaMain::answerFor(const KXObjectClass &modelClass, const QString &text) const
{
    if (modelClass.isNull())
        return KXResponse(QVariant(text));
    // Straight from the JSON value into the fields, as replies are read; a
    // text that is no JSON gives a record with no field set.
    QJsonParseError error;
    // The brackets let a bare value parse as well as an object: 5 becomes [5], one element. The
    // size check then turns away an empty text, which gives [], and 1,2, which gives two elements.
    const QJsonDocument document = QJsonDocument::fromJson("[" + text.toUtf8() + "]", &error);
    const bool one = error.error == QJsonParseError::NoError && document.isArray() && document.array().size() == 1;
    return KXResponse(modelClass.createWithJSON(one ? document.array().at(0) : QJsonValue(QJsonValue::Undefined)));
}

void luaMain::deliver(const QString &handleText, const KXResponse &answer)
{
    // take() finds and removes the call in one step under the lock, so two threads cannot both
    // answer it. The callback comes after this block's hold has ended; when a script calls lhc
    // inside callFunction, though, that call's own hold still lasts.
    std::shared_ptr<luaCbkModel> call;
    {
        std::lock_guard lock(lua::Bridge::globalLock());
        call = m_callBackDic.take(handleText);
    }
    if (call)
        call->doCallBack(answer);
}

void luaMain::deliverErrorToAll()
{
    QMap<QString, std::shared_ptr<luaCbkModel>> pending;
    {
        std::lock_guard lock(lua::Bridge::globalLock());
        // Swapped out whole, so a call made by one of the callbacks goes into the new table and is
        // not answered with this error.
        pending.swap(m_callBackDic);
    }
    for (const std::shared_ptr<luaCbkModel> &call : pending)
        call->doCallBack(KXResponse(QVariant(m_errDict)));
}

QStringList luaMain::pendingCalls() const
{
    std::lock_guard lock(lua::Bridge::globalLock());
    return m_callBackDic.keys();
}

// The lock is held from taking the handle until the script has returned, so calls from other
// threads wait. Missing stack room and a failing script both lead to the error answer, not to a
// special return value.
qint64 luaMain::callFunction(const QString &name, const QStringList &params, Callback callBack,
                             const KXObjectClass &modelClass)
{
    std::unique_lock lock(lua::Bridge::globalLock());
    const qint64 handle = g_luaMainNextHandle++;
    const QString handleText = QString::number(handle);
    auto call = std::make_shared<luaCbkModel>();
    call->modelClass = modelClass;
    call->cbkFn = std::move(callBack);
    call->handl = handle;
    call->requestInfo = params;
    // Stored before the script runs, because the script may call lhc with this handle before it
    // returns.
    m_callBackDic.insert(handleText, call);

    lua_State *state = lua::Bridge::currentState();
    // The height to go back to after the script has run, so that a result or an error value does
    // not stay on the stack.
    const int top = lua_gettop(state);
    if (!lua_checkstack(state, kLuaMainStackRoom)) {
        lock.unlock();
        deliver(handleText, KXResponse(QVariant(m_errDict)));
        return handle;
    }
    // Set again at each call, so lhc is there even if the state was restarted or a script assigned
    // the name to something else.
    lua_register(state, "lhc", &luaMain::lhc);
    const QByteArray function = name.toUtf8();
    // An unknown name pushes nil; calling nil fails in protectedCall and leads to the error
    // answer.
    lua_getglobal(state, function.constData());
    for (const QString &param : params)
        lua::pushString(state, param);
    // The handle text goes last: with two parameters the script function gets three arguments,
    // hence size() + 1 below.
    lua::pushString(state, handleText);
    if (!lua::Bridge::protectedCall(state, int(params.size()) + 1, 1, QStringLiteral("calling %1").arg(name))) {
        lua_settop(state, top);
        lock.unlock();
        deliver(handleText, KXResponse(QVariant(m_errDict)));
        return handle;
    }
    const QString text = lua::toText(state, -1);
    lua_settop(state, top);
    lock.unlock();

    // Null or nil text leaves the call in the table. If the script called lhc with this handle and
    // also returned text, lhc has already taken the call and the returned text is dropped.
    if (!text.isNull() && !KXCommons::judgeNil(text)) {
        if (fnd::log::isEnabled(fnd::log::Level::Debug)) { // answers run to kilobytes
            fnd::log::debug(QStringLiteral("returnStr = %1").arg(text));
            fnd::log::debug(QStringLiteral("--modelClass %1").arg(modelClass.name()));
        }
        deliver(handleText, answerFor(modelClass, text));
    }
    // Without text the script answers later through lhc.
    return handle;
}

// Lua passes the result at index 1 and the handle text at index 2; returning 0 means no return
// values. Lua takes a plain function without an object, so the facade comes from g_luaMain.
int luaMain::lhc(lua_State *state)
{
    fnd::log::debug(QStringLiteral("========================================%1").arg(g_luaMainLhcCalls++));
    luaMain *facade = g_luaMain.get();
    if (!facade)
        return 0;
    const QString result = lua::toText(state, 1);
    const QString handleText = lua::toText(state, 2);
    // Without both texts the answer cannot be matched to its call, so the pending calls are all
    // answered with the error.
    if (result.isNull() || handleText.isNull()) {
        facade->deliverErrorToAll();
        return 0;
    }
    std::shared_ptr<luaCbkModel> call;
    {
        std::lock_guard lock(lua::Bridge::globalLock());
        // value() leaves the call in the table, since deliver has to take it. If another thread
        // answers in between, deliver finds nothing.
        call = facade->m_callBackDic.value(handleText);
    }
    if (call && call->cbkFn) {
        fnd::log::debug(QStringLiteral("--modelClass %1").arg(call->modelClass.name()));
        fnd::log::debug(QStringLiteral("--funid %1").arg(handleText));
        facade->deliver(handleText, facade->answerFor(call->modelClass, result));
    } else {
        // A call without a callback is dropped unanswered; for an unknown handle remove() does
        // nothing.
        std::lock_guard lock(lua::Bridge::globalLock());
        facade->m_callBackDic.remove(handleText);
    }
    return 0;
}

// ---- script connections -------------------------------------------------------------

void luaMain::addRequest(const std::shared_ptr<LuaScriptConnection> &connection)
{
    if (!connection)
        return;
    std::lock_guard lock(lua::Bridge::globalLock());
    // The table shares ownership, so a connection stays alive at least until it is removed or
    // cancelled. Connections with the same identity collect in one list.
    g_luaMainRequests[connection->identify()].append(connection);
}

void luaMain::removeRequest(const std::shared_ptr<LuaScriptConnection> &connection)
{
    if (!connection)
        return;
    std::lock_guard lock(lua::Bridge::globalLock());
    // find() is used because operator[] would add an entry for an unknown identity. Removing the
    // last connection leaves its key with an empty list.
    auto it = g_luaMainRequests.find(connection->identify());
    if (it != g_luaMainRequests.end())
        it->removeAll(connection);
}

// Gives a copy of the map made under the lock, so the caller can walk it without holding the lock;
// the connections themselves are shared.
QMap<QString, QList<std::shared_ptr<LuaScriptConnection>>> luaMain::requestDic()
{
    std::lock_guard lock(lua::Bridge::globalLock());
    return g_luaMainRequests;
}

void luaMain::cancelAll()
{
    std::lock_guard lock(lua::Bridge::globalLock());
    // The table is emptied before the first cancel(), so a removeRequest that results from
    // cancelling finds no entry and cannot alter the list being walked.
    const auto requests = std::exchange(g_luaMainRequests, {});
    for (const auto &connections : requests)
        for (const auto &connection : connections)
            connection->cancel();
}

void luaMain::cancelRequest(const QStringList &identities)
{
    std::lock_guard lock(lua::Bridge::globalLock());
    // The keys are copied first because take() below changes the map. Identities without an entry
    // are passed over.
    const QStringList keys = g_luaMainRequests.keys();
    for (const QString &key : keys) {
        if (!identities.contains(key))
            continue;
        const QList<std::shared_ptr<LuaScriptConnection>> connections = g_luaMainRequests.take(key);
        for (const auto &connection : connections)
            connection->cancel();
    }
}

void luaMain::cleanMemory() { LuaWaxEngine::cleanMemory(); }
