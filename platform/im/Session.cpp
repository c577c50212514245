#include "im/Session.h"

#include "foundation/Dispatch.h"
#include "im/ErrorCode.h"
#include "im/Message.h"
#include "im/Wire.h"

#include <QDateTime>
#include <QPointer>
#include <QUuid>

#include <cstring>

namespace im {
namespace {

constexpr int kSessionMaxBackoffMs = 4000;
constexpr int kSessionAckTimeoutMs = 30000;
constexpr const char *kSessionResource = "kx";

QString localPart(const char *jid)
{
    const QString text = QString::fromUtf8(jid ? jid : "");
    return text.section('@', 0, 0).section('/', 0, 0);
}

qint64 stampOf(xmpp_stanza_t *stanza)
{
    xmpp_stanza_t *delay = xmpp_stanza_get_child_by_ns(stanza, "urn:xmpp:delay");
    const char *stamp = delay ? xmpp_stanza_get_attribute(delay, "stamp") : nullptr;
    const QDateTime time = stamp ? QDateTime::fromString(QString::fromLatin1(stamp), Qt::ISODate) : QDateTime();
    return time.isValid() ? time.toSecsSinceEpoch() : QDateTime::currentSecsSinceEpoch();
}

} // namespace

Session::Session(const ServerAddress &server, const LoginParam &param, const QString &storePath, Events events)
    : m_server(server)
    , m_param(param)
    , m_events(std::move(events))
    , m_store(storePath)
    , m_parseCtx(xmpp_ctx_new(nullptr, nullptr))
    , m_context(std::make_unique<QObject>())
{
}

Session::~Session()
{
    m_quit = true;
    if (m_thread.joinable())
        m_thread.join();
    xmpp_ctx_free(m_parseCtx);
}

void Session::start(Succ ok, Fail fail)
{
    m_loginOk = std::move(ok);
    m_loginFail = std::move(fail);
    m_thread = std::thread([this] { run(); });
}

void Session::post(Command command)
{
    std::lock_guard lock(m_mutex);
    m_commands.push_back(std::move(command));
}

void Session::toMain(std::function<void()> task)
{
    fnd::Dispatch::main(std::move(task), m_context.get());
}

void Session::run()
{
    const xmpp_log_t watcher{&Session::streamWatcher, this};
    m_ctx = xmpp_ctx_new(nullptr, &watcher);
    connectNow();
    while (!m_quit) {
        std::vector<Command> commands;
        {
            std::lock_guard lock(m_mutex);
            commands.swap(m_commands);
        }
        for (Command &command : commands)
            command();
        if (m_reconnectPending && std::chrono::steady_clock::now() >= m_reconnectAt)
            connectNow();
        xmpp_run_once(m_ctx, 20);
    }
    if (m_conn && m_online) {
        xmpp_disconnect(m_conn);
        for (int i = 0; i < 50 && m_online; ++i)
            xmpp_run_once(m_ctx, 20);
    }
    if (m_conn)
        xmpp_conn_release(m_conn);
    xmpp_ctx_free(m_ctx);
}

void Session::connectNow()
{
    m_reconnectPending = false;
    // One connection object for the session's life, its handlers kept
    // across reconnections. libstrophe's stream resumption is off: on resuming
    // it sends again only what its count says the server lacks, and that
    // count can miss the stanza in flight at the cut, which the outbox would
    // then send after its successors. The outbox alone resends, in order.
    if (!m_conn) {
        m_conn = xmpp_conn_new(m_ctx);
        xmpp_conn_set_flags(m_conn, XMPP_CONN_FLAG_DISABLE_TLS | XMPP_CONN_FLAG_DISABLE_SM);
        const QString jid = m_param.identifier + '@' + m_server.domain + '/' + kSessionResource;
        xmpp_conn_set_jid(m_conn, jid.toUtf8().constData());
        xmpp_conn_set_pass(m_conn, m_param.userSig.toUtf8().constData());
        xmpp_handler_add(m_conn, messageHandler, nullptr, "message", nullptr, this);
        xmpp_handler_add(m_conn, presenceHandler, nullptr, "presence", nullptr, this);
    }
    m_streamOpened = false;
    if (xmpp_connect_client(m_conn, m_server.host.toUtf8().constData(), m_server.port, connHandler, this) != XMPP_EOK)
        scheduleReconnect();
}

void Session::scheduleReconnect()
{
    if (!m_everConnected) {
        toMain([fail = m_loginFail] {
            if (fail)
                fail(ConnectFailed, errorText(ConnectFailed));
        });
        return;
    }
    m_reconnectPending = true;
    m_reconnectAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_backoffMs);
    m_backoffMs = std::min(m_backoffMs * 2, kSessionMaxBackoffMs);
}

