#pragma once

#include "im/Archive.h"
#include "im/Callbacks.h"
#include "im/Elem.h"
#include "im/Iq.h"
#include "im/LoginParam.h"
#include "im/Message.h"
#include "im/RoomArchive.h"
#include "im/RoomTips.h"
#include "im/Store.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMultiHash>
#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <strophe.h>

namespace im {

// Where the chat server is.
struct ServerAddress {
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = 8522;
    QString domain = QStringLiteral("kx.test");
    QString uploadBase = QStringLiteral("http://127.0.0.1:8523/"); // where received uploads may live
};

// One logged-in account: its libstrophe connection, run on a thread of its
// own, and its store. Every public member is called on the main thread, and
// every event comes back there (queued); the connection is touched only on
// the session's thread.
class Session : public std::enable_shared_from_this<Session> {
public:
    struct Events {
        std::function<void()> connected;                 // every connection after the first
        std::function<void(int, const QString &)> disconnected;
        std::function<void()> forcedOffline;
        std::function<void(const Message &)> received; // stored, not seen before
    };

    Session(const ServerAddress &server, const LoginParam &param, const QString &storePath, Events events);
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    // Connects; ok at the first connection, fail when it cannot be made.
    void start(Succ ok, Fail fail);
    // Stores the message (id, sender, time, status 1) and sends it; ok once
    // the server has it (status 2), fail after 30 s online without (status 3).
    void sendMessage(ConversationType type, const QString &receiver, Message &message, Succ ok, Fail fail);
    // Stored messages of a conversation, newest first, older than beforeId.
    QList<Message> storedMessages(ConversationType type, const QString &receiver, int count,
                                  const QString &beforeId);
    // Up to count older messages of a conversation from the server's archive
    // into the store, before the oldest stored one; done (on the main thread)
    // once they are there, or the archive has no more, or cannot be asked.
    void fetchHistory(ConversationType type, const QString &receiver, int count, std::function<void()> done);
    // A subscription presence ("subscribe", "subscribed", "unsubscribed").
    void sendPresence(const QString &to, const char *type);
    // Client state indication: active in the foreground.
    void setActive(bool active);
    // An iq built on the session's thread (its id is set here); the answer,
    // or Disconnected when the link is down or drops first, on the main thread.
    using IqBuild = std::function<xmpp_stanza_t *(xmpp_ctx_t *)>;
    void sendIq(IqBuild build, std::function<void(const iq::Answer &)> answer);
    // Presences and messages from a group's room, on the main thread, to the watcher
    // until it answers true (done); the answer's xml is the presence, or its
    // code the error the room sent.
    using PresenceWatcher = std::function<bool(const iq::Answer &)>;
    void watchPresence(const QString &roomJid, PresenceWatcher watcher);
    // The subject a room last sent us while we were in it.
    QString roomSubject(const QString &roomJid) const { return m_roomSubjects.value(roomJid); }
    // A stanza built on the session's thread and sent, when online.
    void sendStanza(IqBuild build);
    // For reading answers on the main thread.
    xmpp_ctx_t *parseContext() const { return m_parseCtx; }

    QString identifier() const { return m_param.identifier; }
    QString domain() const { return m_server.domain; }
    Store &store() { return m_store; }
    // Elements from stored XML, parsed on the main thread.
    QList<ElemPtr> elemsFromXml(const QByteArray &xml) const;

private:
    using Command = std::function<void()>;

    void post(Command command);            // to the session's thread
    void toMain(std::function<void()> task); // to the main thread, dropped once the session is gone
    void run();
    void connectNow();
    void waitForWork();
    static int sockoptHandler(xmpp_conn_t *, void *sock);
    void scheduleReconnect();
    void onConnection(xmpp_conn_event_t status, int error, xmpp_stream_error_t *streamError);
    void onMessage(xmpp_stanza_t *stanza);
    void acknowledged(const QString &msgId);
    qint64 onlineMs() const;
    void setOnline(bool online);
    void watchAcknowledgements();
    void failUnacknowledged();
    void reconnected();
    void stored(const Message &message, const QString &archiveId = {});
    std::optional<Message> messageOf(xmpp_stanza_t *stanza, xmpp_stanza_t *delay) const;
    void onArchived(xmpp_stanza_t *wrapper);
    void passOnRoomNotice(const archive::Result &result);
    void caughtUp(bool first, bool read);
    void passOn(const Message &message, const QString &archiveId);
    void catchUp(const QString &after);
    void markArchiveEnd();
    void askArchive(const archive::Query &query);
    static int archiveHandler(xmpp_conn_t *, xmpp_stanza_t *, void *);
    void onArchiveFin(const QString &queryId, const archive::Fin &fin);
    struct HistoryRequest;
    void askHistory(const std::shared_ptr<HistoryRequest> &request, const QString &before);
    void historyPage(const std::shared_ptr<HistoryRequest> &request, const archive::Fin &fin);
    void dispatch(const QString &destination, const QString &msgId, const QList<ElemPtr> &elems, Succ ok, Fail fail);
    void sendOnThread(const QString &jid, const QString &msgId, const QList<ElemPtr> &elems);

