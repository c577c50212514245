/*
 * Runs the chat client around one Session: initSdk settles the app id and server, login creates
 * the session with its store, and logout destroys it. Session events come back through the
 * callbacks built in events, which update the login flag and call the registered listeners. Calls
 * that act on the account go through needsSession, whereas conversation lookups need only a
 * session, and hand out Conversation objects tied to it.
 */
#include "im/Manager.h"

#include "foundation/Sandbox.h"
#include "im/ErrorCode.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>

namespace im {
namespace {

// The hash turns any identifier into 64 hex digits, so characters such as / cannot alter the path,
// and the same identifier finds its store again. Spelling counts: "Kim" and "kim" get separate
// files.
QString storePathFor(const QString &identifier)
{
    const QByteArray hash = QCryptographicHash::hash(identifier.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QDir(fnd::Sandbox::caches()).filePath(QStringLiteral("IM/%1.sqlite").arg(QString::fromLatin1(hash)));
}

void failWith(const Fail &fail, int code)
{
    if (fail)
        fail(code, errorText(code));
}

} // namespace

Manager::Manager()
{
    // libstrophe wants this before any other use, hence before the first session.
    xmpp_initialize();
}

Manager::~Manager()
{
    // Ends the session while all members still exist, since its event callbacks use this object.
    m_session.reset();
}

Manager &Manager::shared()
{
    static Manager manager;
    return manager;
}

int Manager::initSdk(int appId)
{
    // A nonzero id is what marks the client as initialized; login refuses while it is 0.
    m_appId = appId;
    const QString address = qEnvironmentVariable("KX_IM_SERVER");
    // Without a colon the server set earlier stays. "host:5222" gives port 5222 and an upload base
    // on port 5223.
    if (address.contains(':')) {
        m_server.host = address.section(':', 0, 0);
        m_server.port = quint16(address.section(':', 1).toUInt());
        // The chat server's file upload listens one port above its clients
        // unless KX_IM_UPLOAD_BASE names it.
        m_server.uploadBase = QStringLiteral("http://%1:%2/").arg(m_server.host).arg(m_server.port + 1);
    }
    // Tested apart from the address, so it also applies to a server given through setServer
    // beforehand. A setServer after this call replaces both.
    if (qEnvironmentVariableIsSet("KX_IM_UPLOAD_BASE")) {
        m_server.uploadBase = qEnvironmentVariable("KX_IM_UPLOAD_BASE");
    }
    return Ok;
}

void Manager::log(int level, const QString &text) const
{
    if (m_log)
        m_log->log(level, QStringLiteral("im"), text);
}

// On false the failure has already been reported, so callers just return. A login still under way
// counts as NotLoggedIn.
bool Manager::needsSession(const Fail &fail) const
{
    if (m_session && m_loggedIn)
        return true;
    failWith(fail, m_appId == 0 ? NotInitialized : NotLoggedIn);
    return false;
}

// The callbacks hold this object's plain pointer, so it must outlive the session. Listeners are
// looked up when an event fires, so one set after login is still called; they are not owned and
// must be unset before they are deleted.
Session::Events Manager::events()
{
    Session::Events events;
    events.connected = [this] {
        log(3, QStringLiteral("connected again"));
        if (m_conn)
            m_conn->onConnSucc();
    };
    events.disconnected = [this](int code, const QString &text) {
        log(3, QStringLiteral("disconnected: %1").arg(code));
        if (m_conn)
            m_conn->onDisconnect(code, text);
    };
    events.forcedOffline = [this] {
        log(3, QStringLiteral("forced offline"));
        // Cleared before the listener runs, so that getLoginUser is already empty when it asks.
        m_loggedIn = false;
        if (m_status)
            m_status->onForceOffline();
    };
    events.received = [this](const Message &message) {
        if (m_messages)
            m_messages->onNewMessage({message});
    };
    return events;
}

void Manager::login(const LoginParam &param, Succ ok, Fail fail)
{
    if (m_appId == 0)
        return failWith(fail, NotInitialized);
    if (param.identifier.isEmpty() || param.userSig.isEmpty())
        return failWith(fail, InvalidParameters);
    if (m_session && !m_loggedIn)
        return failWith(fail, LoginInProgress);
    // The previous login ends before the new session is created. If the new store then fails to
    // open, nobody is logged in.
    m_session.reset();
    m_loggedIn = false;
    log(3, QStringLiteral("login %1").arg(param.identifier)); // never the signature
    auto session = std::make_shared<Session>(m_server, param, storePathFor(param.identifier), events());
    if (!session->store().isOpen())
        return failWith(fail, StoreFailed);
    // Kept only once the store is open, so the failure above leaves no half-made session behind.
    m_session = session;
    // The callbacks get a weak pointer because a strong one, held by the session itself, could
    // keep it alive for good.
    const std::weak_ptr<Session> weak = session;
    session->start(
        [this, weak, ok] {
            // Drops the success of a session that another one has since replaced.
            if (weak.lock() != m_session)
                return;
            m_loggedIn = true;
            if (m_conn)
                m_conn->onConnSucc();
            if (ok)
                ok();
        },
        [this, weak, fail](int code, const QString &text) {
            // A late failure of a replaced session must not end the current one, though it is
            // still reported below.
            if (weak.lock() == m_session)
                m_session.reset();
            log(2, QStringLiteral("login failed: %1").arg(code));
            if (m_conn)
                m_conn->onConnFailed(code, text);
            if (fail)
                fail(code, text);
        });
}

// Needs only a session, so it also cancels a login still under way.
void Manager::logout(Succ ok, Fail fail)
{
    if (!m_session)
        return failWith(fail, NotLoggedIn);
    m_session.reset(); // joins the session's thread after closing the stream
    m_loggedIn = false;
    if (ok)
        ok();
}

QString Manager::getLoginUser() const
{
    return m_session && m_loggedIn ? m_session->identifier() : QString();
}

void Manager::doForeground(Succ ok, Fail fail)
{
    if (!needsSession(fail))
        return;
    m_session->setActive(true);
    if (ok)
        ok();
}

void Manager::doBackground(int unread, Succ ok, Fail fail)
{
    if (!needsSession(fail))
        return;
    // The count goes to the log only; the session just learns that it is inactive.
    log(4, QStringLiteral("background, %1 unread").arg(unread));
    m_session->setActive(false);
    if (ok)
        ok();
}

// ok means the request was recorded and handed to the session, not that the peer agreed.
void Manager::addFriend(const QString &identifier, Succ ok, Fail fail)
{
    if (!needsSession(fail))
        return;
    if (identifier.isEmpty())
        return failWith(fail, InvalidParameters);
    m_session->store().addPendency(Friendship::SendOut, identifier, QDateTime::currentSecsSinceEpoch());
    m_session->sendPresence(identifier, "subscribe");
    if (ok)
        ok();
}

void Manager::doFriendResponse(const QString &identifier, int response, Succ ok, Fail fail)
{
    if (!needsSession(fail))
        return;
    if (identifier.isEmpty() || (response != Agree && response != Refuse))
        return failWith(fail, InvalidParameters);
    // The pending request is removed for either answer; 1 then sends "subscribed" and 2
    // "unsubscribed".
    m_session->store().removePendency(Friendship::ComeIn, identifier);
    m_session->sendPresence(identifier, response == Agree ? "subscribed" : "unsubscribed");
    if (ok)
        ok();
}

int Manager::messageStatus(const QString &msgId) const
{
    return m_session ? m_session->store().messageStatus(msgId).value_or(0) : 0;
}

int Manager::getConversationCount() const
{
    return m_session ? int(m_session->store().conversations().size()) : 0;
}

// Reads the list afresh, so an index taken from an earlier count may no longer fit; an index out
// of range gives an empty Conversation.
Conversation Manager::getConversationByIndex(int index) const
{
    if (!m_session)
        return {};
    const QList<Store::ConversationRow> rows = m_session->store().conversations();
    if (index < 0 || index >= rows.size())
        return {};
    return Conversation(ConversationType(rows.at(index).type), rows.at(index).receiver, m_session);
}

QList<Conversation> Manager::getConversationList() const
{
    QList<Conversation> list;
    if (!m_session)
        return list;
    for (const Store::ConversationRow &row : m_session->store().conversations())
        list << Conversation(ConversationType(row.type), row.receiver, m_session);
    return list;
}

Conversation Manager::getConversation(ConversationType type, const QString &receiver) const
{
    // Only the system conversation may go without a receiver.
    if (!m_session || (receiver.isEmpty() && type != ConversationType::System))
        return {};
    return Conversation(type, receiver, m_session);
}

bool Manager::deleteConversation(ConversationType type, const QString &receiver)
{
    return m_session && m_session->store().deleteConversation(int(type), receiver);
}

} // namespace im
