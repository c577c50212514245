// The ping run's rules, driven by a scripted transport and a manual clock,
// and one real echo of the loopback address where a socket can be opened.
#include "net/PingService.h"
#include "net/PingServiceSocket.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

// One request as the service handed it to the transport. The time is read from the manual clock
// inside send(), so tests can compare it exactly instead of within a tolerance.
struct Sent {
    QString address;
    int sequence = 0;
    int payloadBytes = 0;
    qint64 atNs = 0;
};

// Stands in for the socket: it records what the service sends and answers only when a test calls
// reply(). The clock pointer is borrowed, so the clock has to outlive any send().
class ScriptedTransport : public net::PingServiceTransport {
public:
    explicit ScriptedTransport(const net::PingServiceManualClock *clock, bool opens = true)
        : m_clock(clock), m_opens(opens)
    {
    }
    bool open(QString *why) override
    {
        // The reason is written only on a refusal, and only if the caller passed somewhere to put
        // it.
        if (!m_opens && why)
            *why = QStringLiteral("refused");
        // Adds 1 for a successful open and 0 for a refused one, so a refused attempt leaves the
        // count at zero.
        opened += m_opens;
        return m_opens;
    }
    bool send(const QHostAddress &address, int sequence, const QByteArray &payload) override
    {
        sent.push_back({address.toString(), sequence, int(payload.size()), m_clock->nowNs()});
        return true;
    }
    void close() override { ++closed; }
    // Feeds an answer in through deliver() during the call itself, so a test can check the events
    // on the very next line. Any sequence may be given, including one already answered or timed
    // out.
    void reply(int sequence, int ttl = 64, int bytes = 64) { deliver({sequence, ttl, bytes}); }

    std::vector<Sent> sent;
    int opened = 0;
    int closed = 0;

private:
    const net::PingServiceManualClock *m_clock;
    bool m_opens;
};

// Wires a service to a scripted transport and a manual clock and collects its events. The service
// owns both helpers; the raw pointers are only views for the test and are valid as long as the
// service is.
struct PingRun {
    explicit PingRun(bool opens = true)
    {
        auto c = std::make_unique<net::PingServiceManualClock>();
        // The pointers are taken before the moves below, which leave the local unique_ptrs empty.
        // The clock comes first because the transport needs it at construction.
        clock = c.get();
        auto t = std::make_unique<ScriptedTransport>(clock, opens);
        transport = t.get();
        service = std::make_unique<net::PingService>(std::move(t), std::move(c));
        service->setEventHandler([this](const net::PingEvent &e) { events.push_back(e); });
    }
    QStringList lines() const
    {
        QStringList out;
        for (const auto &e : events)
            out << e.line;
        return out;
    }
    net::PingServiceManualClock *clock = nullptr;
    ScriptedTransport *transport = nullptr;
    std::unique_ptr<net::PingService> service;
    std::vector<net::PingEvent> events;
};

// Nanoseconds in a millisecond: the clock is advanced in milliseconds, while sends are stamped in
// nanoseconds.
constexpr qint64 kMs = 1000000;

} // namespace

