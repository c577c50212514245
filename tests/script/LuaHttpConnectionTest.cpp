/*
 * Runs Lua chunks that call native.http.request against a development server and checks what the
 * script gets back. A test sets a reply under an action name, then a chunk requests /api/ followed
 * by that name. Without a callback the call itself returns body, headers and error; with one it
 * returns a connection at once, and the test turns the event loop until the callback has left its
 * mark in a Lua global. Connections in progress are counted through luaMain::requestDic(), keyed
 * by identity. The server and the Lua environment are shared between tests, so the fixture resets
 * both before each test and cancels open connections after it.
 */
#include "script/LuaWaxEngine.h"
#include "script/LuaWaxSharedEnv.h"
#include "script/luaMain.h"

#include "lua/Bridge.h"
#include "lua/Convert.h"

#include "support/DevServer.h"
#include "support/TempSandbox.h"
#include "ui/testing/EventLoop.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <lua.hpp>

#include <gtest/gtest.h>

#include <QThread>

#include <memory>

namespace {

// Scripts' HTTP requests (native.http.request) against the development server.
class LuaHttpConnectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server().reset();
        // The shared environment is stopped before the engine starts, so globals such as got or
        // called do not carry over from an earlier test. The boot script can be empty because each
        // test sends its own chunks.
        LuaWaxSharedEnv::sharedWaxEnv().stopWax();
        LuaWaxEngine(sandbox.writeFile("scripts/boot.lua", "")).run();
        // Plain host:port, so each case writes its own scheme (or none).
        host = server().baseUrl().mid(int(qstrlen("http://")));
    }
    void TearDown() override
    {
        // Connections are cancelled while the Lua environment still exists, because their
        // callbacks are Lua functions. The timeout and cancel tests can end with delayed replies
        // still due on the server.
        luaMain::cancelAll();
        LuaWaxSharedEnv::sharedWaxEnv().stopWax();
    }
    static testsupport::DevServer &server() { return testsupport::DevServer::shared(); }

    // Runs a chunk and answers its results (or the error text as the only one).
    static QVariantList run(const QByteArray &chunk, int results)
    {
        // Values and error texts are converted to Qt types while the guard is alive, so nothing
        // returned from here refers to the Lua stack.
        lua::StackGuard guard;
        lua_State *state = guard.state();
        if (luaL_loadstring(state, chunk.constData()) != 0)
            return {QStringLiteral("does not compile: ") + lua::toText(state, -1)};
        // Lua pads or cuts the results to the requested number, so a call that succeeds gives
        // exactly that many values. Callers asking for any other number than one can therefore
        // tell a failure by a list of size one.
        if (!lua::Bridge::protectedCall(state, 0, results, "test chunk"))
            return {QStringLiteral("raised: ") + lua::Bridge::lastError()};
        QVariantList values;
        // Counts down so that the list keeps the order of the return statement: with three results
        // it reads the stack at -3, -2 and -1.
        for (int i = results; i >= 1; --i)
            values << lua::toVariant(state, -i);
        return values;
    }
    // The script gets its headers as JSON text. Text that does not parse gives an empty object, in
    // which a missing number reads as 0.
    static QJsonObject headersOf(const QVariant &json) { return QJsonDocument::fromJson(json.toString().toUtf8()).object(); }
    // An identity that is not in the table counts as 0, the same as one with an empty list.
    static int connectionsOf(const QString &identity) { return int(luaMain::requestDic().value(identity).size()); }

    testsupport::TempSandbox sandbox;
    QString host;
};

