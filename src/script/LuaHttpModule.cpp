#include "script/LuaEngineModules.h"

#include "script/LuaHttpConnection.h"
#include "script/luaMain.h"

#include "lua/Bridge.h"
#include "lua/Convert.h"

#include "net/NetError.h"

#include <QEventLoop>
#include <QTimer>

#include <lua.hpp>

#include <new>
#include <optional>

// native.http.request(options): the HTTP module for scripts. A request with
// `callback` answers with the connection object at once and calls back from
// the calling thread's loop; one without waits, spinning that loop, and
// answers with the body, the headers' JSON text and the error.
namespace {

const char kHttpConnectionMeta[] = "LuaHttpConnection";
const char *const kHttpCallbacks[] = {"authCallback", "progressCallback", "redirectCallback", "callback"};
const QString kHttpNoIdentity = QStringLiteral("noIndentify");
constexpr double kHttpDefaultTimeout = 30;
constexpr int kHttpWaitStepMs = 100;

using HttpShare = std::shared_ptr<LuaHttpConnection>;

HttpShare *httpHandleAt(lua_State *state, int index)
{
    return static_cast<HttpShare *>(luaL_checkudata(state, index, kHttpConnectionMeta));
}

int httpGc(lua_State *state)
{
    httpHandleAt(state, 1)->~HttpShare();
    return 0;
}

int httpCancel(lua_State *state)
{
    if (const HttpShare &connection = *httpHandleAt(state, 1))
        connection->cancel();
    return 0;
}

int httpIsFinished(lua_State *state)
{
    lua_pushboolean(state, (*httpHandleAt(state, 1))->isFinished());
    return 1;
}

// Fields: the script's own (the callbacks) from the object's table, then
// identify, format and url; methods cancel and isFinished.
int httpIndex(lua_State *state)
{
    const HttpShare &connection = *httpHandleAt(state, 1);
    lua_getfenv(state, 1);
    lua_pushvalue(state, 2);
    lua_rawget(state, -2);
    if (!lua_isnil(state, -1))
        return 1;
    lua_pop(state, 2);
    const char *key = lua_tostring(state, 2);
    const QByteArray name = key ? key : "";
    if (name == "cancel")
        lua_pushcfunction(state, &httpCancel);
    else if (name == "isFinished")
        lua_pushcfunction(state, &httpIsFinished);
    else if (name == "identify")
        lua::pushString(state, connection->identify());
    else if (name == "format")
        lua_pushinteger(state, connection->format());
    else if (name == "url")
        lua::pushString(state, connection->request().url().toString());
    else
        lua_pushnil(state);
    return 1;
}

int httpNewIndex(lua_State *state)
{
    httpHandleAt(state, 1);
    lua_getfenv(state, 1);
    lua_pushvalue(state, 2);
    lua_pushvalue(state, 3);
    lua_rawset(state, -3);
    return 0;
}

void httpPushObject(lua_State *state, const HttpShare &connection)
{
    new (lua_newuserdata(state, sizeof(HttpShare))) HttpShare(connection);
    if (luaL_newmetatable(state, kHttpConnectionMeta)) {
        const luaL_Reg methods[] = {{"__gc", &httpGc}, {"__index", &httpIndex}, {"__newindex", &httpNewIndex}, {nullptr, nullptr}};
        luaL_register(state, nullptr, methods);
    }
    lua_setmetatable(state, -2);
    lua_newtable(state);
    lua_setfenv(state, -2);
}

// The option's value pushed (raw: a metamethod could raise past C++ frames).
int httpOption(lua_State *state, const char *key)
{
    lua_pushstring(state, key);
    lua_rawget(state, 1);
    return lua_type(state, -1);
}

QString httpTextOption(lua_State *state, const char *key, const QString &fallback)
{
    const QString text = httpOption(state, key) == LUA_TSTRING ? lua::toText(state, -1) : fallback;
    lua_pop(state, 1);
    return text;
}

double httpNumberOption(lua_State *state, const char *key, double fallback)
{
    const double number = httpOption(state, key) == LUA_TNUMBER ? lua_tonumber(state, -1) : fallback;
    lua_pop(state, 1);
    return number;
}

// Builds the request from the options; a null request and the failure's
// text for a bad address or format.
std::optional<net::URLRequest> httpBuildRequest(lua_State *state, int *format, QString *failure)
{
    lua_rawgeti(state, 1, 1);
    if (lua_type(state, -1) != LUA_TSTRING) {
        lua_pop(state, 1);
        *failure = QStringLiteral("http.request: element 1 of the options must be the address text");
        return std::nullopt;
    }
    QString address = lua::toText(state, -1);
    lua_pop(state, 1);
    // Case-sensitive on purpose: scripts were written against this rule.
    if (!address.startsWith(QLatin1String("http://")) && !address.startsWith(QLatin1String("https://")))
        address.prepend(QLatin1String("http://"));
    const QUrl url(address);
    if (!url.isValid()) {
        *failure = QStringLiteral("http.request: no URL could be made from the address %1").arg(address);
        return std::nullopt;
    }
    const QString formatName = httpTextOption(state, "format", QString()).toLower();
    if (formatName.isNull())
        *format = LuaHttpConnection::FormatUnknown;
    else if (formatName == QLatin1String("text"))
        *format = LuaHttpConnection::FormatText;
    else if (formatName == QLatin1String("binary"))
        *format = LuaHttpConnection::FormatBinary;
    else if (formatName == QLatin1String("json"))
        *format = LuaHttpConnection::FormatJson;
    else {
        *failure = QStringLiteral("http.request: unknown format %1").arg(httpTextOption(state, "format", QString()));
        return std::nullopt;
    }

    net::URLRequest request(url, httpTextOption(state, "method", QStringLiteral("GET")).toUtf8());
    if (httpOption(state, "headers") == LUA_TTABLE) {
        const QVariantMap headers = lua::toVariant(state, -1).toMap();
        for (auto it = headers.begin(); it != headers.end(); ++it)
            request.setHeader(it.key().toUtf8(), it.value().toString().toUtf8());
    }
    lua_pop(state, 1);
    request.setBody(httpTextOption(state, "body", QString()).toUtf8());
    request.setTimeoutInterval(0); // the connection's own timer counts the whole request
    return request;
}

// Spins this thread's loop until the connection ends or is cancelled.
void httpWait(const LuaHttpConnection &connection)
{
    QEventLoop loop;
    QTimer step;
    step.start(kHttpWaitStepMs); // wakes the loop to look again after a cancel from elsewhere
    while (!connection.isFinished())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
}

// -1 and the failure's text when the options are refused.
int httpRequestBody(lua_State *state, QString *failure)
{
    if (lua_type(state, 1) != LUA_TTABLE) {
        *failure = QStringLiteral("http.request: the options must be a table");
        return -1;
    }
    int format = LuaHttpConnection::FormatUnknown;
    std::optional<net::URLRequest> request = httpBuildRequest(state, &format, failure);
    if (!request)
        return -1;
    const double timeout = httpNumberOption(state, "timeout", kHttpDefaultTimeout);
    const int cache = int(httpNumberOption(state, "cache", 0));
    const QString identity = httpTextOption(state, "indentity", kHttpNoIdentity);

    std::lock_guard lock(lua::Bridge::globalLock());
    const HttpShare connection = LuaHttpConnection::create(std::move(*request), timeout, state);
    connection->setCachePolicy(cache);
    connection->setIdentify(identity);
    luaMain::addRequest(connection);
    connection->setFormat(format);

    httpPushObject(state, connection);
    bool asynchronous = false;
    for (const char *name : kHttpCallbacks) {
        if (httpOption(state, name) == LUA_TFUNCTION) {
            lua_setfield(state, -2, name);
            asynchronous = asynchronous || qstrcmp(name, "callback") == 0;
        } else {
            lua_pop(state, 1);
        }
    }
    // In the registry, which every coroutine of the state shares: the
    // callbacks are found from the main state later.
    lua_pushvalue(state, -1);
    connection->setScriptObject(luaL_ref(state, LUA_REGISTRYINDEX));
    connection->start();
    if (asynchronous)
        return 1;

    lua_pop(state, 1);
    httpWait(*connection);
    if (connection->isCanceled() && !connection->hasHandedOver()) {
        lua_pushnil(state);
        lua::pushString(state, QStringLiteral("{\n    \"status_code\": 0\n}\n"));
        const fnd::Error error = net::makeError(net::ErrorCancelled, QStringLiteral("cancelled"));
        lua::pushVariant(state, QVariantMap{{QStringLiteral("domain"), error.domain()},
                                            {QStringLiteral("code"), error.code()},
                                            {QStringLiteral("localizedDescription"), error.localizedDescription()}});
        return 3;
    }
    connection->pushResult(state);
    return 3;
}

int httpRequest(lua_State *state)
{
    int results = -1;
    {
        QString failure;
        results = httpRequestBody(state, &failure);
        if (results < 0)
            lua::pushString(state, failure);
    }
    if (results < 0)
        return lua_error(state);
    return results;
}

} // namespace

int LuaEngineModules::openHttp(lua_State *state)
{
    lua::StackGuard guard;
    lua_getglobal(state, "native");
    lua_newtable(state);
    lua_pushcfunction(state, &httpRequest);
    lua_setfield(state, -2, "request");
    lua_setfield(state, -2, "http");
    return 0;
}
