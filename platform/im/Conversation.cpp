/*
 * Passes the calls on one conversation to its session, which owns the store and the link to the
 * server. Each method first locks the weak pointer, which keeps the session alive for the length
 * of the call; without a session the getters give zero or an empty list. Among the reads only
 * getMessage can go to the server.
 */
#include "im/Conversation.h"

#include "im/ErrorCode.h"
#include "im/Session.h"

namespace im {

Conversation::Conversation(ConversationType type, QString receiver, std::weak_ptr<Session> session)
    : m_type(type)
    , m_receiver(std::move(receiver))
    , m_session(std::move(session))
{
}

int Conversation::getUnReadMessageNum() const
{
    const std::shared_ptr<Session> session = m_session.lock();
    return session ? session->store().unread(int(m_type), m_receiver) : 0;
}

void Conversation::getMessage(int count, const Message *last, MessagesOk ok, Fail fail) const
{
    const std::shared_ptr<Session> session = m_session.lock();
    if (!session) {
        if (fail)
            fail(NotLoggedIn, errorText(NotLoggedIn));
        return;
    }
    const QString before = last ? last->msgId() : QString();
    const QList<Message> page = session->storedMessages(m_type, m_receiver, count, before);
    // A full page, or a System conversation, which is not looked up in the archive, is answered
    // before getMessage returns.
    if (page.size() >= count || m_type == ConversationType::System) {
        if (ok)
            ok(page);
        return;
    }
    // Short of messages: the older ones come from the server's archive into
    // the store, and the page is read again.
    std::weak_ptr<Session> weak = session;
    // Only the shortfall is asked for: with count 20 and 12 stored, 8 are fetched. The second read
    // repeats the same count and before, so ok gets the whole page, not just the new part. The
    // callback holds the session weakly; if it is gone by then, the list is empty.
    session->fetchHistory(m_type, m_receiver, count - int(page.size()),
                          [weak, type = m_type, receiver = m_receiver, count, before, ok] {
                              const std::shared_ptr<Session> again = weak.lock();
                              if (ok)
                                  ok(again ? again->storedMessages(type, receiver, count, before) : QList<Message>());
                          });
}

QList<Message> Conversation::getLastMsgs(int count) const
{
    const std::shared_ptr<Session> session = m_session.lock();
    return session ? session->storedMessages(m_type, m_receiver, count, QString()) : QList<Message>();
}

void Conversation::sendMessage(Message &message, Succ ok, Fail fail)
{
    const std::shared_ptr<Session> session = m_session.lock();
    if (!session || m_type == ConversationType::System) {
        // A missing session is reported ahead of the System type, so errorText gets the code that
        // matches the cause.
        const int code = session ? InvalidParameters : NotLoggedIn;
        if (fail)
            fail(code, errorText(code));
        return;
    }
    session->sendMessage(m_type, m_receiver, message, std::move(ok), std::move(fail));
}

void Conversation::setReadMessage()
{
    if (const std::shared_ptr<Session> session = m_session.lock())
        session->store().setRead(int(m_type), m_receiver);
}

} // namespace im