    static void connHandler(xmpp_conn_t *, xmpp_conn_event_t, int, xmpp_stream_error_t *, void *);
    static void streamWatcher(void *, xmpp_log_level_t, const char *, const char *);
    static int presenceHandler(xmpp_conn_t *, xmpp_stanza_t *, void *);
    void onPresence(xmpp_stanza_t *stanza);
    static int messageHandler(xmpp_conn_t *, xmpp_stanza_t *, void *);
    static int readyHandler(xmpp_conn_t *, xmpp_stanza_t *, void *);
    void sendPing(const QByteArray &id, xmpp_handler handler);
    static int ackHandler(xmpp_conn_t *, xmpp_stanza_t *, void *);
    static int iqHandler(xmpp_conn_t *, xmpp_stanza_t *, void *);
    void dropIqs();
    void roomPresence(const QString &room, const iq::Answer &answer);
    bool fromRoom(xmpp_stanza_t *stanza);
    std::optional<Message> groupMessageOf(xmpp_stanza_t *stanza, xmpp_stanza_t *delay) const;
    void roomMessage(const QString &room, const Message &message, const QString &archiveId);
    void passOnRoom(const QString &room, const Message &message, const QString &archiveId);
    void ownRoomPresence(const QString &room, xmpp_stanza_t *stanza);
    void rejoinRooms();
    void askRoomArchive(const QString &room, RoomArchive::QueryKind kind, const QString &after);
    void onRoomArchived(const QString &room, xmpp_stanza_t *wrapper);
    void onRoomArchiveFin(const QString &queryId, const archive::Fin &fin);
    void roomCaughtUp(const QString &room);
    void refused(const QString &msgId, const iq::Answer &answer);
    void queueSend(const QString &destination, const QString &msgId, const QList<ElemPtr> &elems, bool ready,
                   Succ ok, Fail fail);
    void uploaded(const QString &destination, const QString &msgId, int code, const QString &text);
    void flushLine(const QString &destination);

    const ServerAddress m_server;
    const LoginParam m_param;
    Events m_events;
    Store m_store;
    xmpp_ctx_t *m_parseCtx = nullptr; // main thread only
    std::unique_ptr<QObject> m_context;
    QMultiHash<QString, PresenceWatcher> m_presenceWatchers; // main thread only
    QHash<QString, QString> m_roomSubjects;                    // main thread only
    std::unique_ptr<RoomTips> m_roomTips;                      // main thread only

    // Session thread only.
    xmpp_ctx_t *m_ctx = nullptr;
    xmpp_conn_t *m_conn = nullptr;
    int m_sockFd = -1; // the connection's socket, once libstrophe has made it
    bool m_everConnected = false;
    bool m_online = false;
    bool m_streamOpened = false; // the server answered: a refusal now is the login's
    int m_backoffMs = 500;
    std::chrono::steady_clock::time_point m_reconnectAt{};
    bool m_reconnectPending = false;
    Succ m_loginOk;
    Fail m_loginFail;
    // Catching up with the archive before the presence lets live messages in.
    QString m_lastArchiveId;
    bool m_archiveRead = false; // a login read the archive (which may have been empty)
    bool m_markingEnd = false;  // learning where the archive ends
    bool m_holdingLive = false;
    QList<std::pair<Message, QString>> m_held; // live messages and their archive ids
    QString m_catchUpId;        // the catch-up query running
    bool m_catchUpFirst = false;
    int m_querySerial = 0;
    QHash<QString, std::shared_ptr<HistoryRequest>> m_historyQueries;
    QHash<QByteArray, std::function<void(const iq::Answer &)>> m_iqAnswers;
    RoomArchive m_roomArchive;

    // Main thread only: sends waiting for the server.
    struct Pending {
        Succ ok;
        Fail fail;
        QString receiver; // the destination's full address
        QList<ElemPtr> elems;
        qint64 onlineAtSend = 0;
    };
    QHash<QString, Pending> m_pending;
    qint64 m_onlineMs = 0; // online time before the current link
    QElapsedTimer m_onlineSince;
    QList<QString> m_outbox; // ids of m_pending, oldest first
    bool m_ackWatching = false; // a timer waits for the oldest one's time-out
    // Per destination, messages not handed to the outbox yet, in the order
    // written: one still uploading holds back those after it.
    struct Waiting {
        QString msgId;
        QList<ElemPtr> elems;
        Succ ok;
        Fail fail;
        bool ready = false;
    };
    QHash<QString, QList<Waiting>> m_lines;

    std::mutex m_mutex;
    std::vector<Command> m_commands;
    std::atomic<bool> m_quit{false};
    int m_wakeFd = -1; // an eventfd: commands are waiting
    std::thread m_thread;
};

} // namespace im