void Session::connHandler(xmpp_conn_t *, xmpp_conn_event_t status, int error, xmpp_stream_error_t *streamError,
                          void *self)
{
    static_cast<Session *>(self)->onConnection(status, error, streamError);
}

void Session::onConnection(xmpp_conn_event_t status, int error, xmpp_stream_error_t *streamError)
{
    if (status == XMPP_CONN_CONNECT) {
        const bool first = !m_everConnected;
        m_everConnected = m_online = true;
        m_backoffMs = 500;
        // Asking for the roster makes the session one the server tells of
        // subscription answers.
        xmpp_stanza_t *roster = xmpp_iq_new(m_ctx, "get", "roster");
        xmpp_stanza_t *query = xmpp_stanza_new(m_ctx);
        xmpp_stanza_set_name(query, "query");
        xmpp_stanza_set_ns(query, "jabber:iq:roster");
        xmpp_stanza_add_child(roster, query);
        xmpp_stanza_release(query);
        xmpp_send(m_conn, roster);
        xmpp_stanza_release(roster);
        xmpp_stanza_t *presence = xmpp_presence_new(m_ctx);
        xmpp_send(m_conn, presence);
        xmpp_stanza_release(presence);
        // Logged in once the server has handled the presence: until then a
        // message to this account would go to its offline store instead.
        sendPing(first ? "ready-first" : "ready-again", readyHandler);
        return;
    }
    const bool wasOnline = m_online;
    m_online = false;
    if (m_quit)
        return;
    if (!m_everConnected) {
        // A link that never opened fails, or errs; one refused after the stream opened is the login.
        const int code = status == XMPP_CONN_FAIL || error != 0 || !m_streamOpened ? ConnectFailed : AuthFailed;
        m_quit = true;
        toMain([fail = m_loginFail, code] {
            if (fail)
                fail(code, errorText(code));
        });
        return;
    }
    if (streamError && streamError->type == XMPP_SE_CONFLICT) {
        m_quit = true;
        toMain([this] {
            if (m_events.forcedOffline)
                m_events.forcedOffline();
        });
        return;
    }
    if (wasOnline) {
        toMain([this] {
            if (m_events.disconnected)
                m_events.disconnected(Disconnected, errorText(Disconnected));
        });
    }
    scheduleReconnect();
}

// libstrophe says nothing to its handlers before the login; its log says
// when the server first spoke. The lines are read for that and dropped: they
// carry the SASL exchange.
void Session::streamWatcher(void *self, xmpp_log_level_t, const char *, const char *msg)
{
    if (msg && std::strncmp(msg, "RECV:", 5) == 0)
        static_cast<Session *>(self)->m_streamOpened = true;
}

int Session::presenceHandler(xmpp_conn_t *, xmpp_stanza_t *stanza, void *self)
{
    static_cast<Session *>(self)->onPresence(stanza);
    return 1;
}

// Subscription presences are the friend system notices of the system
// conversation: a request, an addition, a removal or refusal.
void Session::onPresence(xmpp_stanza_t *stanza)
{
    const QByteArray type = xmpp_stanza_get_type(stanza) ? xmpp_stanza_get_type(stanza) : "";
    const int kind = type == "subscribe" ? FriendSystemElem::Request
                   : type == "subscribed" ? FriendSystemElem::Added
                   : type == "unsubscribed" || type == "unsubscribe" ? FriendSystemElem::Deleted : 0;
    if (kind == 0)
        return;
    const QString from = localPart(xmpp_stanza_get_from(stanza));
    auto elem = std::make_shared<FriendSystemElem>();
    elem->kind = kind;
    elem->users = {from};
    Message message;
    message.addElem(elem);
    message.setSender(from);
    message.setConversation(ConversationType::System, QString());
    const char *id = xmpp_stanza_get_id(stanza);
    message.setMsgId(QStringLiteral("%1:%2:%3").arg(QString::fromLatin1(type), from,
                                                    id ? QString::fromUtf8(id) : QUuid::createUuid().toString()));
    message.setTimestamp(stampOf(stanza));
    message.setStatus(Message::Sent);
    toMain([this, message] { stored(message); });
}