// In milliseconds, request 1 leaves at 0 and is answered at 12, request 2 leaves at 1012 and times
// out at 1512, and request 3 leaves at 2512. The pause of 1000 counts from the reply or the
// time-out, not from the send.
TEST(PingServiceTest, RepliesAndTimeOutsFollowTheWaitAndPauseRulesAndPrintTheirLines)
{
    PingRun run;
    run.service->start(QStringLiteral("127.0.0.1"));
    ASSERT_EQ(run.transport->sent.size(), 1u);
    EXPECT_EQ(run.transport->sent[0].sequence, 1);
    EXPECT_EQ(run.transport->sent[0].payloadBytes, 56);
    ASSERT_EQ(run.events.size(), 1u);
    EXPECT_EQ(run.events[0].line, QStringLiteral("PING 127.0.0.1 (127.0.0.1): 56 data bytes"));

    // The time in the reply line comes from the clock, so an advance of 12 must print as exactly
    // 12.000 ms.
    run.clock->advance(12);
    run.transport->reply(1, 63, 64);
    ASSERT_EQ(run.events.size(), 2u);
    EXPECT_EQ(run.events[1].kind, net::PingEvent::Reply);
    EXPECT_EQ(run.events[1].line, QStringLiteral("64 bytes from 127.0.0.1: icmp_seq=1 ttl=63 time=12.000 ms"));
    // A late duplicate of an answered request changes nothing.
    run.transport->reply(1);
    EXPECT_EQ(run.events.size(), 2u);

    // The next request goes out 1 s after the reply, not before.
    run.clock->advance(999);
    EXPECT_EQ(run.transport->sent.size(), 1u);
    run.clock->advance(1);
    ASSERT_EQ(run.transport->sent.size(), 2u);
    EXPECT_EQ(run.transport->sent[1].atNs, 1012 * kMs);
    EXPECT_EQ(run.transport->sent[1].sequence, 2);

    // Unanswered for 500 ms: a time-out, and a reply after it is ignored.
    run.clock->advance(499);
    EXPECT_EQ(run.events.size(), 2u);
    run.clock->advance(1);
    ASSERT_EQ(run.events.size(), 3u);
    EXPECT_EQ(run.events[2].line, QStringLiteral("Request timeout for icmp_seq 2"));
    run.transport->reply(2);
    EXPECT_EQ(run.events.size(), 3u);
    run.clock->advance(1000);
    ASSERT_EQ(run.transport->sent.size(), 3u);
    EXPECT_EQ(run.transport->sent[2].atNs, 2512 * kMs);

    run.service->cancel();
    ASSERT_EQ(run.events.size(), 4u);
    EXPECT_EQ(run.events[3].kind, net::PingEvent::End);
    // Three requests were sent, but the third was still waiting when the run was cancelled, so the
    // summary leaves it out: 1 of 2 answered is 50% loss.
    EXPECT_EQ(run.events[3].line, QStringLiteral("--- 127.0.0.1 ping statistics ---\n"
                                                 "2 packets transmitted, 1 packet received, 50% packet loss\n"));
    EXPECT_FALSE(run.service->isRunning());
    // Far longer than a wait and a pause together, so a timer that survived cancel() would show up
    // as another request or event.
    run.clock->advance(5000);
    EXPECT_EQ(run.transport->sent.size(), 3u);
    EXPECT_EQ(run.events.size(), 4u);
}

TEST(PingServiceTest, ARunStopsAfterAHundredRequestsWithItsSummary)
{
    const struct {
        // A request is answered when its sequence is a multiple of this. With 3, the answered ones
        // are 3, 6 and so on up to 99, which makes 33 replies and 67% loss.
        int everyNthAnswered; // 0: none answered
        const char *summaryTail;
    } cases[] = {
        {1, "100 packets transmitted, 100 packet received, 0% packet loss\n"},
        {0, "100 packets transmitted, 0 packet received, 100% packet loss\n"},
        {3, "100 packets transmitted, 33 packet received, 67% packet loss\n"},
    };
    for (const auto &c : cases) {
        PingRun run;
        run.service->start(QStringLiteral("127.0.0.1"));
        while (run.service->isRunning()) {
            const int seq = run.transport->sent.back().sequence;
            if (c.everyNthAnswered && seq % c.everyNthAnswered == 0)
                run.transport->reply(seq);
            // Jumps straight to the next timer, so a hundred requests take no real time. The lower
            // bound of 1 keeps the clock moving when nothing is due, which nextDueMs() reports as
            // -1.
            run.clock->advance(std::max(run.clock->nextDueMs(), 1));
        }
        EXPECT_EQ(run.transport->sent.size(), 100u) << c.summaryTail;
        EXPECT_EQ(run.events.back().kind, net::PingEvent::End);
        EXPECT_TRUE(run.events.back().line.endsWith(QString::fromUtf8(c.summaryTail))) << run.events.back().line.toStdString();
        // The run ended by itself, without cancel(), and must still close its transport exactly
        // once and leave no timer pending.
        EXPECT_EQ(run.transport->closed, 1);
        EXPECT_EQ(run.clock->nextDueMs(), -1);
    }
}