TEST_F(LuaHttpConnectionTest, SynchronousRequestsAnswerBodyHeadersAndError)
{
    // The expected text is the Lua type of the body, a colon and its content; for a table the
    // content is its field a, hence "table:7". In the last case the byte e9 is not valid UTF-8 on
    // its own, so it is read as Latin-1 and comes back as the two UTF-8 bytes c3 a9.
    struct Case {
        const char *desc, *contentType, *body, *options, *expected;
    } cases[] = {
        {"no scheme: http:// in front, text", "text/plain", "hello", "", "string:hello"},
        {"JSON that parses becomes a table", "application/json", "{\"a\": 7}", "", "table:7"},
        {"JSON that does not parse stays text", "application/json", "{bad", "", "string:{bad"},
        {"a format option wins over the type", "application/json", "[1]", ", format = 'TEXT'", "string:[1]"},
        {"binary gives the data object", "image/png", "PNG", "", "userdata:PNG"},
        {"text that is not UTF-8 is read as Latin-1", "text/plain", "caf\xe9", "", "string:caf\xc3\xa9"},
    };
    int n = 0;
    for (const Case &c : cases) {
        // A fresh action name for each case keeps the request count checked below to that case
        // alone.
        const QString action = QStringLiteral("luahttp.sync%1").arg(++n);
        server().setReply(action, 200, c.body, c.contentType);
        // The options text lands inside the table constructor right after the address, which is
        // why a non-empty one starts with a comma. The error is reduced to a boolean so that all
        // three results convert simply.
        const QByteArray chunk = QStringLiteral(
            "local body, headers, err = native.http.request{'%1/api/%2'%3}\n"
            "local shown = type(body) == 'table' and tostring(body.a) or tostring(body)\n"
            "return type(body) .. ':' .. shown, headers, err == nil")
                                     .arg(host, action, QString::fromLatin1(c.options)).toUtf8();
        const QVariantList values = run(chunk, 3);
        // When the chunk fails, the first value is the error text, so it goes into the message.
        ASSERT_EQ(values.size(), 3) << c.desc << ": " << values.value(0).toString().toStdString();
        EXPECT_EQ(values[0].toString().toStdString(), c.expected) << c.desc;
        EXPECT_EQ(headersOf(values[1]).value("status_code").toInt(), 200) << c.desc;
        // Comparing only the start leaves room for parameters after the type, such as a charset.
        EXPECT_TRUE(headersOf(values[1]).value("Content-Type").toString().startsWith(c.contentType)) << c.desc;
        EXPECT_TRUE(values[2].toBool()) << c.desc;
        EXPECT_EQ(server().requestsFor(action).size(), 1) << c.desc;
    }
    EXPECT_TRUE(luaMain::requestDic().value("noIndentify").isEmpty()) << "ended connections leave the table";
}

TEST_F(LuaHttpConnectionTest, OnlyLowerCaseSchemesAreKeptAsTheyAre)
{
    struct Case {
        QString address, expected;
    } cases[] = {
        {host + "/api/x", "http://" + host + "/api/x"},
        {"http://" + host + "/api/x", "http://" + host + "/api/x"},
        {"https://" + host + "/api/x", "https://" + host + "/api/x"},
        // The capital scheme is taken for a host "HTTP" with an empty port.
        {"HTTP://" + host + "/api/x", "http://http//" + host + "/api/x"},
    };
    for (const Case &c : cases) {
        // The callback makes the call return a connection instead of waiting for a reply. Its url
        // is read and the request cancelled in the same chunk, so the https case needs no server
        // that speaks it.
        const QVariantList values = run(QStringLiteral("local c = native.http.request{'%1', callback = function() end}\n"
                                                       "local url = c.url c:cancel() return url")
                                            .arg(c.address).toUtf8(), 1);
        EXPECT_EQ(values.value(0).toString().toStdString(), c.expected.toStdString()) << c.address.toStdString();
    }
}

TEST_F(LuaHttpConnectionTest, WithACallbackTheConnectionComesFirstAndTheValuesLater)
{
    server().setReply("luahttp.later", 200, "{\"ok\": true}", "application/json");
    // got and conn are globals because later chunks read them; locals would be gone when this
    // chunk returns.
    const QVariantList values = run(QStringLiteral("got = nil\n"
                                                   "conn = native.http.request{'%1/api/luahttp.later', callback = function(b, h, e)\n"
                                                   "  got = {ok = b.ok, headers = h, noError = e == nil} end}\n"
                                                   "return type(conn), got == nil, conn.identify, conn:isFinished()")
                                        .arg(host).toUtf8(), 4);
    ASSERT_EQ(values.size(), 4) << values.value(0).toString().toStdString();
    EXPECT_EQ(values[0], "userdata");
    EXPECT_TRUE(values[1].toBool()) << "the callback waits for the loop";
    EXPECT_EQ(values[2], "noIndentify");
    EXPECT_FALSE(values[3].toBool());
    EXPECT_EQ(connectionsOf("noIndentify"), 1) << "registered under the default identity";

    // The loop has to turn for the reply to arrive, and the condition asks Lua on each check.
    // Without got the checks below would have nothing to read, so a timeout ends the test.
    ASSERT_TRUE(ui::test::runUntil([] { return run("return got ~= nil", 1).value(0).toBool(); }, 10000));
    const QVariantMap got = run("return got", 1).value(0).toMap();
    EXPECT_EQ(got.value("ok"), true);
    EXPECT_EQ(headersOf(got.value("headers")).value("status_code").toInt(), 200);
    EXPECT_EQ(got.value("noError"), true);
    // The script's global still holds the connection, so it can be asked after it has left the
    // table.
    EXPECT_EQ(run("return conn:isFinished()", 1).value(0), true);
    EXPECT_EQ(connectionsOf("noIndentify"), 0);
}

