#pragma once

#include "im/Callbacks.h"
#include "im/Elem.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>

namespace im {

class Session;

enum class ConversationType { C2C = 1, Group = 2, System = 3 };

// One message: its elements in order, who sent it, when, and how far its
// sending got. A value; remove() goes through the session it came from.
class Message {
public:
    enum Status { Sending = 1, Sent = 2, Failed = 3, Deleted = 4 };

    int elemCount() const { return int(m_elems.size()); }
    ElemPtr getElem(int index) const { return m_elems.value(index); }
    void addElem(const ElemPtr &elem) { m_elems.append(elem); }
    void setElems(QList<ElemPtr> elems) { m_elems = std::move(elems); }
    const QList<ElemPtr> &elems() const { return m_elems; }

    bool isSelf() const { return m_self; }
    QString sender() const { return m_sender; }
    qint64 timestamp() const { return m_timestamp; } // seconds since the epoch
    int status() const { return m_status; }
    QString msgId() const { return m_msgId; }
    ConversationType conversationType() const { return m_type; }
    QString receiver() const { return m_receiver; } // the conversation's peer or group
    // Marks the message deleted in the store (status 4).
    bool remove();

    // Filled by the client.
    void setSelf(bool self) { m_self = self; }
    void setSender(const QString &sender) { m_sender = sender; }
    void setTimestamp(qint64 seconds) { m_timestamp = seconds; }
    void setStatus(int status) { m_status = status; }
    void setMsgId(const QString &id) { m_msgId = id; }
    void setConversation(ConversationType type, const QString &receiver) { m_type = type, m_receiver = receiver; }
    void setSession(const std::weak_ptr<Session> &session) { m_session = session; }

private:
    QList<ElemPtr> m_elems;
    bool m_self = false;
    QString m_sender;
    qint64 m_timestamp = 0;
    int m_status = Sending;
    QString m_msgId;
    ConversationType m_type = ConversationType::C2C;
    QString m_receiver;
    std::weak_ptr<Session> m_session;
};

} // namespace im