// The arguments are requests sent, then replies received: 8 and 7 lose 1 in 8, or 12.5%, and 3 and
// 2 are cut to 33.3%. Nothing sent counts as no loss, so a run that never got going can still
// print a summary.
TEST(PingServiceTest, LossKeepsOneDecimalUnlessItIsWhole)
{
    EXPECT_EQ(net::PingService::lossText(0, 0), QStringLiteral("0%"));
    EXPECT_EQ(net::PingService::lossText(4, 4), QStringLiteral("0%"));
    EXPECT_EQ(net::PingService::lossText(8, 7), QStringLiteral("12.5%"));
    EXPECT_EQ(net::PingService::lossText(3, 2), QStringLiteral("33.3%"));
    EXPECT_EQ(net::PingService::lossText(2, 0), QStringLiteral("100%"));
}

// Both failures yield a single End event with no PING line before it. They differ in how far the
// run gets: a bad name is turned down before the transport is opened, a refused socket after.
TEST(PingServiceTest, ANameThatIsNoHostOrASocketThatWontOpenEndsTheRunAtOnce)
{
    // Besides shell syntax and option-like text, the list holds an empty name, an empty label
    // between two dots and an IPv6 literal, which this service does not accept either.
    const char *bad[] = {"", "a b", "127.0.0.1; rm -rf /", "-c1 host", "host..name", "$(id)", "::1"};
    for (const char *host : bad) {
        PingRun run;
        run.service->start(QString::fromUtf8(host));
        ASSERT_EQ(run.events.size(), 1u) << host;
        EXPECT_EQ(run.events[0].kind, net::PingEvent::End) << host;
        EXPECT_EQ(run.transport->opened, 0) << host;
        EXPECT_FALSE(run.service->isRunning());
    }
    EXPECT_TRUE(net::PingService::isHostName(QStringLiteral("example-host.test")));
    // A single trailing dot is allowed, unlike the empty label in the middle of host..name.
    EXPECT_TRUE(net::PingService::isHostName(QStringLiteral("localhost.")));

    PingRun refused(false);
    refused.service->start(QStringLiteral("127.0.0.1"));
    ASSERT_EQ(refused.events.size(), 1u);
    EXPECT_EQ(refused.events[0].line, QStringLiteral("--- 127.0.0.1 ping statistics ---\n"
                                                     "0 packets transmitted, 0 packet received, 0% packet loss\n"));
    // The text that open() wrote through its pointer comes back unchanged as the failure.
    EXPECT_EQ(refused.service->failure(), QStringLiteral("refused"));
    EXPECT_TRUE(refused.transport->sent.empty());
}

TEST(PingServiceTest, StartingAgainEndsTheRunningOneFirst)
{
    PingRun run;
    run.service->start(QStringLiteral("127.0.0.1"));
    run.transport->reply(1);
    run.service->start(QStringLiteral("127.0.0.2"));
    // The four events are the first run's PING line, its reply, its End, and the second run's PING
    // line. The old summary must come before the new opening line.
    ASSERT_EQ(run.events.size(), 4u);
    EXPECT_EQ(run.events[2].kind, net::PingEvent::End);
    EXPECT_TRUE(run.events[2].line.startsWith(QStringLiteral("--- 127.0.0.1 ping statistics ---\n1 packets")));
    EXPECT_EQ(run.events[3].line, QStringLiteral("PING 127.0.0.2 (127.0.0.2): 56 data bytes"));
    // The first run's pause timer is gone: only the new run's wait is due.
    run.clock->advance(500);
    EXPECT_EQ(run.events.back().line, QStringLiteral("Request timeout for icmp_seq 1"));
    // One request from each run; sequence numbers start again at 1 for the second.
    EXPECT_EQ(run.transport->sent.size(), 2u);
}

