// The chat client's costs against what it cannot beat: a text round trip
// A -> B -> A through im::Manager against two bare libstrophe connections
// on the same server, and a page of 20 messages of history from a store of
// 10,000 against the bare SQLite query.
#include "../network/EventLoopWait.h"
#include "../network/FloorRatioReporter.h"

#include "foundation/Sandbox.h"
#include "im/ErrorCode.h"
#include "im/Manager.h"
#include "im/Session.h"
#include "support/Prosody.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <sqlite3.h>
#include <strophe.h>

#include <benchmark/benchmark.h>

namespace {

constexpr int kImBenchStoreSize = 10000;
constexpr int kImBenchPage = 20;
// The longest wait for a login or a message, shared by the Qt side (pumpUntil) and the libstrophe
// side (BarePair::runUntil).
constexpr int kImBenchWaitMs = 20000;

// Registers a new account and returns its name. The process id keeps runs apart and the serial
// keeps accounts within a run apart: process 4321 gets bench4321x1, then bench4321x2. Callers
// learn whether the account works from the login that follows.
QString imBenchAccount(const QString &password)
{
    static int serial = 0;
    const QString user = QStringLiteral("bench%1x%2").arg(QCoreApplication::applicationPid()).arg(++serial);
    testsupport::Prosody::shared().registerAccount(user, password);
    return user;
}

// Waits with this file's time limit; false means the condition did not come true in time.
bool pumpUntil(const std::function<bool()> &done) { return benchsupport::pumpUntil(done, kImBenchWaitMs); }

// Counts messages, not calls, since one call can bring several. Waiting code notes the count
// before it sends and then looks for a higher one.
struct Counter : im::MessageListener {
    int received = 0;
    void onNewMessage(const QList<im::Message> &messages) override { received += int(messages.size()); }
};

// A chat client with its own account and listener. The account is registered by the initialiser of
// user, so it exists before the constructor body logs in. Check ok after construction: it turns
// true only through the success callback, and stays false after a refusal or a timeout.
struct LoggedIn {
    std::unique_ptr<im::Manager> manager = std::make_unique<im::Manager>();
    Counter counter;
    QString user = imBenchAccount("pw");
    bool ok = false;
    LoggedIn()
    {
        manager->initSdk(1400000001);
        manager->setMessageListener(&counter);
        bool done = false;
        // Both callbacks end the wait, so a refused login returns at once and does not use up the
        // whole time limit.
        manager->login({"kx", user, "pw", "", 1400000001}, [&] { ok = done = true; }, [&](int, const QString &) { done = true; });
        pumpUntil([&] { return done; });
    }
    // Passes no callbacks: the benchmark recognises delivery by the receiver's counter, not by the
    // sender's result.
    void send(const QString &to, const QString &text)
    {
        im::Message message;
        auto elem = std::make_shared<im::TextElem>();
        elem->text = text;
        message.addElem(elem);
        manager->getConversation(im::ConversationType::C2C, to).sendMessage(message, {}, {});
    }
};

// One iteration is ping from A to B, then pong back. Both clients live in this thread, so pumping
// events while waiting for one also serves the other. The logins happen before the loop and are
// not timed.
void BM_ImTextRoundTrip(benchmark::State &state)
{
    LoggedIn a;
    LoggedIn b;
    if (!a.ok || !b.ok) {
        state.SkipWithError("login failed");
        return;
    }
    for (auto _ : state) {
        // The counts are taken before sending, so an arrival can't be missed: with 7 received so
        // far, the wait ends at 8.
        const int atB = b.counter.received;
        const int atA = a.counter.received;
        a.send(b.user, "ping");
        if (!pumpUntil([&] { return b.counter.received > atB; }))
            return state.SkipWithError("no delivery");
        b.send(a.user, "pong");
        if (!pumpUntil([&] { return a.counter.received > atA; }))
            return state.SkipWithError("no answer");
    }
}

// Two bare connections in one loop: B answers every message at once.
struct BarePair {
    // Both connections share this context, so one xmpp_run_once call serves both. It is declared
    // first because the connections are created from it.
    xmpp_ctx_t *ctx = xmpp_ctx_new(nullptr, nullptr);
    xmpp_conn_t *a = nullptr;
    xmpp_conn_t *b = nullptr;
    QString userA = imBenchAccount("pw");
    QString userB = imBenchAccount("pw");
    int connected = 0;
    int answers = 0;

