#pragma once

#include "net/PingServiceTransport.h"

class QSocketNotifier;

namespace net {

// ICMP echo over IPv4: a datagram ICMP socket where the system's ping group
// range lets this process have one, else a raw socket (which needs the
// network-raw capability). Opens nothing else, starts no process.
class PingServiceSocket : public PingServiceTransport {
public:
    PingServiceSocket();
    ~PingServiceSocket() override;
    bool open(QString *why) override;
    bool send(const QHostAddress &address, int sequence, const QByteArray &payload) override;
    void close() override;

private:
    void readPending();
    void readOne();

    int m_fd = -1;
    bool m_raw = false;
    quint16 m_identifier = 0;
    quint32 m_peer = 0;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace net