TEST_F(LuaHttpConnectionTest, CancellingAnIdentityStopsBothOfItsConnectionsWithoutCallbacks)
{
    // The pair's replies are due at 1500 and the other one at 1800, so once the other has arrived,
    // a pair that was not really cancelled would have called back first.
    server().setReply("luahttp.slow", 200, "late", "text/plain");
    server().setDelay("luahttp.slow", 1500);
    server().setReply("luahttp.other", 200, "other", "text/plain");
    server().setDelay("luahttp.other", 1800);
    // note() returns a callback that appends its name to called, so the list records which
    // callbacks ran and in what order. The option key is spelled indentity, and scripts have to
    // use it that way.
    run(QStringLiteral("called = {}\n"
                       "local function note(name) return function() called[#called + 1] = name end end\n"
                       "native.http.request{'%1/api/luahttp.slow', indentity = 'pair', callback = note('first')}\n"
                       "native.http.request{'%1/api/luahttp.slow', indentity = 'pair', callback = note('second')}\n"
                       "native.http.request{'%1/api/luahttp.other', indentity = 'single', callback = note('other')}")
            .arg(host).toUtf8(), 0);
    EXPECT_EQ(connectionsOf("pair"), 2);

    luaMain::cancelRequest({"pair"});
    // The whole entry has to go, not just the connections in its list.
    EXPECT_FALSE(luaMain::requestDic().contains("pair"));
    // The other identity's reply comes after the pair's would have.
    ASSERT_TRUE(ui::test::runUntil([] { return run("return #called", 1).value(0).toInt() > 0; }, 10000));
    // The condition is never true, so this only keeps the loop turning a little longer to let a
    // stray callback show itself.
    ui::test::runUntil([] { return false; }, 200);
    EXPECT_EQ(run("return table.concat(called, ',')", 1).value(0), "other");
}

TEST_F(LuaHttpConnectionTest, AReplyLaterThanTheTimeoutGivesTheTimedOutError)
{
    server().setReply("luahttp.stuck", 200, "too late", "text/plain");
    server().setDelay("luahttp.stuck", 4000);
    // "e and e.code" gives nil when there is no error, so a missing timeout fails the comparison
    // below instead of raising in the chunk.
    const QVariantList sync = run(QStringLiteral("local b, h, e = native.http.request{'%1/api/luahttp.stuck', timeout = 0.3}\n"
                                                 "return b == nil, h, e and e.code")
                                      .arg(host).toUtf8(), 3);
    ASSERT_EQ(sync.size(), 3) << sync.value(0).toString().toStdString();
    EXPECT_TRUE(sync[0].toBool());
    EXPECT_EQ(headersOf(sync[1]).value("status_code").toInt(), 0) << "no response: status 0";
    EXPECT_EQ(sync[2], qlonglong(-1001));

    // The same late reply is now awaited through a callback, which has to report the same code as
    // the synchronous call. If e were nil, the callback would raise before setting result and the
    // wait below would fail.
    run(QStringLiteral("result = nil\n"
                       "native.http.request{'%1/api/luahttp.stuck', timeout = 0.3, callback = function(b, h, e)\n"
                       "  result = {gotBody = b ~= nil, code = e.code} end}")
            .arg(host).toUtf8(), 0);
    ASSERT_TRUE(ui::test::runUntil([] { return run("return result ~= nil", 1).value(0).toBool(); }, 10000));
    const QVariantMap result = run("return result", 1).value(0).toMap();
    EXPECT_EQ(result.value("gotBody"), false);
    EXPECT_EQ(result.value("code"), qlonglong(-1001));
}

