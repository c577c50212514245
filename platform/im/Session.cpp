#include "im/Session.h"

#include "foundation/Dispatch.h"
#include "im/ErrorCode.h"
#include "im/Friendship.h"
#include "im/HttpFiles.h"
#include "im/Message.h"
#include "im/Uploader.h"
#include "im/Wire.h"

#include <QDateTime>
#include <QPointer>
#include <QRandomGenerator>
#include <QUuid>

#include <algorithm>
#include <cstring>
#include <mutex>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace im {
namespace {

constexpr int kSessionMaxBackoffMs = 4000;
constexpr int kSessionAckTimeoutMs = 30000;
// While the link is down the time left does not run: looked at again this often.
constexpr int kSessionAckRecheckMs = 100;
constexpr const char *kSessionResource = "kx";
constexpr int kSessionArchivePage = 100;
constexpr int kSessionPollMs = 20;
constexpr const char *kSessionArchiveReadKey = "archive_read";
constexpr int kSessionPageReserve = 100;

// The session whose thread this is: libstrophe's socket callback names
// only the connection.
thread_local Session *t_session = nullptr;

QString localPart(const char *jid)
{
    const QString text = QString::fromUtf8(jid ? jid : "");
    return text.section('@', 0, 0).section('/', 0, 0);
}

qint64 stampOf(xmpp_stanza_t *delay)
{
    const char *stamp = delay ? xmpp_stanza_get_attribute(delay, "stamp") : nullptr;
    const QDateTime time = stamp ? QDateTime::fromString(QString::fromLatin1(stamp), Qt::ISODate) : QDateTime();
    return time.isValid() ? time.toSecsSinceEpoch() : QDateTime::currentSecsSinceEpoch();
}

Store::Row rowOf(xmpp_ctx_t *ctx, const Message &message, const QString &archiveId)
{
    Store::Row row;
    row.msgId = message.msgId();
    row.type = int(message.conversationType());
    row.receiver = message.receiver();
    row.self = message.isSelf();
    row.sender = message.sender();
    row.timestamp = message.timestamp();
    row.status = message.status();
    row.elemsXml = wire::elemsXml(ctx, message.elems());
    row.archiveId = archiveId;
    return row;
}

} // namespace

struct Session::HistoryRequest {
    ConversationType type = ConversationType::C2C;
    QString receiver;
    int needed = 0;
    std::function<void()> done;
    QList<Store::Row> found; // a page's results, oldest first
};

Session::Session(const ServerAddress &server, const LoginParam &param, const QString &storePath, Events events)
    : m_server(server)
    , m_param(param)
    , m_events(std::move(events))
    , m_store(storePath)
    , m_parseCtx(xmpp_ctx_new(nullptr, nullptr))
    , m_context(std::make_unique<QObject>())
    , m_roomTips(std::make_unique<RoomTips>(param.identifier, server.domain))
    , m_wakeFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    HttpFiles::setTrustedBase(m_server.uploadBase);
    // The outbox lives in memory: what an earlier session left sending will
    // never go, and shows as failed so that the user can send it again.
    if (m_store.isOpen())
        m_store.failUnsent();
}

