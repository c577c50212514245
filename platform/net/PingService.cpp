#include "net/PingService.h"

#include "net/PingServiceSocket.h"

#include <QHostInfo>
#include <QRegularExpression>

namespace net {

namespace {
constexpr double kPingNsPerMs = 1e6;
constexpr int kPingMaxHostLength = 253;

QString summary(const QString &host, int transmitted, int received)
{
    return QStringLiteral("--- %1 ping statistics ---\n").arg(host)
           + QStringLiteral("%1 packets transmitted, %2 packet received, %3 packet loss\n")
                 .arg(transmitted)
                 .arg(received)
                 .arg(PingService::lossText(transmitted, received));
}
} // namespace

PingService::PingService(std::unique_ptr<PingServiceTransport> transport, std::unique_ptr<PingServiceClock> clock)
    : m_transport(transport ? std::move(transport) : std::make_unique<PingServiceSocket>()),
      m_clock(clock ? std::move(clock) : std::make_unique<PingServiceRealClock>())
{
    m_transport->setReplyHandler([this](const PingReply &reply) { onReply(reply); });
}

PingService::~PingService()
{
    m_onEvent = nullptr;
    cancel();
}

bool PingService::isHostName(const QString &host)
{
    static const QRegularExpression label(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?$"));
    if (host.isEmpty() || host.size() > kPingMaxHostLength)
        return false;
    QHostAddress literal;
    if (literal.setAddress(host))
        return literal.protocol() == QAbstractSocket::IPv4Protocol;
    const QStringList labels = host.endsWith(QLatin1Char('.')) ? host.chopped(1).split(QLatin1Char('.'))
                                                                : host.split(QLatin1Char('.'));
    for (const QString &part : labels)
        if (!label.match(part).hasMatch())
            return false;
    return true;
}

QString PingService::lossText(int transmitted, int received)
{
    const double loss = transmitted > 0 ? 100.0 * (transmitted - received) / transmitted : 0.0;
    QString text = QString::asprintf("%.1f%%", loss);
    if (text.endsWith(QLatin1String(".0%")))
        text = text.chopped(3) + QLatin1Char('%');
    return text;
}

void PingService::start(const QString &host)
{
    cancel();
    ++m_run;
    m_host = host;
    m_failure.clear();
    m_running = true;
    m_started = false;
    m_sequence = m_received = m_answered = 0;
    m_waiting = false;
    if (!isHostName(host)) {
        m_failure = QStringLiteral("not a host name: %1").arg(host);
        finish();
        return;
    }
    QHostAddress literal;
    if (literal.setAddress(host)) {
        resolved({literal});
        return;
    }
    const int run = m_run;
    m_lookupId = QHostInfo::lookupHost(host, [this, run](const QHostInfo &info) {
        if (run != m_run || !m_running)
            return;
        m_lookupId = -1;
        resolved(info.addresses());
    });
}

void PingService::resolved(const QList<QHostAddress> &addresses)
{
    for (const QHostAddress &a : addresses) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol) {
            m_address = a;
            break;
        }
    }
    if (m_address.isNull()) {
        m_failure = QStringLiteral("no IPv4 address for %1").arg(m_host);
        finish();
        return;
    }
    if (!m_transport->open(&m_failure)) {
        finish();
        return;
    }
    sendNext();
}

void PingService::sendNext()
{
    m_timer = 0;
    ++m_sequence;
    QByteArray payload(kPayloadBytes, '\0');
    for (int i = 0; i < kPayloadBytes; ++i)
        payload[i] = char(i);
    m_sentAt = m_clock->nowNs();
    m_waiting = true;
    // A request the system would not send counts as unanswered.
    m_transport->send(m_address, m_sequence, payload);
    if (!m_started) {
        m_started = true;
        PingEvent event;
        event.kind = PingEvent::Start;
        event.line = QStringLiteral("PING %1 (%2): %3 data bytes").arg(m_host, m_address.toString()).arg(kPayloadBytes);
        event.bytes = kPayloadBytes;
        emitEvent(event);
        if (!m_running)
            return;
    }
    m_timer = m_clock->schedule(kReplyWaitMs, [this] { onTimeout(); });
}

void PingService::onReply(const PingReply &reply)
{
    if (!m_running || !m_waiting || reply.sequence != m_sequence)
        return;
    m_clock->cancel(m_timer);
    m_timer = 0;
    m_waiting = false;
    ++m_received;
    PingEvent event;
    event.kind = PingEvent::Reply;
    event.sequence = reply.sequence;
    event.ttl = reply.ttl;
    event.bytes = reply.bytes;
    event.timeMs = double(m_clock->nowNs() - m_sentAt) / kPingNsPerMs;
    event.line = QString::asprintf("%d bytes from %s: icmp_seq=%d ttl=%d time=%.3f ms", reply.bytes,
                                   qPrintable(m_address.toString()), reply.sequence, reply.ttl, event.timeMs);
    emitEvent(event);
    finishRequest();
}

void PingService::onTimeout()
{
    m_timer = 0;
    if (!m_running || !m_waiting)
        return;
    m_waiting = false;
    PingEvent event;
    event.kind = PingEvent::Timeout;
    event.sequence = m_sequence;
    event.line = QStringLiteral("Request timeout for icmp_seq %1").arg(m_sequence);
    emitEvent(event);
    finishRequest();
}

void PingService::finishRequest()
{
    if (!m_running)
        return;
    ++m_answered;
    if (m_sequence >= kRequestCount) {
        finish();
        return;
    }
    m_timer = m_clock->schedule(kPauseMs, [this] { sendNext(); });
}

void PingService::cancel()
{
    if (m_running)
        finish();
}

void PingService::finish()
{
    if (m_timer)
        m_clock->cancel(m_timer);
    m_timer = 0;
    if (m_lookupId >= 0)
        QHostInfo::abortHostLookup(m_lookupId);
    m_lookupId = -1;
    m_transport->close();
    m_running = false;
    m_waiting = false;
    m_address = QHostAddress();
    PingEvent event;
    event.kind = PingEvent::End;
    event.host = m_host;
    event.transmitted = m_answered;
    event.received = m_received;
    event.line = summary(m_host, m_answered, m_received);
    emitEvent(event);
}

void PingService::emitEvent(PingEvent event)
{
    event.host = m_host;
    if (event.address.isEmpty() && !m_address.isNull())
        event.address = m_address.toString();
    if (m_onEvent)
        m_onEvent(event);
}

} // namespace net