TEST_F(LuaHttpConnectionTest, BadOptionsRaiseBeforeAnyConnectionExists)
{
    // The options carry their own braces, because Lua lets a function be called with a table
    // constructor directly behind its name.
    struct Case {
        const char *desc, *options, *message;
    } cases[] = {
        {"no address", "{}", "element 1"},
        {"an address that is no text", "{42}", "element 1"},
        {"an unknown format", "{'127.0.0.1/x', format = 'yaml'}", "unknown format yaml"},
        {"an address that makes no URL", "{'127.0.0.1:port/x'}", "no URL could be made"},
    };
    for (const Case &c : cases) {
        const QVariantList values = run(QByteArray("native.http.request") + c.options, 0);
        // No results are requested, so a request that went through would give an empty list; a
        // single value can only be the error text.
        ASSERT_EQ(values.size(), 1) << c.desc;
        // Only a part is compared because run() puts its own prefix in front of the message.
        EXPECT_TRUE(values[0].toString().contains(c.message)) << c.desc << ": " << values[0].toString().toStdString();
    }
    // The entire table is checked, not one identity, so a connection registered under any key
    // before the error would be noticed.
    EXPECT_TRUE(luaMain::requestDic().isEmpty());
}

TEST_F(LuaHttpConnectionTest, AFailingCallbackStillEndsTheConnection)
{
    server().setReply("luahttp.raise", 200, "x", "text/plain");
    run(QStringLiteral("conn = native.http.request{'%1/api/luahttp.raise', indentity = 'raiser',\n"
                       "  callback = function() error('script fault') end}")
            .arg(host).toUtf8(), 0);
    // The connection must reach its finished state even though its callback raised; otherwise it
    // would stay in the table under raiser.
    ASSERT_TRUE(ui::test::runUntil([] { return run("return conn:isFinished()", 1).value(0).toBool(); }, 10000));
    // The chunk that made the request returned before the callback ran, so the error cannot reach
    // it and is read from the bridge.
    EXPECT_TRUE(lua::Bridge::lastError().contains("script fault"));
    EXPECT_EQ(connectionsOf("raiser"), 0);
}

TEST_F(LuaHttpConnectionTest, RedirectsAreToldToTheScriptAndFollowed)
{
    // The Location is relative on purpose: the last check expects the script to see it as a full
    // address.
    server().setReply("luahttp.moved", 302, "", "text/plain", {{"Location", "/api/luahttp.target"}});
    server().setReply("luahttp.target", 200, "arrived", "text/plain");
    // The redirect callback runs while the synchronous call is still waiting, so seen is already
    // filled when the chunk returns it next to the final body.
    const QVariantList values = run(QStringLiteral("local seen = {}\n"
                                                   "local body = native.http.request{'%1/api/luahttp.moved',\n"
                                                   "  redirectCallback = function(r) seen[#seen + 1] = r.status_code .. ' ' .. r.headers.Location end}\n"
                                                   "return body, table.concat(seen, ',')")
                                        .arg(host).toUtf8(), 2);
    ASSERT_EQ(values.size(), 2) << values.value(0).toString().toStdString();
    EXPECT_EQ(values[0].toString().toStdString(), "arrived");
    // "/api/luahttp.target" has been resolved against the server's address. A fault inside the
    // callback would leave seen empty, so the bridge's last error is added to the message.
    EXPECT_EQ(values[1].toString().toStdString(), ("302 " + server().baseUrl() + "/api/luahttp.target").toStdString())
        << lua::Bridge::lastError().toStdString();
}

