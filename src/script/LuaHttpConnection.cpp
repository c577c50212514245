/*
 * Carries one HTTP request for a script: transfer events arrive through the delegate, the body
 * gathers in m_data, and the outcome goes to the script's callback once, through handOver.
 * Callbacks are looked up in the environment table of the script-side object, held by a registry
 * reference that is valid only for the Lua state generation in which the connection was made. Lua
 * is entered under the bridge's global lock, which must be recursive because releaseScriptObject
 * takes it again inside handOver. Cancelling silences later callbacks and moves the clean-up to
 * the object's own thread.
 */
#include "script/LuaHttpConnection.h"

#include "script/LuaHttpChallenge.h"
#include "script/luaMain.h"

#include "lua/Bridge.h"
#include "lua/Convert.h"
#include "lua/NativeObject.h"

#include "net/NetError.h"

#include "foundation/Log.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <QThread>

#include <lua.hpp>

namespace {

// Content types by prefix; anything else is read as text.
struct LuaHttpTypeGuess {
    const char *prefix;
    int format;
};
// Searched from the top, and the first matching prefix decides.
const LuaHttpTypeGuess kLuaHttpGuesses[] = {
    {"application/xml", LuaHttpConnection::FormatText},    {"text/xml", LuaHttpConnection::FormatText},
    {"application/json", LuaHttpConnection::FormatJson},   {"text/json", LuaHttpConnection::FormatJson},
    {"application/javascript", LuaHttpConnection::FormatJson}, {"text/javascript", LuaHttpConnection::FormatJson},
    {"image/", LuaHttpConnection::FormatBinary},           {"audio/", LuaHttpConnection::FormatBinary},
    {"application/octet-stream", LuaHttpConnection::FormatBinary},
};

// UTF-8 when the bytes are UTF-8, else ISO Latin-1 (which reads any bytes).
QString luaHttpDecode(const QByteArray &bytes)
{
    // Stateless: a body cut inside a sequence is an error, not a tail kept back.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

QVariantMap luaHttpErrorObject(const fnd::Error &error)
{
    return {{QStringLiteral("domain"), error.domain()},
            {QStringLiteral("code"), error.code()},
            {QStringLiteral("localizedDescription"), error.localizedDescription()}};
}

QVariantMap luaHttpResponseObject(const net::URLResponse &response)
{
    QVariantMap headers;
    // A header name that occurs twice keeps its later value, as insert replaces the earlier one.
    for (const auto &[name, value] : response.headers())
        headers.insert(QString::fromLatin1(name), QString::fromLatin1(value));
    return {{QStringLiteral("url"), response.url().toString()},
            {QStringLiteral("status_code"), response.statusCode()},
            {QStringLiteral("headers"), headers}};
}

} // namespace

std::shared_ptr<LuaHttpConnection> LuaHttpConnection::create(net::URLRequest request, double timeout, lua_State *state)
{
    // The last share may go on another thread (a collection of the script-side
    // object); the QObject goes on its own, or at once when its thread has
    // ended and would never run a later deletion.
    std::shared_ptr<LuaHttpConnection> connection(
        new LuaHttpConnection(std::move(request), timeout, state), [](LuaHttpConnection *c) {
            QThread *owner = c->thread();
            if (!owner || owner == QThread::currentThread() || owner->isFinished())
                delete c;
            else
                c->deleteLater();
        });
    // The object's own handle is weak, so it doesn't keep itself alive; handOver locks it for the
    // length of the delivery.
    connection->m_self = connection;
    return connection;
}

LuaHttpConnection::LuaHttpConnection(net::URLRequest request, double timeout, lua_State *state)
    : m_state(state), m_generation(lua::Bridge::generation()),
      m_connection(std::make_unique<net::URLConnection>(std::move(request))), m_timeout(timeout),
      m_scriptObject(LUA_NOREF)
{
    m_timeoutTimer.setSingleShot(true);
    connect(&m_timeoutTimer, &QTimer::timeout, this, [this] {
        // The failure is reported before cancelling: cancel sets m_canceled, after which failed
        // returns at once and the script would never hear of the timeout.
        failed(net::makeError(net::ErrorTimedOut, QStringLiteral("The request timed out.")));
        cancel();
    });
    net::URLConnection::Delegate delegate;
    delegate.responseReceived = [this](const net::URLResponse &response) { m_response = response; };
    delegate.redirected = [this](const net::URLResponse &response) {
        callScript("redirectCallback", [response](lua_State *s) {
            lua::pushVariant(s, luaHttpResponseObject(response));
            return 1;
        });
    };
    delegate.authenticationChallenge = [this](QAuthenticator *authenticator) {
        // The challenge can live on the stack because callScript returns only after the callback
        // has run.
        LuaHttpChallenge challenge(authenticator);
        callScript("authCallback", [&challenge](lua_State *s) {
            lua::NativeObject::push(s, &challenge);
            return 1;
        });
    };
    delegate.dataReceived = [this](const QByteArray &chunk) { received(chunk); };
    delegate.failed = [this](const fnd::Error &error) { failed(error); };
    delegate.finished = [this] {
        if (!m_canceled)
            handOver();
    };
    m_connection->setDelegate(std::move(delegate));
}

LuaHttpConnection::~LuaHttpConnection() { releaseScriptObject(); }

void LuaHttpConnection::start()
{
    // The timeout is in seconds, so 2.5 becomes 2500 ms; zero or less sets no limit. Arriving data
    // doesn't restart the timer, so it bounds the whole transfer.
    if (m_timeout > 0)
        m_timeoutTimer.start(int(m_timeout * 1000));
    m_connection->start();
}

void LuaHttpConnection::cancel()
{
    // The exchange lets only the first caller go on. The flag is set before the clean-up is
    // queued, so events arriving in between are already ignored.
    if (m_canceled.exchange(true))
        return;
    // The timer and the transfer belong to the serving thread.
    QMetaObject::invokeMethod(this, [this] {
        m_timeoutTimer.stop();
        m_connection->cancel();
        releaseScriptObject();
    }, QThread::currentThread() == thread() ? Qt::DirectConnection : Qt::QueuedConnection);
}

void LuaHttpConnection::received(const QByteArray &chunk)
{
    if (m_canceled)
        return;
    // Added before the callback, so the progress includes this chunk.
    m_data += chunk;
    // Worked out only for a script that asked: without a progress callback
    // a long body costs no copies and logs nothing.
    callScript("progressCallback", [this](lua_State *s) {
        bool known = false;
        const qint64 expected = m_response.header("Content-Length").trimmed().toLongLong(&known);
        float fraction = 0;
        // With 1000 bytes expected and 250 gathered the script gets 0.25; with a missing,
        // unreadable or zero length it gets 0. The second argument is the whole body so far, not
        // just the chunk.
        if (known && expected > 0)
            fraction = float(m_data.size()) / float(expected);
        else
            fnd::log::info(QStringLiteral("Error: Couldn't calculate percent Complete"));
        lua_pushnumber(s, fraction);
        lua::pushVariant(s, QVariant(m_data));
        return 2;
    });
}

void LuaHttpConnection::failed(const fnd::Error &error)
{
    // An outcome already handed over, or a cancelled request, must not reach the callback again.
    if (m_canceled || m_finished)
        return;
    m_error = error;
    // A partial body is dropped.
    m_data.clear();
    handOver();
}

int LuaHttpConnection::guessedFormat() const
{
    const QByteArray type = m_response.header("Content-Type").trimmed().toLower();
    for (const LuaHttpTypeGuess &guess : kLuaHttpGuesses) {
        // Matching the start lets parameters follow the type: "Application/JSON; charset=utf-8" is
        // lower-cased and matches "application/json".
        if (type.startsWith(guess.prefix))
            return guess.format;
    }
    return FormatText;
}

// Leaves exactly three values, the count handOver passes to protectedCall: the body, the headers
// as JSON text, and the error. Either the body or the error is nil on failure or success
// respectively.
void LuaHttpConnection::pushResult(lua_State *state)
{
    lua_checkstack(state, 8);
    if (m_format == FormatUnknown)
        m_format = guessedFormat();
    if (!m_error.isNull())
        lua_pushnil(state);
    else if (m_format == FormatBinary)
        lua::pushVariant(state, QVariant(m_data));
    else if (m_format != FormatJson || !lua::pushJson(state, luaHttpDecode(m_data).toUtf8()))
        lua::pushString(state, luaHttpDecode(m_data)); // JSON that does not parse goes as text

    QJsonObject headers;
    for (const auto &[name, value] : m_response.headers())
        headers.insert(QString::fromLatin1(name), QString::fromLatin1(value));
    // Inserted last, so the real status replaces a header that happens to have this name.
    headers.insert(QStringLiteral("status_code"), m_response.statusCode());
    lua::pushString(state, QString::fromUtf8(QJsonDocument(headers).toJson(QJsonDocument::Indented)));

    if (m_error.isNull())
        lua_pushnil(state);
    else
        lua::pushVariant(state, luaHttpErrorObject(m_error));
}

void LuaHttpConnection::handOver()
{
    const std::shared_ptr<LuaHttpConnection> self = m_self.lock(); // the table may hold the last share
    luaMain::removeRequest(self);
    m_timeoutTimer.stop();
    {
        std::lock_guard lock(lua::Bridge::globalLock());
        // Without a state or a callback the result is dropped, but the request is still marked
        // finished and its reference released.
        if (lua::Bridge::hasState()) {
            lua::StackGuard guard;
            lua_State *state = guard.state();
            if (pushCallback(state, "callback")) {
                pushResult(state);
                // An error of the callback is dropped (and logged by the bridge).
                lua::Bridge::protectedCall(state, 3, 0, QStringLiteral("the callback of %1").arg(request().url().toString()));
            }
        }
        m_finished = true;
        // If the callback itself cancelled on this thread, the reference is already gone and this
        // call does nothing.
        releaseScriptObject();
    }
}

bool LuaHttpConnection::pushCallback(lua_State *state, const char *name)
{
    // A reference is only a number in one state's registry; in a later state the same number could
    // name an unrelated value.
    if (m_scriptObject == LUA_NOREF || lua::Bridge::generation() != m_generation)
        return false;
    lua_rawgeti(state, LUA_REGISTRYINDEX, m_scriptObject);
    lua_getfenv(state, -1);
    lua_getfield(state, -1, name);
    // The stack holds object, environment, value; the two removals take out the environment and
    // then the object, leaving the value alone. When it is no function it is popped too, so a
    // false answer leaves nothing behind.
    lua_remove(state, -2);
    lua_remove(state, -2);
    if (lua_isfunction(state, -1))
        return true;
    lua_pop(state, 1);
    return false;
}

void LuaHttpConnection::callScript(const char *name, const std::function<int(lua_State *)> &pushArguments)
{
    if (m_canceled)
        return;
    std::lock_guard lock(lua::Bridge::globalLock());
    if (!lua::Bridge::hasState())
        return;
    lua::StackGuard guard;
    lua_State *state = guard.state();
    if (!pushCallback(state, name))
        return;
    // The argument count comes from the function that pushed them and must match what it left
    // above the callback.
    const int count = pushArguments(state);
    // protectedCall logs the error under the callback's name; it goes no further.
    lua::Bridge::protectedCall(state, count, 0, QString::fromLatin1(name));
}

void LuaHttpConnection::releaseScriptObject()
{
    if (m_scriptObject == LUA_NOREF)
        return;
    std::lock_guard lock(lua::Bridge::globalLock());
    // Runs from cancel, handOver and the destructor. The slot is freed only in the state that
    // issued it, and LUA_NOREF afterwards makes repeated calls harmless.
    if (lua::Bridge::hasState() && lua::Bridge::generation() == m_generation)
        luaL_unref(lua::Bridge::currentState(), LUA_REGISTRYINDEX, m_scriptObject);
    m_scriptObject = LUA_NOREF;
}