    // libstrophe also calls this for failures and disconnects, which are ignored here. The
    // presence matters: a server delivers messages addressed to a bare JID only to resources that
    // have announced themselves as available.
    static void onConnect(xmpp_conn_t *conn, xmpp_conn_event_t status, int, xmpp_stream_error_t *, void *data)
    {
        auto *self = static_cast<BarePair *>(data);
        if (status != XMPP_CONN_CONNECT)
            return;
        xmpp_stanza_t *presence = xmpp_presence_new(self->ctx);
        xmpp_send(conn, presence);
        xmpp_stanza_release(presence);
        ++self->connected;
    }
    // Answers from inside the handler, so B adds no wait of its own. Messages without a body get
    // no answer. Returning 1 keeps the handler installed; 0 would remove it after the first
    // message.
    static int atB(xmpp_conn_t *conn, xmpp_stanza_t *stanza, void *data)
    {
        auto *self = static_cast<BarePair *>(data);
        if (!xmpp_message_get_body(stanza))
            return 1;
        const QByteArray to = (self->userA + "@kx.test").toUtf8();
        xmpp_stanza_t *reply = xmpp_message_new(self->ctx, "chat", to.constData(), nullptr);
        xmpp_message_set_body(reply, "pong");
        xmpp_send(conn, reply);
        // xmpp_send does not take over the caller's reference, so the stanza is released here.
        xmpp_stanza_release(reply);
        return 1;
    }
    static int atA(xmpp_conn_t *, xmpp_stanza_t *stanza, void *data)
    {
        if (xmpp_message_get_body(stanza))
            ++static_cast<BarePair *>(data)->answers;
        return 1;
    }
    // Sets up a connection and starts connecting; the login itself completes later, while runUntil
    // drives the context. Flags, JID and password must be set before the connect call. The handler
    // is filtered by the stanza name "message" and receives this object as its data, so the object
    // must not move while the connection lives.
    xmpp_conn_t *open(const QString &user, xmpp_handler handler)
    {
        xmpp_conn_t *conn = xmpp_conn_new(ctx);
        xmpp_conn_set_flags(conn, XMPP_CONN_FLAG_DISABLE_TLS | XMPP_CONN_FLAG_DISABLE_SM);
        xmpp_conn_set_jid(conn, (user + "@kx.test/bare").toUtf8().constData());
        xmpp_conn_set_pass(conn, "pw");
        xmpp_handler_add(conn, handler, nullptr, "message", nullptr, this);
        const testsupport::Prosody &server = testsupport::Prosody::shared();
        xmpp_connect_client(conn, "127.0.0.1", server.port(), onConnect, this);
        return conn;
    }
    // Tests the condition before each turn of the loop, so a condition already met costs no turn.
    // Each turn waits at most one millisecond for traffic.
    bool runUntil(const std::function<bool()> &done)
    {
        const QDeadlineTimer deadline(kImBenchWaitMs);
        while (!done()) {
            if (deadline.hasExpired())
                return false;
            xmpp_run_once(ctx, 1);
        }
        return true;
    }
    BarePair()
    {
        a = open(userA, atA);
        b = open(userB, atB);
        // The result is not used here: whoever creates the pair checks that connected is 2.
        runUntil([&] { return connected == 2; });
    }
    ~BarePair()
    {
        // The connections go before the context they were created from.
        xmpp_conn_release(a);
        xmpp_conn_release(b);
        xmpp_ctx_free(ctx);
    }
};

void BM_BareTextRoundTrip(benchmark::State &state)
{
    BarePair pair;
    if (pair.connected != 2) {
        state.SkipWithError("bare login failed");
        return;
    }
    const QByteArray to = (pair.userB + "@kx.test").toUtf8();
    for (auto _ : state) {
        // atB sends the pong and atA counts it, both from within runUntil. With 3 answers so far,
        // the round trip is over at 4.
        const int before = pair.answers;
        xmpp_stanza_t *message = xmpp_message_new(pair.ctx, "chat", to.constData(), nullptr);
        xmpp_message_set_body(message, "ping");
        xmpp_send(pair.a, message);
        xmpp_stanza_release(message);
        if (!pair.runUntil([&] { return pair.answers > before; }))
            return state.SkipWithError("no answer");
    }
}

// A store of 10,000 text messages with one peer, made once.
QString imBenchStorePath()
{
    // Static and declared before path, so the directory exists when the store is written and stays
    // until the program ends. Both history benchmarks read the same file.
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath("history.sqlite");
        im::Store store(file);
        for (int n = 0; n < kImBenchStoreSize; ++n) {
            im::Store::Row row;
            row.msgId = QStringLiteral("m%1").arg(n);
            // Every row names the peer as receiver, whoever sent it, so a query on receiver finds
            // both directions. Even rows are the user's own.
            row.receiver = QStringLiteral("peer");
            row.sender = n % 2 ? QStringLiteral("peer") : QStringLiteral("me");
            row.self = n % 2 == 0;
            row.timestamp = 1700000000 + n;
            row.status = 2;
            row.elemsXml = QStringLiteral("<elems xmlns=\"urn:kx:im:1\"><text>message number %1</text></elems>")
                               .arg(n).toUtf8();
            store.addMessage(row);
        }
        return file;
    }();
    return path;
}