void Session::sendPresence(const QString &to, const char *type)
{
    post([this, to, type] {
        if (!m_online)
            return;
        xmpp_stanza_t *presence = xmpp_presence_new(m_ctx);
        xmpp_stanza_set_type(presence, type);
        xmpp_stanza_set_to(presence, (to + '@' + m_server.domain).toUtf8().constData());
        xmpp_send(m_conn, presence);
        xmpp_stanza_release(presence);
    });
}

int Session::messageHandler(xmpp_conn_t *, xmpp_stanza_t *stanza, void *self)
{
    static_cast<Session *>(self)->onMessage(stanza);
    return 1;
}

void Session::onMessage(xmpp_stanza_t *stanza)
{
    const char *type = xmpp_stanza_get_type(stanza);
    if (!type || QByteArray(type) != "chat")
        return;
    const QList<ElemPtr> elems = wire::readElems(stanza, m_server.uploadBase);
    if (elems.isEmpty())
        return;
    Message message;
    for (const ElemPtr &elem : elems)
        message.addElem(elem);
    const QString sender = localPart(xmpp_stanza_get_from(stanza));
    message.setSender(sender);
    message.setSelf(sender == m_param.identifier);
    message.setConversation(ConversationType::C2C, sender);
    message.setMsgId(wire::originId(stanza));
    message.setTimestamp(stampOf(stanza));
    message.setStatus(Message::Sent);
    toMain([this, message] { stored(message); });
}

void Session::stored(const Message &received)
{
    Message message = received;
    message.setSession(weak_from_this());
    Store::Row row;
    row.msgId = message.msgId();
    row.type = int(message.conversationType());
    row.receiver = message.receiver();
    row.self = message.isSelf();
    row.sender = message.sender();
    row.timestamp = message.timestamp();
    row.status = message.status();
    row.elemsXml = wire::elemsXml(m_parseCtx, message.elems());
    // A message seen before (resent after a drop, or from the archive) is dropped.
    if (!m_store.addMessage(row))
        return;
    if (m_events.received)
        m_events.received(message);
}

void Session::sendMessage(ConversationType type, const QString &receiver, Message &message, Succ ok, Fail fail)
{
    message.setMsgId(QUuid::createUuid().toString(QUuid::WithoutBraces));
    message.setSender(m_param.identifier);
    message.setSelf(true);
    message.setTimestamp(QDateTime::currentSecsSinceEpoch());
    message.setStatus(Message::Sending);
    message.setConversation(type, receiver);
    message.setSession(weak_from_this());
    Store::Row row{message.msgId(), int(type), receiver, true, message.sender(), message.timestamp(),
                   Message::Sending, wire::elemsXml(m_parseCtx, message.elems())};
    if (!m_store.addMessage(row)) {
        if (fail)
            fail(StoreFailed, errorText(StoreFailed));
        return;
    }
    m_pending.insert(message.msgId(), {std::move(ok), std::move(fail), receiver, message.elems()});
    m_outbox.append(message.msgId());
    const QString msgId = message.msgId();
    fnd::Dispatch::after(kSessionAckTimeoutMs, [this, msgId] {
        if (!m_pending.contains(msgId))
            return;
        m_outbox.removeOne(msgId);
        const Pending pending = m_pending.take(msgId);
        m_store.setStatus(msgId, Message::Failed);
        if (pending.fail)
            pending.fail(SendTimeout, errorText(SendTimeout));
    }, m_context.get());
    post([this, receiver, msgId, elems = message.elems()] { sendOnThread(receiver, msgId, elems); });
}

