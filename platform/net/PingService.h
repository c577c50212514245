#pragma once

#include "net/PingServiceClock.h"
#include "net/PingServiceTransport.h"

#include <QHostAddress>
#include <QString>

#include <functional>
#include <memory>

namespace net {

// One event of a ping run with its text line, in the form the classic
// command prints.
struct PingEvent {
    enum Kind { Start, Reply, Timeout, End };
    Kind kind = Start;
    QString line;
    QString host;
    QString address;
    int sequence = 0;
    int ttl = 0;
    int bytes = 0;
    double timeMs = 0;
    int transmitted = 0;
    int received = 0;
};

// Pings a host with ICMP echo requests, one at a time: each waits at most
// 500 ms for its reply, the next goes out 1 s after a reply or time-out, and
// the run ends after 100 requests or when cancelled. The host is resolved
// with QHostInfo after its name was checked as a host name; when it is no
// host name, does not resolve to IPv4 or no socket can be opened the run
// reports its end at once. Events arrive on the main thread.
class PingService {
public:
    using EventHandler = std::function<void(const PingEvent &event)>;

    static constexpr int kReplyWaitMs = 500;
    static constexpr int kPauseMs = 1000;
    static constexpr int kRequestCount = 100;
    static constexpr int kPayloadBytes = 56;

    // Without a transport or clock it uses the ICMP socket and the event loop.
    explicit PingService(std::unique_ptr<PingServiceTransport> transport = {},
                         std::unique_ptr<PingServiceClock> clock = {});
    ~PingService();

    void setEventHandler(EventHandler handler) { m_onEvent = std::move(handler); }
    // Ends a run under way first.
    void start(const QString &host);
    // Reports the end of a run under way; nothing when none runs.
    void cancel();
    bool isRunning() const { return m_running; }
    // Why the last run could not send (a socket or name failure); empty else.
    QString failure() const { return m_failure; }

    static bool isHostName(const QString &host);
    // "12.5%" stays, "0.0%" becomes "0%".
    static QString lossText(int transmitted, int received);

private:
    void resolved(const QList<QHostAddress> &addresses);
    void sendNext();
    void onReply(const PingReply &reply);
    void onTimeout();
    void finishRequest();
    void finish();
    void emitEvent(PingEvent event);

    std::unique_ptr<PingServiceTransport> m_transport;
    std::unique_ptr<PingServiceClock> m_clock;
    EventHandler m_onEvent;
    QString m_host;
    QHostAddress m_address;
    QString m_failure;
    bool m_running = false;
    bool m_started = false;
    int m_run = 0;
    int m_lookupId = -1;
    int m_sequence = 0;
    int m_received = 0;
    int m_answered = 0;
    int m_timer = 0;
    bool m_waiting = false;
    qint64 m_sentAt = 0;
};

} // namespace net
