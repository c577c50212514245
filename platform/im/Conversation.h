#pragma once

#include "im/Callbacks.h"
#include "im/Message.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace im {

class Session;

// One conversation of the logged-in account, a handle on its session: a
// conversation kept past the logout answers NotLoggedIn.
class Conversation {
public:
    using MessagesOk = std::function<void(const QList<Message> &)>;

    Conversation() = default;
    Conversation(ConversationType type, QString receiver, std::weak_ptr<Session> session);

    bool isValid() const { return !m_session.expired(); }
    ConversationType getType() const { return m_type; }
    QString getReceiver() const { return m_receiver; }
    int getUnReadMessageNum() const;
    // count messages older than last (the newest when last is empty), newest
    // first: from the store, then from the server's archive (later, on the
    // main thread) when the store has fewer.
    void getMessage(int count, const Message *last, MessagesOk ok, Fail fail) const;
    // The newest count messages from the store, newest first.
    QList<Message> getLastMsgs(int count) const;
    // Sends; the message gets its id, sender and status 1 at once, the
    // status 2 (or 3) when the server acknowledged (or did not).
    void sendMessage(Message &message, Succ ok, Fail fail);
    void setReadMessage();

private:
    ConversationType m_type = ConversationType::C2C;
    QString m_receiver;
    std::weak_ptr<Session> m_session;
};

} // namespace im