TEST_F(LuaHttpConnectionTest, AChallengeIsAnsweredByTheScriptOrLeftWithoutACredential)
{
    // Collects the Authorization values of the logged requests to the guarded action. Header names
    // are compared without case because HTTP does not fix it.
    const auto authorizations = [] {
        QStringList found;
        for (const QJsonObject &logged : server().requestsFor("luahttp.guarded")) {
            const QJsonObject headers = logged.value("headers").toObject();
            for (auto it = headers.begin(); it != headers.end(); ++it)
                if (it.key().compare("authorization", Qt::CaseInsensitive) == 0)
                    found << it.value().toString();
        }
        return found;
    };
    server().setReply("luahttp.guarded", 401, "who are you", "text/plain", {{"WWW-Authenticate", "Basic realm=\"scripts\""}});
    // Without an authCallback nobody supplies a user, so the 401 and its body come back as an
    // ordinary answer with no error, and no request may have carried a credential.
    const QVariantList bare = run(QStringLiteral("local b, h, e = native.http.request{'%1/api/luahttp.guarded'}\n"
                                                 "return b, h, e == nil").arg(host).toUtf8(), 3);
    ASSERT_EQ(bare.size(), 3) << bare.value(0).toString().toStdString();
    EXPECT_EQ(bare[0], "who are you") << "the refusal is the answer";
    EXPECT_EQ(headersOf(bare[1]).value("status_code").toInt(), 401);
    EXPECT_TRUE(bare[2].toBool());
    EXPECT_TRUE(authorizations().isEmpty());

    // Clears what the first half left on the server, so the credentials found below come from the
    // second request; the reply has to be set again after it.
    server().reset();
    server().setReply("luahttp.guarded", 401, "who are you", "text/plain", {{"WWW-Authenticate", "Basic realm=\"scripts\""}});
    // The callback answers by writing user and password into the challenge it is given. realm is a
    // local of the chunk, filled during the synchronous call and returned afterwards.
    const QVariantList answered = run(QStringLiteral("local realm\n"
                                                     "native.http.request{'%1/api/luahttp.guarded', authCallback = function(c)\n"
                                                     "  realm = c.realm c.user = 'u' c.password = 'p' end}\n"
                                                     "return realm").arg(host).toUtf8(), 1);
    EXPECT_EQ(answered.value(0), "scripts");
    // Basic authentication sends the Base64 form of "u:p", which is dTpw. The server refuses even
    // then, so the proof is in the logged header and not in the answer.
    EXPECT_TRUE(authorizations().contains("Basic dTpw")) << authorizations().join(',').toStdString();
}

TEST_F(LuaHttpConnectionTest, AWorkerThreadsSynchronousRequestIsServedByItsOwnLoop)
{
    server().setReply("luahttp.worker", 200, "from the worker", "text/plain");
    QVariantList values;
    // The main thread serves no event meanwhile: it only waits for the worker.
    std::unique_ptr<QThread> worker(QThread::create([&] {
        // collectgarbage() runs a full collection on the worker thread, so whatever the request
        // left unreachable is finalized there, before the thread ends.
        values = run(QStringLiteral("local b, h, e = native.http.request{'%1/api/luahttp.worker'}\n"
                                    "collectgarbage() return b, e == nil").arg(host).toUtf8(), 2);
    }));
    worker->start();
    // Blocks without turning the main loop, so a request that needed the main thread's events
    // could not finish. It also means values is read only after the worker has stopped writing it.
    worker->wait();
    ASSERT_EQ(values.size(), 2) << values.value(0).toString().toStdString();
    EXPECT_EQ(values[0].toString().toStdString(), "from the worker");
    EXPECT_TRUE(values[1].toBool());
}

TEST_F(LuaHttpConnectionTest, ProgressTellsTheFractionOfTheAnnouncedLengthAndTheDataSoFar)
{
    server().setReply("luahttp.progress", 200, QByteArray(5000, 'x'), "text/plain");
    // Each progress call overwrites both locals, so the chunk returns what the last one reported.
    // tostring() turns the data into a Lua string, whose length is its number of bytes.
    const QVariantList values = run(QStringLiteral("local fraction, size\n"
                                                   "native.http.request{'%1/api/luahttp.progress', progressCallback = function(f, data)\n"
                                                   "  fraction = f size = #tostring(data) end}\n"
                                                   "return fraction, size").arg(host).toUtf8(), 2);
    ASSERT_EQ(values.size(), 2) << values.value(0).toString().toStdString();
    // The last call has to come with all 5000 of the 5000 announced bytes, a fraction of 1.0.
    EXPECT_DOUBLE_EQ(values[0].toDouble(), 1.0);
    EXPECT_EQ(values[1].toInt(), 5000);
}

} // namespace
