#include "im/AccountService.h"

#include "im/ErrorCode.h"

#include "foundation/Dispatch.h"

#include <QHash>
#include <QRandomGenerator>

#include <strophe.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace im {

namespace {

constexpr auto kAccountTimeout = std::chrono::seconds(20);
const char *const kRegisterNamespace = "jabber:iq:register";
const char *const kStreamsNamespace = "http://etherx.jabber.org/streams";

QHash<QString, QString> &smsCodes()
{
    static QHash<QString, QString> codes;
    return codes;
}

// One account operation on a connection of its own, run to its end on a
// worker thread.
struct AccountJob {
    ServerAddress server;
    QString identifier;
    QString password;
    bool registering = false;
    xmpp_ctx_t *ctx = nullptr;
    xmpp_conn_t *conn = nullptr;
    bool finished = false;
    bool connected = false;
    int code = ConnectFailed;
    QString text;

    void finish(int result, const QString &message)
    {
        if (finished)
            return;
        finished = true;
        code = result;
        text = message;
        xmpp_disconnect(conn);
    }
};

int registerAnswer(xmpp_conn_t *, xmpp_stanza_t *stanza, void *data)
{
    auto *job = static_cast<AccountJob *>(data);
    const char *type = xmpp_stanza_get_type(stanza);
    if (type && QByteArray(type) == "result") {
        job->finish(Ok, QString());
        return 0;
    }
    xmpp_stanza_t *error = xmpp_stanza_get_child_by_name(stanza, "error");
    const bool taken = error && xmpp_stanza_get_child_by_name(error, "conflict");
    job->finish(taken ? Forbidden : ServerError, taken ? QStringLiteral("account exists") : errorText(ServerError));
    return 0;
}

xmpp_stanza_t *textChild(xmpp_ctx_t *ctx, const char *name, const QString &value)
{
    xmpp_stanza_t *child = xmpp_stanza_new(ctx);
    xmpp_stanza_set_name(child, name);
    xmpp_stanza_t *text = xmpp_stanza_new(ctx);
    xmpp_stanza_set_text(text, value.toUtf8().constData());
    xmpp_stanza_add_child(child, text);
    xmpp_stanza_release(text);
    return child;
}

int featuresArrived(xmpp_conn_t *conn, xmpp_stanza_t *, void *data)
{
    auto *job = static_cast<AccountJob *>(data);
    xmpp_stanza_t *iq = xmpp_iq_new(job->ctx, "set", "register1");
    xmpp_stanza_t *query = xmpp_stanza_new(job->ctx);
    xmpp_stanza_set_name(query, "query");
    xmpp_stanza_set_ns(query, kRegisterNamespace);
    for (const auto &[name, value] : {std::pair{"username", job->identifier}, std::pair{"password", job->password}}) {
        xmpp_stanza_t *child = textChild(job->ctx, name, value);
        xmpp_stanza_add_child(query, child);
        xmpp_stanza_release(child);
    }
    xmpp_stanza_add_child(iq, query);
    xmpp_stanza_release(query);
    xmpp_id_handler_add(conn, registerAnswer, "register1", job);
    xmpp_send(conn, iq);
    xmpp_stanza_release(iq);
    return 0;
}

void connectionEvent(xmpp_conn_t *conn, xmpp_conn_event_t status, int error, xmpp_stream_error_t *, void *data)
{
    auto *job = static_cast<AccountJob *>(data);
    if (status == XMPP_CONN_RAW_CONNECT) {
        xmpp_handler_add(conn, featuresArrived, kStreamsNamespace, "features", nullptr, job);
        xmpp_conn_open_stream_default(conn);
        return;
    }
    if (status == XMPP_CONN_CONNECT) {
        job->connected = true;
        if (!job->registering)
            job->finish(Ok, QString());
        return;
    }
    if (status == XMPP_CONN_DISCONNECT || status == XMPP_CONN_FAIL) {
        // A refused password closes the stream without a transport error.
        if (!job->finished) {
            const int code = error != 0 || job->registering ? ConnectFailed : AuthFailed;
            job->finished = true;
            job->code = code;
            job->text = errorText(code);
        }
        job->connected = false;
        xmpp_stop(job->ctx);
    }
}

void runJob(AccountJob job, AccountService::Done done)
{
    job.ctx = xmpp_ctx_new(nullptr, nullptr);
    job.conn = xmpp_conn_new(job.ctx);
    xmpp_conn_set_flags(job.conn, XMPP_CONN_FLAG_DISABLE_TLS | XMPP_CONN_FLAG_DISABLE_SM);
    const QByteArray host = job.server.host.toUtf8();
    int started = XMPP_EOK;
    if (job.registering) {
        xmpp_conn_set_jid(job.conn, job.server.domain.toUtf8().constData());
        started = xmpp_connect_raw(job.conn, host.constData(), job.server.port, connectionEvent, &job);
    } else {
        xmpp_conn_set_jid(job.conn, (job.identifier + '@' + job.server.domain).toUtf8().constData());
        xmpp_conn_set_pass(job.conn, job.password.toUtf8().constData());
        started = xmpp_connect_client(job.conn, host.constData(), job.server.port, connectionEvent, &job);
    }
    const auto deadline = std::chrono::steady_clock::now() + kAccountTimeout;
    if (started == XMPP_EOK) {
        bool closing = false;
        while (std::chrono::steady_clock::now() < deadline) {
            xmpp_run_once(job.ctx, 20);
            if (job.finished && !closing) {
                closing = true;
                // A few more turns let the disconnect go out.
                for (int i = 0; i < 25 && job.connected; ++i)
                    xmpp_run_once(job.ctx, 20);
                break;
            }
        }
        if (!job.finished)
            job.code = ConnectFailed, job.text = errorText(ConnectFailed);
    } else {
        job.code = ConnectFailed, job.text = errorText(ConnectFailed);
    }
    xmpp_conn_release(job.conn);
    xmpp_ctx_free(job.ctx);
    fnd::Dispatch::main([done = std::move(done), code = job.code, text = job.text] {
        if (done)
            done(code, text);
    });
}

// One operation at a time, in the order they were asked for, on one worker
// thread: two SASL exchanges of one account at once refused the second,
// right password or not, and a newer request must end after an older one.
struct JobQueue {
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<std::function<void()>> jobs;
};

JobQueue &jobQueue()
{
    static JobQueue *queue = [] {
        auto *q = new JobQueue; // lives as long as its worker: the process
        xmpp_initialize();
        std::thread([q] {
            for (;;) {
                std::unique_lock lock(q->mutex);
                q->ready.wait(lock, [q] { return !q->jobs.empty(); });
                std::function<void()> job = std::move(q->jobs.front());
                q->jobs.pop_front();
                lock.unlock();
                job();
            }
        }).detach();
        return q;
    }();
    return *queue;
}

void start(AccountJob job, AccountService::Done done)
{
    JobQueue &queue = jobQueue();
    {
        std::lock_guard lock(queue.mutex);
        queue.jobs.push_back([job = std::move(job), done = std::move(done)]() mutable {
            runJob(std::move(job), std::move(done));
        });
    }
    queue.ready.notify_one();
}

} // namespace

AccountService::AccountService(ServerAddress server) : m_server(std::move(server)) {}

void AccountService::registerAccount(const QString &identifier, const QString &password, Done done) const
{
    AccountJob job;
    job.server = m_server;
    job.identifier = identifier;
    job.password = password;
    job.registering = true;
    start(std::move(job), std::move(done));
}

void AccountService::checkPassword(const QString &identifier, const QString &password, Done done) const
{
    AccountJob job;
    job.server = m_server;
    job.identifier = identifier;
    job.password = password;
    start(std::move(job), std::move(done));
}

QString AccountService::sendCode(const QString &phone)
{
    const QString code = QStringLiteral("%1").arg(QRandomGenerator::global()->bounded(1000000), 6, 10, QLatin1Char('0'));
    smsCodes().insert(phone, code);
    return code;
}

bool AccountService::checkCode(const QString &phone, const QString &code)
{
    if (code.isEmpty() || smsCodes().value(phone) != code)
        return false;
    smsCodes().remove(phone);
    return true;
}

QString AccountService::lastCode(const QString &phone) { return smsCodes().value(phone); }

} // namespace im