void Session::reconnected()
{
    // Whatever the server has not acknowledged goes again, in order; the
    // receiver drops what it already has by its id.
    for (const QString &msgId : std::as_const(m_outbox)) {
        const Pending &pending = m_pending[msgId];
        post([this, msgId, receiver = pending.receiver, elems = pending.elems] {
            sendOnThread(receiver, msgId, elems);
        });
    }
    if (m_events.connected)
        m_events.connected();
}

void Session::acknowledged(const QString &msgId)
{
    if (!m_pending.contains(msgId))
        return;
    m_outbox.removeOne(msgId);
    const Pending pending = m_pending.take(msgId);
    m_store.setStatus(msgId, Message::Sent);
    if (pending.ok)
        pending.ok();
}

QList<Message> Session::storedMessages(ConversationType type, const QString &receiver, int count,
                                       const QString &beforeId)
{
    QList<Message> messages;
    for (const Store::Row &row : m_store.messages(int(type), receiver, count, beforeId)) {
        Message message;
        for (const ElemPtr &elem : elemsFromXml(row.elemsXml))
            message.addElem(elem);
        message.setMsgId(row.msgId);
        message.setSelf(row.self);
        message.setSender(row.sender);
        message.setTimestamp(row.timestamp);
        message.setStatus(row.status);
        message.setConversation(ConversationType(row.type), row.receiver);
        message.setSession(weak_from_this());
        messages.append(message);
    }
    return messages;
}

void Session::sendOnThread(const QString &to, const QString &msgId, const QList<ElemPtr> &elems)
{
    if (!m_online)
        return; // the outbox sends it again once connected
    const QString jid = to + '@' + m_server.domain;
    xmpp_stanza_t *message = wire::messageStanza(m_ctx, jid, QStringLiteral("chat"), msgId, elems);
    xmpp_send(m_conn, message);
    xmpp_stanza_release(message);
    // The server handles a stream's stanzas in order: the answer to a ping
    // sent right after the message says the server has the message.
    sendPing("ack-" + msgId.toUtf8(), ackHandler);
}

void Session::sendPing(const QByteArray &id, xmpp_handler handler)
{
    xmpp_stanza_t *ping = xmpp_iq_new(m_ctx, "get", id.constData());
    xmpp_stanza_set_to(ping, m_server.domain.toUtf8().constData());
    xmpp_stanza_t *body = xmpp_stanza_new(m_ctx);
    xmpp_stanza_set_name(body, "ping");
    xmpp_stanza_set_ns(body, "urn:xmpp:ping");
    xmpp_stanza_add_child(ping, body);
    xmpp_stanza_release(body);
    xmpp_id_handler_add(m_conn, handler, id.constData(), this);
    xmpp_send(m_conn, ping);
    xmpp_stanza_release(ping);
}

int Session::readyHandler(xmpp_conn_t *, xmpp_stanza_t *stanza, void *data)
{
    auto *self = static_cast<Session *>(data);
    const bool first = QByteArray(xmpp_stanza_get_id(stanza)) == "ready-first";
    self->toMain([self, first] {
        if (first && self->m_loginOk)
            self->m_loginOk();
        else if (!first)
            self->reconnected();
    });
    return 0;
}

int Session::ackHandler(xmpp_conn_t *, xmpp_stanza_t *stanza, void *data)
{
    auto *self = static_cast<Session *>(data);
    const QString msgId = QString::fromUtf8(xmpp_stanza_get_id(stanza)).mid(4); // after "ack-"
    self->toMain([self, msgId] { self->acknowledged(msgId); });
    return 0;
}

void Session::setActive(bool active)
{
    post([this, active] {
        if (!m_online)
            return;
        xmpp_stanza_t *csi = xmpp_stanza_new(m_ctx);
        xmpp_stanza_set_name(csi, active ? "active" : "inactive");
        xmpp_stanza_set_ns(csi, "urn:xmpp:csi:0");
        xmpp_send(m_conn, csi);
        xmpp_stanza_release(csi);
    });
}

QList<ElemPtr> Session::elemsFromXml(const QByteArray &xml) const
{
    return wire::elemsFromXml(m_parseCtx, xml);
}

} // namespace im
