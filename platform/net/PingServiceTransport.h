#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QString>

#include <functional>

namespace net {

// One echo reply as the wire delivered it: the sequence number it answers,
// its time to live and its size without the IP header.
struct PingReply {
    int sequence = 0;
    int ttl = 0;
    int bytes = 0;
};

// Where the echo requests go out and their replies come in. The service
// owns one for the length of a run; tests hand in a scripted one.
class PingServiceTransport {
public:
    using ReplyHandler = std::function<void(const PingReply &reply)>;

    virtual ~PingServiceTransport() = default;
    // False with the reason in why when no socket can be had.
    virtual bool open(QString *why) = 0;
    // Sends echo request number sequence with the payload; false when the
    // system refused it.
    virtual bool send(const QHostAddress &address, int sequence, const QByteArray &payload) = 0;
    virtual void close() = 0;
    // Called on the main thread for each echo reply from the pinged host.
    void setReplyHandler(ReplyHandler handler) { m_onReply = std::move(handler); }

protected:
    void deliver(const PingReply &reply) const
    {
        if (m_onReply)
            m_onReply(reply);
    }

private:
    ReplyHandler m_onReply;
};

} // namespace net