Session::~Session()
{
    m_quit = true;
    if (m_thread.joinable())
        m_thread.join();
    xmpp_ctx_free(m_parseCtx);
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

void Session::start(Succ ok, Fail fail)
{
    m_loginOk = std::move(ok);
    m_loginFail = std::move(fail);
    m_lastArchiveId = m_store.lastArchiveId();
    m_archiveRead = !m_lastArchiveId.isEmpty() || m_store.meta(kSessionArchiveReadKey) == QLatin1String("1");
    m_thread = std::thread([this] { run(); });
}

void Session::post(Command command)
{
    {
        std::lock_guard lock(m_mutex);
        m_commands.push_back(std::move(command));
    }
    // The session's thread waits on its socket and this counter: the
    // command goes now, not at the end of the wait. A counter cannot miss a
    // wake that comes just before the wait begins, as a signal could.
    const quint64 one = 1;
    if (m_wakeFd >= 0)
        (void)::write(m_wakeFd, &one, sizeof one);
}

void Session::toMain(std::function<void()> task)
{
    fnd::Dispatch::main(std::move(task), m_context.get());
}

void Session::run()
{
    const xmpp_log_t watcher{&Session::streamWatcher, this};
    m_ctx = xmpp_ctx_new(nullptr, &watcher);
    t_session = this;
    connectNow();
    while (!m_quit) {
        quint64 wakes = 0;
        (void)::read(m_wakeFd, &wakes, sizeof wakes);
        std::vector<Command> commands;
        {
            std::lock_guard lock(m_mutex);
            commands.swap(m_commands);
        }
        for (Command &command : commands)
            command();
        if (m_reconnectPending && std::chrono::steady_clock::now() >= m_reconnectAt)
            connectNow();
        // What is ready now, and what waits to be written; then the wait.
        xmpp_run_once(m_ctx, 0);
        waitForWork();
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

// Until the socket has something to read (or room for what waits to be
// written, or its connection completes), a command is posted, or the poll
// time passes (libstrophe's timers).
void Session::waitForWork()
{
    pollfd fds[2] = {{m_wakeFd, POLLIN, 0}, {m_sockFd, POLLIN, 0}};
    const bool socket = m_sockFd >= 0 && m_conn && !xmpp_conn_is_disconnected(m_conn);
    if (socket && (xmpp_conn_is_connecting(m_conn) || xmpp_conn_send_queue_len(m_conn) > 0))
        fds[1].events |= POLLOUT;
    // What the server sends is acknowledged at once, not after the delay
    // the system would take: a server that waits for our acknowledgement
    // before its next small write (Nagle's wait) would else hold a message
    // behind the answer to our last ping. The system forgets this after a
    // while, so it is asked for before every wait.
    if (socket) {
        const int on = 1;
        ::setsockopt(m_sockFd, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
    }
    ::poll(fds, socket ? 2 : 1, kSessionPollMs);
}

// A stanza is written as soon as it is sent: with Nagle's wait, the second
// of two small writes (a message, then the ping that confirms it) would sit
// until the server acknowledged the first, which it delays.
int Session::sockoptHandler(xmpp_conn_t *, void *sock)
{
    const int fd = *static_cast<int *>(sock);
    if (t_session)
        t_session->m_sockFd = fd;
    const int on = 1;
    return ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

void Session::connectNow()
{
    m_reconnectPending = false;
    // A fresh connection object for every attempt: one reused after a link
    // cut while it was still connecting could stay disconnected without a
    // word. libstrophe's stream resumption is off: on resuming it sends
    // again only what its count says the server lacks, and that count can
    // miss the stanza in flight at the cut, which the outbox would then send
    // after its successors. The outbox alone resends, in order.
    if (m_conn)
        xmpp_conn_release(m_conn);
    m_conn = xmpp_conn_new(m_ctx);
    m_sockFd = -1;
    xmpp_conn_set_sockopt_callback(m_conn, &Session::sockoptHandler);
    xmpp_conn_set_flags(m_conn, XMPP_CONN_FLAG_DISABLE_TLS | XMPP_CONN_FLAG_DISABLE_SM);
    const QString jid = m_param.identifier + '@' + m_server.domain + '/' + kSessionResource;
    xmpp_conn_set_jid(m_conn, jid.toUtf8().constData());
    xmpp_conn_set_pass(m_conn, m_param.userSig.toUtf8().constData());
    xmpp_handler_add(m_conn, messageHandler, nullptr, "message", nullptr, this);
    xmpp_handler_add(m_conn, presenceHandler, nullptr, "presence", nullptr, this);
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
    // A little jitter, so retries do not keep meeting a link that drops at a
    // steady beat at the same moment.
    const int jitter = int(QRandomGenerator::global()->bounded(m_backoffMs / 4 + 1));
    m_reconnectAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_backoffMs + jitter);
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
        // What arrived while the link was down (and never reached us, or
        // reached a dead link) is in the archive, and only there: the server
        // keeps no offline copies for an account that reads its archive. So
        // the presence goes first, live messages are held while the archive
        // is read from the last id we have, and let through after it. A
        // first login without a place in the archive first learns where the
        // archive ends.
        xmpp_stanza_t *presence = xmpp_presence_new(m_ctx);
        xmpp_send(m_conn, presence);
        xmpp_stanza_release(presence);
        rejoinRooms();
        m_catchUpFirst = first;
        m_holdingLive = true;
        if (first && m_lastArchiveId.isEmpty() && !m_archiveRead)
            markArchiveEnd();
        else
            catchUp(m_lastArchiveId);
        return;
    }
    const bool wasOnline = m_online;
    m_online = false;
    m_sockFd = -1; // closed with the link
    m_catchUpId.clear();
    m_markingEnd = false;
    // Held messages are dropped with the link: the archive still has them,
    // after the last id, which they have not moved.
    m_holdingLive = false;
    m_held.clear();
    m_roomArchive.dropped();
    // History asked of this link gets no answer now: what the store has is what there is.
    for (const std::shared_ptr<HistoryRequest> &request : std::as_const(m_historyQueries))
        toMain([request] { request->done(); });
    m_historyQueries.clear();
    dropIqs();
    toMain([this] { setOnline(false); });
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

int Session::presenceHandler(xmpp_conn_t *, xmpp_stanza_t *stanza, void *data)
{
    auto *self = static_cast<Session *>(data);
    if (!self->fromRoom(stanza))
        self->onPresence(stanza);
    return 1;
}

// A group room's stanza goes to the room's watchers on the main thread.
bool Session::fromRoom(xmpp_stanza_t *stanza)
{
    const QString from = QString::fromUtf8(xmpp_stanza_get_from(stanza) ? xmpp_stanza_get_from(stanza) : "");
    const QString room = from.section('/', 0, 0);
    if (!room.endsWith(QStringLiteral("@groups.") + m_server.domain))
        return false;
    const QByteArray name = xmpp_stanza_get_name(stanza) ? xmpp_stanza_get_name(stanza) : "";
    const QByteArray type = xmpp_stanza_get_type(stanza) ? xmpp_stanza_get_type(stanza) : "";
    if (name == "message" && xmpp_stanza_get_child_by_name_and_ns(stanza, "result", archive::kMamNs)) {
        onRoomArchived(room, stanza);
        return true;
    }
    iq::Answer answer = type == "error" ? iq::errorOf(stanza) : iq::Answer{};
    answer.xml = iq::toText(m_ctx, stanza);
    if (answer.ok() && type == "groupchat" && !xmpp_stanza_get_child_by_name(stanza, "subject")) {
        // A group's message; ours comes back too, which tells us the room has it.
        if (std::optional<Message> message = groupMessageOf(stanza, xmpp_stanza_get_child_by_ns(stanza, "urn:xmpp:delay")))
            roomMessage(room, *message, archive::stanzaId(stanza, room));
        return true;
    }
    if (name == "presence" && from.section('/', 1) == m_param.identifier)
        ownRoomPresence(room, stanza);
    // A message the room sends back as an error is one of ours it refused.
    const char *id = xmpp_stanza_get_id(stanza);
    const QString refusedId = name == "message" && type == "error" && id ? QString::fromUtf8(id) : QString();
    xmpp_stanza_t *subject = answer.ok() ? xmpp_stanza_get_child_by_name(stanza, "subject") : nullptr;
    const std::optional<QString> subjectText = subject ? std::optional(wire::text(subject)) : std::nullopt;
    toMain([this, room, answer, subjectText, refusedId] {
        if (!refusedId.isEmpty())
            refused(refusedId, answer);
        if (subjectText)
            m_roomSubjects.insert(room, *subjectText);
        if (answer.ok()) {
            const iq::Parsed parsed(m_parseCtx, answer.xml);
            if (std::optional<Message> notice = parsed.root() ? m_roomTips->read(parsed.root()) : std::nullopt)
                stored(*notice);
        }
        roomPresence(room, answer);
    });
    return true;
}

// A group's message, live or from the room's archive: from room/nick.
std::optional<Message> Session::groupMessageOf(xmpp_stanza_t *stanza, xmpp_stanza_t *delay) const
{
    const char *type = xmpp_stanza_get_type(stanza);
    if (!type || QByteArray(type) != "groupchat" || xmpp_stanza_get_child_by_name(stanza, "subject"))
        return std::nullopt;
    const QList<ElemPtr> elems = wire::readElems(stanza, m_server.uploadBase);
    if (elems.isEmpty())
        return std::nullopt;
    const QString from = QString::fromUtf8(xmpp_stanza_get_from(stanza) ? xmpp_stanza_get_from(stanza) : "");
    Message message;
    for (const ElemPtr &elem : elems)
        message.addElem(elem);
    const QString nick = from.section('/', 1);
    message.setSender(nick);
    message.setSelf(nick == m_param.identifier);
    message.setConversation(ConversationType::Group, from.section('@', 0, 0));
    message.setMsgId(wire::originId(stanza));
    message.setTimestamp(stampOf(delay));
    message.setStatus(Message::Sent);
    return message;
}

void Session::roomMessage(const QString &room, const Message &message, const QString &archiveId)
{
    if (m_roomArchive.holding(room))
        m_roomArchive.hold(room, message, archiveId);
    else
        passOnRoom(room, message, archiveId);
}

void Session::passOnRoom(const QString &room, const Message &message, const QString &archiveId)
{
    m_roomArchive.seen(room, archiveId);
    toMain([this, message, archiveId] {
        stored(message, archiveId);
        if (message.isSelf())
            acknowledged(message.msgId());
    });
}

// The room told us about ourselves: in (entered, or entered again after a
// new login), or out (left, removed, refused).
void Session::ownRoomPresence(const QString &room, xmpp_stanza_t *stanza)
{
    const char *type = xmpp_stanza_get_type(stanza);
    if (type && (QByteArray(type) == "unavailable" || QByteArray(type) == "error")) {
        if (m_roomArchive.holding(room))
            roomCaughtUp(room);
        m_roomArchive.left(room);
        return;
    }
    if (m_roomArchive.holding(room)) {
        // Back in after a new login: what the room said meanwhile is in its
        // archive, after the last id we saw.
        m_roomArchive.entered(room);
        askRoomArchive(room, RoomArchive::QueryKind::CatchUp, m_roomArchive.lastId(room));
    } else if (m_roomArchive.entered(room) && !m_roomArchive.knowsEnd(room)) {
        askRoomArchive(room, RoomArchive::QueryKind::MarkEnd, {});
    }
}

// After a new login the server has us in no room: we enter again those we
// were in, without the room's replay (its archive says what we missed).
void Session::rejoinRooms()
{
    for (const QString &room : m_roomArchive.rejoin()) {
        toMain([this, groupId = room.section('@', 0, 0)] { m_roomTips->reentering(groupId); });
        xmpp_stanza_t *presence = xmpp_presence_new(m_ctx);
        xmpp_stanza_set_to(presence, (room + '/' + m_param.identifier).toUtf8().constData());
        xmpp_stanza_t *x = iq::element(m_ctx, "x", "http://jabber.org/protocol/muc");
        xmpp_stanza_t *history = iq::element(m_ctx, "history");
        xmpp_stanza_set_attribute(history, "maxstanzas", "0");
        iq::adopt(x, history);
        iq::adopt(presence, x);
        xmpp_send(m_conn, presence);
        xmpp_stanza_release(presence);
    }
}

void Session::askRoomArchive(const QString &room, RoomArchive::QueryKind kind, const QString &after)
{
    archive::Query query;
    query.queryId = QStringLiteral("room-%1").arg(++m_querySerial);
    query.to = room;
    query.after = after;
    query.fromEnd = kind == RoomArchive::QueryKind::MarkEnd;
    query.max = kind == RoomArchive::QueryKind::MarkEnd ? 1 : kSessionArchivePage;
    m_roomArchive.asked(query.queryId, room, kind);
    askArchive(query);
}

void Session::onRoomArchived(const QString &room, xmpp_stanza_t *wrapper)
{
    archive::Result result;
    if (!archive::readResult(wrapper, room, result))
        return;
    std::optional<Message> message = groupMessageOf(result.message, result.delay);
    if (m_roomArchive.isQuery(result.queryId)) {
        const auto [asked, kind] = m_roomArchive.query(result.queryId);
        if (asked != room || kind != RoomArchive::QueryKind::CatchUp)
            return;
        if (message)
            passOnRoom(room, *message, result.archiveId);
        else
            m_roomArchive.seen(room, result.archiveId);
    } else if (const auto request = m_historyQueries.value(result.queryId); request && message) {
        request->found.append(rowOf(m_ctx, *message, result.archiveId));
    }
}

void Session::onRoomArchiveFin(const QString &queryId, const archive::Fin &fin)
{
    const auto [room, kind] = m_roomArchive.query(queryId);
    m_roomArchive.answered(queryId);
    if (kind == RoomArchive::QueryKind::MarkEnd) {
        // Live messages may have told us a later place already.
        if (!m_roomArchive.knowsEnd(room))
            m_roomArchive.seen(room, fin.last);
        return;
    }
    if (fin.ok && !fin.complete && !fin.last.isEmpty())
        askRoomArchive(room, RoomArchive::QueryKind::CatchUp, fin.last);
    else
        roomCaughtUp(room); // an archive that cannot be read leaves the live messages to come
}

void Session::roomCaughtUp(const QString &room)
{
    for (const auto &[message, archiveId] : m_roomArchive.release(room))
        passOnRoom(room, message, archiveId);
}

void Session::watchPresence(const QString &roomJid, PresenceWatcher watcher)
{
    m_presenceWatchers.insert(roomJid, std::move(watcher));
}

void Session::roomPresence(const QString &room, const iq::Answer &answer)
{
    // Taken out first: a watcher may add others while it runs.
    const QList<PresenceWatcher> watchers = m_presenceWatchers.values(room);
    m_presenceWatchers.remove(room);
    for (const PresenceWatcher &watcher : watchers) {
        if (!watcher(answer))
            m_presenceWatchers.insert(room, watcher);
    }
}

void Session::sendStanza(IqBuild build)
{
    post([this, build = std::move(build)] {
        if (!m_online)
            return;
        xmpp_stanza_t *stanza = build(m_ctx);
        xmpp_send(m_conn, stanza);
        xmpp_stanza_release(stanza);
    });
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
    message.setTimestamp(stampOf(xmpp_stanza_get_child_by_ns(stanza, "urn:xmpp:delay")));
    message.setStatus(Message::Sent);
    toMain([this, message, type, from] {
        // A request to us stays open until answered or withdrawn; an answer closes ours.
        if (type == "subscribe")
            m_store.addPendency(Friendship::ComeIn, from, message.timestamp());
        else if (type == "unsubscribe")
            m_store.removePendency(Friendship::ComeIn, from);
        else
            m_store.removePendency(Friendship::SendOut, from);
        stored(message);
    });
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

int Session::messageHandler(xmpp_conn_t *, xmpp_stanza_t *stanza, void *data)
{
    auto *self = static_cast<Session *>(data);
    if (!self->fromRoom(stanza))
        self->onMessage(stanza);
    return 1;
}

void Session::onMessage(xmpp_stanza_t *stanza)
{
    if (xmpp_stanza_get_child_by_name_and_ns(stanza, "result", archive::kMamNs)) {
        onArchived(stanza);
        return;
    }
    std::optional<Message> message = messageOf(stanza, xmpp_stanza_get_child_by_ns(stanza, "urn:xmpp:delay"));
    if (!message)
        return;
    const QString archiveId = archive::stanzaId(stanza, m_param.identifier + '@' + m_server.domain);
    if (m_holdingLive)
        m_held.append({*message, archiveId});
    else
        passOn(*message, archiveId);
}

void Session::passOn(const Message &message, const QString &archiveId)
{
    if (!archiveId.isEmpty())
        m_lastArchiveId = archiveId;
    toMain([this, message, archiveId] { stored(message, archiveId); });
}

// A one-to-one message, ours (from another of our sessions, or the
// archive) or the peer's.
std::optional<Message> Session::messageOf(xmpp_stanza_t *stanza, xmpp_stanza_t *delay) const
{
    const char *type = xmpp_stanza_get_type(stanza);
    if (!type || QByteArray(type) != "chat")
        return std::nullopt;
    const QList<ElemPtr> elems = wire::readElems(stanza, m_server.uploadBase);
    if (elems.isEmpty())
        return std::nullopt;
    Message message;
    for (const ElemPtr &elem : elems)
        message.addElem(elem);
    const QString sender = localPart(xmpp_stanza_get_from(stanza));
    const bool self = sender == m_param.identifier;
    message.setSender(sender);
    message.setSelf(self);
    message.setConversation(ConversationType::C2C, self ? localPart(xmpp_stanza_get_to(stanza)) : sender);
    message.setMsgId(wire::originId(stanza));
    message.setTimestamp(stampOf(delay));
    message.setStatus(Message::Sent);
    return message;
}

void Session::onArchived(xmpp_stanza_t *wrapper)
{
    archive::Result result;
    if (!archive::readResult(wrapper, m_param.identifier + '@' + m_server.domain, result))
        return;
    std::optional<Message> message = messageOf(result.message, result.delay);
    if (result.queryId == m_catchUpId && !m_catchUpId.isEmpty() && !m_markingEnd) {
        if (message)
            passOn(*message, result.archiveId);
        else
            passOnRoomNotice(result);
    } else if (const auto request = m_historyQueries.value(result.queryId); request && message) {
        request->found.append(rowOf(m_ctx, *message, result.archiveId));
    }
}

// What a group's room told the account itself (an application to a group
// it runs) and the archive kept for it: missed live while away, or lost on
// a link that died under it.
void Session::passOnRoomNotice(const archive::Result &result)
{
    m_lastArchiveId = result.archiveId;
    const QString from = QString::fromUtf8(xmpp_stanza_get_from(result.message) ? xmpp_stanza_get_from(result.message) : "");
    if (!from.endsWith(QStringLiteral("@groups.") + m_server.domain)
        || !xmpp_stanza_get_child_by_name_and_ns(result.message, "apply", wire::kElemsNs))
        return;
    const QByteArray xml = iq::toText(m_ctx, result.message);
    const qint64 stamp = stampOf(result.delay);
    toMain([this, xml, stamp, archiveId = result.archiveId] {
        const iq::Parsed parsed(m_parseCtx, xml);
        std::optional<Message> notice = parsed.root() ? m_roomTips->read(parsed.root()) : std::nullopt;
        if (!notice)
            return;
        notice->setTimestamp(stamp);
        stored(*notice, archiveId);
    });
}

// Caught up: the held live messages follow the archive's (those it had
// too are dropped as seen), and the session is ready once the server has
// answered a ping sent after the presence.
void Session::caughtUp(bool first, bool read)
{
    m_catchUpId.clear();
    m_holdingLive = false;
    for (const auto &[message, archiveId] : std::exchange(m_held, {}))
        passOn(message, archiveId);
    // The place is kept even when no message moved it (the archive was
    // empty, or held only notices): the next login reads on from there
    // instead of starting at the archive's end and passing over what came
    // while the account was away. An archive that could not be read is
    // not marked read: the next login, finding no place, would take all of
    // it for news.
    m_archiveRead = m_archiveRead || read;
    toMain([this, place = m_lastArchiveId, read] {
        if (read)
            m_store.setMeta(kSessionArchiveReadKey, QStringLiteral("1"));
        if (!place.isEmpty())
            m_store.setLastArchiveId(place);
    });
    sendPing(first ? "ready-first" : "ready-again", readyHandler);
}

void Session::catchUp(const QString &after)
{
    archive::Query query;
    query.queryId = m_catchUpId = QStringLiteral("mam-%1").arg(++m_querySerial);
    query.after = after; // none: the archive was empty at the login, all of it is news
    query.max = kSessionArchivePage;
    askArchive(query);
}

void Session::markArchiveEnd()
{
    archive::Query query;
    query.queryId = m_catchUpId = QStringLiteral("mam-%1").arg(++m_querySerial);
    query.fromEnd = true;
    query.max = 1;
    m_markingEnd = true;
    askArchive(query);
}

void Session::askArchive(const archive::Query &query)
{
    xmpp_stanza_t *iq = archive::queryStanza(m_ctx, query);
    xmpp_id_handler_add(m_conn, archiveHandler, query.queryId.toUtf8().constData(), this);
    xmpp_send(m_conn, iq);
    xmpp_stanza_release(iq);
}

int Session::archiveHandler(xmpp_conn_t *, xmpp_stanza_t *stanza, void *data)
{
    auto *self = static_cast<Session *>(data);
    self->onArchiveFin(QString::fromUtf8(xmpp_stanza_get_id(stanza)), archive::readFin(stanza));
    return 0;
}

void Session::onArchiveFin(const QString &queryId, const archive::Fin &fin)
{
    if (m_roomArchive.isQuery(queryId)) {
        if (m_online)
            onRoomArchiveFin(queryId, fin);
        return;
    }
    if (queryId == m_catchUpId && m_online && m_markingEnd) {
        m_markingEnd = false;
        m_lastArchiveId = fin.last;
        caughtUp(m_catchUpFirst, fin.ok);
        return;
    }
    if (queryId == m_catchUpId && m_online) {
        if (fin.ok && !fin.complete && !fin.last.isEmpty()) {
            catchUp(fin.last);
            return;
        }
        // An archive that cannot be read leaves the live messages to come.
        caughtUp(m_catchUpFirst, fin.ok);
        return;
    }
    if (const std::shared_ptr<HistoryRequest> request = m_historyQueries.take(queryId))
        toMain([this, request, fin] { historyPage(request, fin); });
}

void Session::fetchHistory(ConversationType type, const QString &receiver, int count, std::function<void()> done)
{
    auto request = std::make_shared<HistoryRequest>();
    request->type = type;
    request->receiver = receiver;
    request->needed = count;
    request->done = std::move(done);
    askHistory(request, m_store.oldestArchiveId(int(type), receiver));
}

// The page before an archive id (the newest page without one).
void Session::askHistory(const std::shared_ptr<HistoryRequest> &request, const QString &before)
{
    archive::Query query;
    // A group's history is its room's archive; a peer's, the account's with them.
    if (request->type == ConversationType::Group)
        query.to = request->receiver + QStringLiteral("@groups.") + m_server.domain;
    else
        query.with = request->receiver + '@' + m_server.domain;
    query.before = before;
    query.fromEnd = before.isEmpty();
    query.max = std::min(request->needed, kSessionArchivePage);
    post([this, request, query]() mutable {
        if (!m_online) {
            toMain([request] { request->done(); });
            return;
        }
        query.queryId = QStringLiteral("mam-%1").arg(++m_querySerial);
        m_historyQueries.insert(query.queryId, request);
        askArchive(query);
    });
}

// On the main thread: keeps a page's new messages and asks for the one
// before it while the request is short and the archive has more.
void Session::historyPage(const std::shared_ptr<HistoryRequest> &request, const archive::Fin &fin)
{
    const QList<Store::Row> added = m_store.addHistory(int(request->type), request->receiver, request->found);
    request->needed -= int(added.size());
    request->found.clear();
    if (request->needed <= 0 || !fin.ok || fin.complete || fin.first.isEmpty())
        request->done();
    else
        askHistory(request, fin.first);
}

void Session::stored(const Message &received, const QString &archiveId)
{
    Message message = received;
    message.setSession(weak_from_this());
    // A message seen before (resent after a drop, or from the archive) is dropped.
    if (!m_store.addMessage(rowOf(m_parseCtx, message, archiveId)))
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
    if (!m_store.addMessage(rowOf(m_parseCtx, message, QString()))) {
        if (fail)
            fail(StoreFailed, errorText(StoreFailed));
        return;
    }
    // Where it goes: the peer's account, or the group's room.
    const QString destination = type == ConversationType::Group ? receiver + QStringLiteral("@groups.") + m_server.domain
                                                                : receiver + '@' + m_server.domain;
    // Pictures, sounds and files go up first; the message carries their
    // copies. Until it is ready it holds back the messages written after it.
    const bool upload = Uploader::needed(message.elems());
    queueSend(destination, message.msgId(), message.elems(), !upload, std::move(ok), std::move(fail));
    if (!upload)
        return;
    const std::weak_ptr<Session> weak = weak_from_this();
    Uploader::run(shared_from_this(), message.elems(), [weak, destination, msgId = message.msgId()](int code,
                                                                                                const QString &text) {
        if (const std::shared_ptr<Session> self = weak.lock())
            self->uploaded(destination, msgId, code, text);
    });
}

void Session::queueSend(const QString &destination, const QString &msgId, const QList<ElemPtr> &elems, bool ready,
                        Succ ok, Fail fail)
{
    m_lines[destination].append({msgId, elems, std::move(ok), std::move(fail), ready});
    flushLine(destination);
}

void Session::uploaded(const QString &destination, const QString &msgId, int code, const QString &text)
{
    QList<Waiting> &line = m_lines[destination];
    const auto it = std::find_if(line.begin(), line.end(), [&](const Waiting &w) { return w.msgId == msgId; });
    if (it == line.end())
        return;
    if (code == Ok && m_store.setElems(msgId, wire::elemsXml(m_parseCtx, it->elems))) {
        it->ready = true;
    } else {
        const Fail fail = it->fail;
        line.erase(it);
        m_store.setStatus(msgId, Message::Failed);
        if (fail)
            fail(code != Ok ? code : int(StoreFailed), code != Ok ? text : errorText(StoreFailed));
    }
    flushLine(destination);
}

// The ready messages at the head of a destination's line go to the outbox, in order.
void Session::flushLine(const QString &destination)
{
    const auto it = m_lines.find(destination);
    if (it == m_lines.end())
        return;
    while (!it->isEmpty() && it->first().ready) {
        Waiting next = it->takeFirst();
        dispatch(destination, next.msgId, next.elems, std::move(next.ok), std::move(next.fail));
    }
    if (it->isEmpty())
        m_lines.erase(it);
}

void Session::dispatch(const QString &destination, const QString &msgId, const QList<ElemPtr> &elems, Succ ok,
                       Fail fail)
{
    m_pending.insert(msgId, {std::move(ok), std::move(fail), destination, elems});
    m_outbox.append(msgId);
    m_pending[msgId].onlineAtSend = onlineMs();
    watchAcknowledgements();
    post([this, destination, msgId, elems] { sendOnThread(destination, msgId, elems); });
}

// Time online only counts: a message written while the link is down
// waits for it, and fails once it has been online 30 s without an answer.
qint64 Session::onlineMs() const
{
    return m_onlineMs + (m_onlineSince.isValid() ? m_onlineSince.elapsed() : 0);
}

void Session::setOnline(bool online)
{
    if (online && !m_onlineSince.isValid()) {
        m_onlineSince.start();
    } else if (!online && m_onlineSince.isValid()) {
        m_onlineMs += m_onlineSince.elapsed();
        m_onlineSince.invalidate();
    }
}

// One timer for the whole outbox, set for its oldest message: the outbox
// is in the order sent, so none times out before its head. A timer per
// message would keep thousands waiting their 30 s in a busy chat, and
// every new one costs its insertion among them.
void Session::watchAcknowledgements()
{
    if (m_ackWatching || m_outbox.isEmpty())
        return;
    const qint64 left = kSessionAckTimeoutMs - (onlineMs() - m_pending[m_outbox.first()].onlineAtSend);
    m_ackWatching = true;
    fnd::Dispatch::after(int(std::max<qint64>(left, kSessionAckRecheckMs)), [this] {
        m_ackWatching = false;
        failUnacknowledged();
        watchAcknowledgements();
    }, m_context.get());
}

void Session::failUnacknowledged()
{
    while (!m_outbox.isEmpty()) {
        const QString msgId = m_outbox.first();
        if (onlineMs() - m_pending[msgId].onlineAtSend < kSessionAckTimeoutMs)
            return;
        m_outbox.removeFirst();
        const Pending pending = m_pending.take(msgId);
        m_store.setStatus(msgId, Message::Failed);
        if (pending.fail)
            pending.fail(SendTimeout, errorText(SendTimeout));
    }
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

// The room refused one of our messages: it failed, with the room's reason.
void Session::refused(const QString &msgId, const iq::Answer &answer)
{
    if (!m_pending.contains(msgId))
        return;
    m_outbox.removeOne(msgId);
    const Pending pending = m_pending.take(msgId);
    m_store.setStatus(msgId, Message::Failed);
    if (pending.fail)
        pending.fail(answer.code, answer.text);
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
    messages.reserve(std::max(0, std::min(count, kSessionPageReserve)));
    const std::weak_ptr<Session> self = weak_from_this();
    // A page names few senders: each is decoded once.
    QList<std::pair<QByteArray, QString>> senders;
    const auto senderOf = [&senders](QByteArrayView bytes) {
        for (const auto &[known, text] : std::as_const(senders)) {
            if (known == bytes)
                return text;
        }
        senders.append({bytes.toByteArray(), QString::fromUtf8(bytes)});
        return senders.last().second;
    };
    m_store.readPage(int(type), receiver, count, beforeId, [&](const Store::PageRow &row) {
        Message message;
        message.setElems(wire::elemsFromXml(m_parseCtx, QByteArray::fromRawData(row.elemsXml.data(),
                                                                                 row.elemsXml.size())));
        message.setMsgId(QString::fromUtf8(row.msgId));
        message.setSelf(row.self);
        message.setSender(senderOf(row.sender));
        message.setTimestamp(row.timestamp);
        message.setStatus(row.status);
        message.setConversation(type, receiver);
        message.setSession(self);
        messages.append(std::move(message));
    });
    return messages;
}

void Session::sendOnThread(const QString &jid, const QString &msgId, const QList<ElemPtr> &elems)
{
    if (!m_online)
        return; // the outbox sends it again once connected
    const bool group = jid.endsWith(QStringLiteral("@groups.") + m_server.domain);
    xmpp_stanza_t *message = wire::messageStanza(m_ctx, jid, group ? QStringLiteral("groupchat") : QStringLiteral("chat"),
                                                 msgId, elems);
    xmpp_send(m_conn, message);
    xmpp_stanza_release(message);
    // A room answers for itself: it sends the message back to us once it
    // has it, or an error when it refuses it.
    if (group)
        return;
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
        self->setOnline(true);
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

void Session::sendIq(IqBuild build, std::function<void(const iq::Answer &)> answer)
{
    post([this, build = std::move(build), answer = std::move(answer)] {
        if (!m_online) {
            toMain([answer] { answer({Disconnected, errorText(Disconnected), {}}); });
            return;
        }
        const QByteArray id = "iq-" + QByteArray::number(++m_querySerial);
        xmpp_stanza_t *stanza = build(m_ctx);
        xmpp_stanza_set_id(stanza, id.constData());
        m_iqAnswers.insert(id, answer);
        xmpp_id_handler_add(m_conn, iqHandler, id.constData(), this);
        xmpp_send(m_conn, stanza);
        xmpp_stanza_release(stanza);
    });
}

int Session::iqHandler(xmpp_conn_t *, xmpp_stanza_t *stanza, void *data)
{
    auto *self = static_cast<Session *>(data);
    const auto answer = self->m_iqAnswers.take(QByteArray(xmpp_stanza_get_id(stanza)));
    if (!answer)
        return 0;
    const char *type = xmpp_stanza_get_type(stanza);
    iq::Answer result = type && QByteArray(type) == "error" ? iq::errorOf(stanza) : iq::Answer{};
    if (result.ok())
        result.xml = iq::toText(self->m_ctx, stanza);
    self->toMain([answer, result] { answer(result); });
    return 0;
}

// A link that drops takes its unanswered iqs with it: their callers hear so.
void Session::dropIqs()
{
    for (const auto &answer : std::as_const(m_iqAnswers))
        toMain([answer] { answer({Disconnected, errorText(Disconnected), {}}); });
    m_iqAnswers.clear();
}

QList<ElemPtr> Session::elemsFromXml(const QByteArray &xml) const
{
    return wire::elemsFromXml(m_parseCtx, xml);
}

} // namespace im