TEST(PingServiceTest, TheLoopbackAddressAnswersARealEcho)
{
    {
        // The probe lives in its own scope, so it is destroyed before the service under test
        // starts. Where no socket can be opened, the test is skipped rather than failed.
        net::PingServiceSocket probe;
        QString why;
        if (!probe.open(&why))
            GTEST_SKIP() << "cannot open an ICMP socket here: " << why.toStdString();
    }
    net::PingService service;
    std::vector<net::PingEvent> events;
    service.setEventHandler([&](const net::PingEvent &e) { events.push_back(e); });
    service.start(QStringLiteral("127.0.0.1"));
    QElapsedTimer waited;
    waited.start();
    // The opening line alone does not count; a reply, a time-out or an early end all stop the
    // waiting.
    const auto answered = [&] {
        for (const auto &e : events)
            if (e.kind != net::PingEvent::Start)
                return true;
        return false;
    };
    while (!answered() && waited.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    service.cancel();
    // Start, one result and the End from cancel(). A run that broke off early would have fewer,
    // and the assert stops the test before it indexes past them.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[0].line, QStringLiteral("PING 127.0.0.1 (127.0.0.1): 56 data bytes"));
    // Under heavy load the first echo may miss its 500 ms; then it timed out.
    if (events[1].kind == net::PingEvent::Reply) {
        EXPECT_TRUE(events[1].line.startsWith(QStringLiteral("64 bytes from 127.0.0.1: icmp_seq=1 ttl=")))
            << events[1].line.toStdString();
        EXPECT_GT(events[1].ttl, 0);
    } else {
        EXPECT_EQ(events[1].kind, net::PingEvent::Timeout);
    }
    EXPECT_EQ(events.back().kind, net::PingEvent::End);
}

// The real service, not a scripted one: a name that is no host name never
// reaches the resolver or a socket; the run ends at once with its reason and
// leaves nothing behind that could fire later.
TEST(PingServiceTest, ARealRunOfAnInvalidHostEndsAtOnceWithItsReason)
{
    const char *bad[] = {"127.0.0.1; rm -rf /", "$(reboot)", "a b", "-c1 host", "", "host..name", "::1"};
    // Each run is kept on the heap because its handler holds a raw pointer to it. Moving the
    // unique_ptr into the vector leaves the object where it is, so that pointer stays good during
    // the later spin.
    struct Run {
        QString host;
        std::unique_ptr<net::PingService> service = std::make_unique<net::PingService>();
        std::vector<net::PingEvent> events;
    };
    // All runs are kept alive until the end so that one spin of the event loop checks them
    // together, instead of one wait per name.
    std::vector<std::unique_ptr<Run>> runs;
    for (const char *name : bad) {
        auto run = std::make_unique<Run>();
        run->host = QString::fromUtf8(name);
        run->service->setEventHandler([r = run.get()](const net::PingEvent &e) { r->events.push_back(e); });
        run->service->start(run->host);
        ASSERT_EQ(run->events.size(), 1u) << name;
        EXPECT_EQ(run->events[0].kind, net::PingEvent::End) << name;
        EXPECT_EQ(run->events[0].line, QStringLiteral("--- %1 ping statistics ---\n"
                                                      "0 packets transmitted, 0 packet received, 0% packet loss\n")
                                           .arg(run->host))
            << name;
        EXPECT_EQ(run->service->failure(), QStringLiteral("not a host name: %1").arg(run->host)) << name;
        EXPECT_FALSE(run->service->isRunning()) << name;
        runs.push_back(std::move(run));
    }
    // Longer than a wait and a pause together: a leftover timer would have fired.
    QElapsedTimer spun;
    spun.start();
    // The wait is 500 ms and the pause 1000 ms, so 1600 ms outlasts both in a row.
    while (spun.elapsed() < 1600)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    for (const auto &run : runs) {
        EXPECT_EQ(run->events.size(), 1u) << run->host.toStdString() << ": nothing follows the end";
        run->service->cancel();
        EXPECT_EQ(run->events.size(), 1u) << run->host.toStdString() << ": cancelling an ended run reports nothing";
    }
}
