#include "foundation/Reachability.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInformation>
#include <QNetworkInterface>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace fnd {
namespace {

constexpr int PollIntervalMs = 10000;

// Asks the kernel for a route by connecting a UDP socket: nothing is sent,
// and connect() fails with "network unreachable" when there is no route.
bool hasRoute(const QHostAddress &address, quint16 port)
{
    sockaddr_storage storage{};
    socklen_t length = 0;
    int family = 0;
    if (address.protocol() == QAbstractSocket::IPv4Protocol) {
        auto *in = reinterpret_cast<sockaddr_in *>(&storage);
        in->sin_family = AF_INET;
        in->sin_port = htons(port);
        in->sin_addr.s_addr = htonl(address.toIPv4Address());
        length = sizeof(sockaddr_in);
        family = AF_INET;
    } else if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        auto *in6 = reinterpret_cast<sockaddr_in6 *>(&storage);
        in6->sin6_family = AF_INET6;
        in6->sin6_port = htons(port);
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        std::memcpy(&in6->sin6_addr, bytes.c, sizeof(bytes.c));
        in6->sin6_scope_id = address.scopeId().toUInt();
        length = sizeof(sockaddr_in6);
        family = AF_INET6;
    } else {
        return false;
    }
    const int fd = ::socket(family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool routed = ::connect(fd, reinterpret_cast<sockaddr *>(&storage), length) == 0;
    ::close(fd);
    return routed;
}

QList<QHostAddress> addressesOf(const QString &host)
{
    const QHostAddress literal(host);
    if (!literal.isNull())
        return {literal};
    if (host.compare("localhost", Qt::CaseInsensitive) == 0)
        return {QHostAddress(QHostAddress::LocalHost), QHostAddress(QHostAddress::LocalHostIPv6)};
    return QHostInfo::fromName(host).addresses(); // blocking, but never on the main thread
}

// Whether the address of the server is known without asking the resolver.
bool isResolvedWithoutLookup(const QUrl &server)
{
    const QString host = server.host();
    return !QHostAddress(host).isNull() || host.compare("localhost", Qt::CaseInsensitive) == 0;
}

bool hasActiveInterface()
{
    for (const QNetworkInterface &i : QNetworkInterface::allInterfaces()) {
        const auto flags = i.flags();
        if (flags.testFlag(QNetworkInterface::IsLoopBack) || !flags.testFlag(QNetworkInterface::IsUp)
            || !flags.testFlag(QNetworkInterface::IsRunning))
            continue;
        if (!i.addressEntries().isEmpty())
            return true;
    }
    return false;
}

// One probe, on a pool thread.
Reachability::Status probe(const QList<QUrl> &servers, bool mobileLink)
{
    bool routed = false;
    bool onlyLoopback = true;
    if (servers.isEmpty()) {
        routed = hasActiveInterface();
        onlyLoopback = false;
    }
    for (const QUrl &server : servers) {
        const quint16 port = quint16(server.port(server.scheme() == "https" ? 443 : 80));
        for (const QHostAddress &address : addressesOf(server.host())) {
            if (hasRoute(address, port)) {
                routed = true;
                onlyLoopback = onlyLoopback && address.isLoopback();
            }
        }
    }
    if (!routed)
        return Reachability::Status::NotReachable;
    // A loopback server is reached without any link, mobile or not.
    return mobileLink && !onlyLoopback ? Reachability::Status::Cellular : Reachability::Status::WiFi;
}

bool systemReportsChanges()
{
    static const bool loaded = QNetworkInformation::loadDefaultBackend()
                               && QNetworkInformation::instance()->supports(QNetworkInformation::Feature::Reachability);
    return loaded;
}

bool onMobileLink()
{
    QNetworkInformation *info = QNetworkInformation::instance();
    return info && info->supports(QNetworkInformation::Feature::TransportMedium)
           && info->transportMedium() == QNetworkInformation::TransportMedium::Cellular;
}

} // namespace

Reachability::Reachability(QObject *parent)
    : QObject(parent), m_poll(this)
{
    m_pool.setMaxThreadCount(1);
    m_poll.setInterval(PollIntervalMs);
    connect(&m_poll, &QTimer::timeout, this, &Reachability::refresh);
}

Reachability::~Reachability()
{
    m_pool.waitForDone();
}

Reachability &Reachability::shared()
{
    // Made once and never destroyed, so callers may use it until the very end.
    static Reachability *instance = [] {
        auto *r = new Reachability;
        if (QCoreApplication *app = QCoreApplication::instance(); app && r->thread() != app->thread())
            r->moveToThread(app->thread());
        r->m_forced = statusFromText(qEnvironmentVariable("KX_NETWORK"));
        r->publish();
        return r;
    }();
    return *instance;
}

void Reachability::setServers(const QList<QUrl> &servers)
{
    m_servers = servers;
    if (m_monitoring)
        refresh();
}

void Reachability::startMonitoring()
{
    if (m_monitoring)
        return;
    m_monitoring = true;
    if (systemReportsChanges()) {
        QNetworkInformation *info = QNetworkInformation::instance();
        connect(info, &QNetworkInformation::reachabilityChanged, this, &Reachability::refresh);
        connect(info, &QNetworkInformation::transportMediumChanged, this, &Reachability::refresh);
    } else {
        m_poll.start();
    }
    refresh();
}

void Reachability::stopMonitoring()
{
    if (!m_monitoring)
        return;
    m_monitoring = false;
    m_poll.stop();
    if (QNetworkInformation *info = QNetworkInformation::instance())
        disconnect(info, nullptr, this, nullptr);
}

void Reachability::refresh()
{
    // One probe at a time; a request meanwhile makes its answer stale and
    // asks for one more (servers may have changed), without piling probes up.
    if (m_probing) {
        m_probeAgain = true;
        return;
    }
    m_probing = true;
    const QList<QUrl> servers = m_servers;
    const bool mobile = onMobileLink();
    m_pool.start([this, servers, mobile] {
        const Status result = probe(servers, mobile);
        QMetaObject::invokeMethod(this, [this, result] { applyProbe(result); }, Qt::QueuedConnection);
    });
}

void Reachability::probeNow()
{
    if (m_probing || !std::all_of(m_servers.cbegin(), m_servers.cend(), isResolvedWithoutLookup)) {
        refresh();
        return;
    }
    m_probed = probe(m_servers, onMobileLink());
    publish();
}

void Reachability::applyProbe(Status probed)
{
    m_probing = false;
    if (m_probeAgain) {
        m_probeAgain = false;
        refresh();
        return;
    }
    m_probed = probed;
    publish();
}

void Reachability::setForcedStatus(std::optional<Status> status)
{
    m_forced = status;
    publish();
}

void Reachability::publish()
{
    const Status effective = m_forced.value_or(m_probed);
    if (m_status.exchange(int(effective)) != int(effective))
        emit statusChanged(effective);
}

std::optional<Reachability::Status> Reachability::statusFromText(QStringView text)
{
    const QString t = text.trimmed().toString().toLower();
    if (t == "offline")
        return Status::NotReachable;
    if (t == "cellular")
        return Status::Cellular;
    if (t == "wifi")
        return Status::WiFi;
    return std::nullopt;
}

} // namespace fnd
