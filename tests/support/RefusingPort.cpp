/*
 * Reserves one loopback TCP port per process by binding a socket that never listens, and builds
 * addresses on it.
 */
#include "support/RefusingPort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

namespace {

quint16 bindWithoutListening()
{
    // Close-on-exec keeps child processes from inheriting the socket and holding the port after
    // this process ends.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        ::close(fd);
        return 0;
    }
    // Kept open on purpose until the process ends.
    return ntohs(address.sin_port);
}

} // namespace

quint16 refusingPort()
{
    // Initialised once, so later calls return the same port, or the same 0 if binding failed.
    static const quint16 port = bindWithoutListening();
    return port;
}

QString refusingAddress(const QString &path)
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(refusingPort()).arg(path);
}

} // namespace testsupport
