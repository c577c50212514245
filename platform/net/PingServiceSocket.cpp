/*
 * Sends ICMP echo requests over one socket and turns the matching answers into PingReply values.
 * Opening picks the socket type and attaches a notifier; sending builds the packet and remembers
 * the address it went to. When the notifier reports data, datagrams are read one by one, filtered
 * by that address and the message type, and delivered. The socket type decides where the time to
 * live comes from and whether the identifier is checked here.
 */
#include "net/PingServiceSocket.h"

#include <QRandomGenerator>
#include <QSocketNotifier>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace net {

namespace {

constexpr int kIcmpHeaderBytes = 8;
constexpr int kIcmpReceiveBytes = 2048;
constexpr int kIcmpDefaultTtl = 64;

// Ones' complement sum over big-endian 16-bit words; an odd last byte counts as the high half of a
// word. Bytes 08 00 00 00 12 34 00 01 add up to 0x1A35, and the result is its complement, 0xE5CA.
quint16 checksum(const unsigned char *data, int length)
{
    quint32 sum = 0;
    for (int i = 0; i + 1 < length; i += 2)
        sum += quint32(data[i]) << 8 | data[i + 1];
    if (length % 2)
        sum += quint32(data[length - 1]) << 8;
    // Adds the carries back into the low 16 bits until none is left: 0x1FFFE becomes 0xFFFF.
    while (sum >> 16)
        sum = (sum & 0xffff) + (sum >> 16);
    return quint16(~sum);
}

int openSocket(int type)
{
    // Non-blocking, so a read with nothing waiting returns at once and does not hold up the event
    // loop.
    const int fd = ::socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
    // A datagram socket delivers no IP header, so the time to live has to be requested as control
    // data. If that is refused, ttlFrom() falls back to the default.
    if (fd >= 0 && type == SOCK_DGRAM) {
        const int on = 1;
        ::setsockopt(fd, IPPROTO_IP, IP_RECVTTL, &on, sizeof on);
    }
    return fd;
}

int ttlFrom(msghdr *message)
{
    for (cmsghdr *c = CMSG_FIRSTHDR(message); c; c = CMSG_NXTHDR(message, c)) {
        if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_TTL) {
            int ttl = 0;
            // Copied bytewise, since control data need not be aligned for an int.
            std::memcpy(&ttl, CMSG_DATA(c), sizeof ttl);
            return ttl;
        }
    }
    return kIcmpDefaultTtl;
}

} // namespace

PingServiceSocket::PingServiceSocket() = default;

PingServiceSocket::~PingServiceSocket()
{
    close();
}

bool PingServiceSocket::open(QString *why)
{
    close();
    m_fd = openSocket(SOCK_DGRAM);
    m_raw = false;
    if (m_fd < 0) {
        // Kept as text now, because the second attempt overwrites errno.
        const QString datagram = QString::fromLocal8Bit(std::strerror(errno));
        m_fd = openSocket(SOCK_RAW);
        m_raw = true;
        if (m_fd < 0) {
            if (why)
                *why = QStringLiteral("no ICMP socket: datagram: %1; raw: %2")
                           .arg(datagram, QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
    }
    // The upper bound is exclusive, so this gives 1 to 65534.
    m_identifier = quint16(QRandomGenerator::global()->bounded(1, 0xffff));
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read);
    QObject::connect(m_notifier, &QSocketNotifier::activated, m_notifier, [this] { readPending(); });
    return true;
}

bool PingServiceSocket::send(const QHostAddress &address, int sequence, const QByteArray &payload)
{
    if (m_fd < 0 || address.protocol() != QAbstractSocket::IPv4Protocol)
        return false;
    // The zero fill also sets the code byte and leaves the checksum field at zero, as it must be
    // while the sum is computed.
    QByteArray packet(kIcmpHeaderBytes, '\0');
    packet += payload;
    auto *bytes = reinterpret_cast<unsigned char *>(packet.data());
    bytes[0] = ICMP_ECHO;
    bytes[4] = m_identifier >> 8;
    bytes[5] = m_identifier & 0xff;
    // Only the low 16 bits travel, high byte first: sequence 258 goes out as 1, 2.
    bytes[6] = (sequence >> 8) & 0xff;
    bytes[7] = sequence & 0xff;
    const quint16 sum = checksum(bytes, int(packet.size()));
    bytes[2] = sum >> 8;
    bytes[3] = sum & 0xff;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(address.toIPv4Address());
    // Stored in network byte order, the form readOne() compares with. A send to another address
    // makes it drop later replies from the previous one.
    m_peer = to.sin_addr.s_addr;
    const ssize_t sent = ::sendto(m_fd, packet.constData(), size_t(packet.size()), 0,
                                  reinterpret_cast<const sockaddr *>(&to), sizeof to);
    return sent == packet.size();
}

void PingServiceSocket::close()
{
    // The notifier goes first, so it never watches a closed descriptor. The resets make a repeated
    // close() do nothing.
    delete m_notifier;
    m_notifier = nullptr;
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

// Reads at most 64 datagrams per wake-up, so a flood cannot hold the event loop; the notifier
// fires again for what is left.
void PingServiceSocket::readPending()
{
    // A reply handler may close the socket; stop reading then.
    for (int i = 0; i < 64 && m_fd >= 0; ++i) {
        const int before = m_fd;
        readOne();
        if (m_fd != before)
            return;
        // A zero timeout only asks whether another datagram is waiting.
        pollfd probe{m_fd, POLLIN, 0};
        if (::poll(&probe, 1, 0) <= 0)
            return;
    }
}

void PingServiceSocket::readOne()
{
    unsigned char buffer[kIcmpReceiveBytes];
    alignas(cmsghdr) char control[256];
    sockaddr_in from{};
    iovec io{buffer, sizeof buffer};
    msghdr message{};
    message.msg_name = &from;
    message.msg_namelen = sizeof from;
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t got = ::recvmsg(m_fd, &message, 0);
    if (got <= 0 || from.sin_addr.s_addr != m_peer)
        return;
    const unsigned char *icmp = buffer;
    int length = int(got);
    int ttl = kIcmpDefaultTtl;
    if (m_raw) {
        // A raw socket hands over the IP header too.
        if (length < 20)
            return;
        // The low four bits count 32-bit words: a first byte of 0x45 gives 5 * 4 = 20 bytes.
        const int headerLength = (buffer[0] & 0x0f) * 4;
        if (headerLength < 20 || length < headerLength)
            return;
        ttl = buffer[8];
        icmp += headerLength;
        length -= headerLength;
    } else {
        ttl = ttlFrom(&message);
    }
    // The length check comes first because the header bytes up to index 7 are read below.
    if (length < kIcmpHeaderBytes || icmp[0] != ICMP_ECHOREPLY)
        return;
    // The datagram socket rewrites the identifier and filters replies itself.
    if (m_raw && (quint16(icmp[4] << 8 | icmp[5]) != m_identifier))
        return;
    // The length includes the ICMP header, so a 56-byte payload reports 64. Delivered last, as the
    // handler may close the socket.
    deliver(PingReply{int(icmp[6] << 8 | icmp[7]), ttl, length});
}

} // namespace net