// Reads history through a session placed directly on the prepared store, with no login. The page
// is checked right after getMessage without pumping events, so the callback has to run before that
// call returns.
void BM_ImHistoryPage20(benchmark::State &state)
{
    im::ServerAddress server;
    auto session = std::make_shared<im::Session>(server, im::LoginParam{"kx", "me", "unused", "", 1},
                                                 imBenchStorePath(), im::Session::Events{});
    const im::Conversation conversation(im::ConversationType::C2C, "peer", session);
    im::Message anchor;
    // Starts in the middle, at m5000, the same anchor as the bare query uses.
    anchor.setMsgId(QStringLiteral("m%1").arg(kImBenchStoreSize / 2));
    for (auto _ : state) {
        QList<im::Message> page;
        conversation.getMessage(kImBenchPage, &anchor, [&](const QList<im::Message> &m) { page = m; }, {});
        if (page.size() != kImBenchPage)
            return state.SkipWithError("short page");
        benchmark::DoNotOptimize(page);
    }
}

// The statement is prepared once, so the loop times only binding, stepping and resetting. The
// query takes the 20 rows just before the anchor, newest first: with seq in insertion order, m4999
// down to m4980.
void BM_BareSqlitePage20(benchmark::State &state)
{
    sqlite3 *db = nullptr;
    sqlite3_open(imBenchStorePath().toUtf8().constData(), &db);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT msg_id, self, sender, ts, status, elems FROM messages WHERE type = 1 AND receiver = ?"
                       " AND seq < (SELECT seq FROM messages WHERE msg_id = ?) ORDER BY seq DESC LIMIT ?",
                       -1, &stmt, nullptr);
    const QByteArray anchor = QStringLiteral("m%1").arg(kImBenchStoreSize / 2).toUtf8();
    for (auto _ : state) {
        // SQLITE_STATIC makes SQLite keep the pointer without copying. That holds here because the
        // literal and anchor outlive the loop.
        sqlite3_bind_text(stmt, 1, "peer", -1, SQLITE_STATIC);
        sqlite3_bind_text(stmt, 2, anchor.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_int(stmt, 3, kImBenchPage);
        int rows = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_text(stmt, 0));
            benchmark::DoNotOptimize(sqlite3_column_blob(stmt, 5));
            ++rows;
        }
        // A stepped statement must be reset before new values can be bound to it.
        sqlite3_reset(stmt);
        if (rows != kImBenchPage)
            return state.SkipWithError("short page");
    }
    // The statement goes first: sqlite3_close refuses to close a connection that still has one.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

// Iterations are counted by the clock on the wall, not by this thread's
// processor time: the bare pair's thread does little while it waits, and
// counted by processor time it ran so many round trips that its accounts'
// server archives reached their quota, when every further message makes
// the server cut the archive down and write it again.
BENCHMARK(BM_ImTextRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareTextRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImHistoryPage20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareSqlitePage20)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir sandbox;
    // Set before any client is created, so that files kept under the sandbox land in a directory
    // that is removed at the end.
    fnd::Sandbox::setRoot(sandbox.path());
    xmpp_initialize();
    if (!testsupport::Prosody::shared().isRunning())
        return 1;
    // UseRealTime adds "/real_time" to a benchmark's name, so the round trip pair must be named
    // with it; the history pair is timed by processor time and has no suffix.
    return FloorRatioReporter::runAll(argc, argv, {
        {"BM_ImTextRoundTrip/real_time", "BM_BareTextRoundTrip/real_time", "text round trip A -> B -> A"},
        {"BM_ImHistoryPage20", "BM_BareSqlitePage20", "history page of 20 from 10,000 messages"},
    });
}
