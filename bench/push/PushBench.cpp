// The push path's cost against what it cannot beat: a message published by
// push::PushService until push::PushClient's delegate holds its payload
// (the acknowledged publication, the broker, the client's socket served on
// the main loop and the saved delivered-id list), and further
// until the push manager's payload signal carries it decoded, against a
// bare libmosquitto publisher and subscriber on the same broker.
#include "../network/EventLoopWait.h"
#include "../network/FloorRatioReporter.h"

#include "push/KXGeTuiManager.h"
#include "push/KXGeTuiPushClient.h"
#include "push/PushClient.h"
#include "push/PushClientDelegate.h"
#include "push/PushService.h"
#include "support/PushBroker.h"
#include "support/TempSandbox.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <mosquitto.h>
#include <mqtt_protocol.h>

#include <condition_variable>
#include <mutex>

#include <benchmark/benchmark.h>

namespace {

// Each benchmark brings its connections up before the timed loop, then publishes one message and
// waits for a counter to rise before publishing the next, so the figures are latencies and not
// throughput. The two application routes count arrivals in callbacks and wait by pumping events;
// the bare route counts on libmosquitto's own threads, under a mutex. All routes share one broker,
// its accounts and one payload. A wait that runs out ends the benchmark with SkipWithError. At the
// end main pairs the results by name into ratios.
constexpr int kPushBenchWaitMs = 20000;
const QByteArray kPushBenchPayload = R"({"type":2,"msg":"服务器维护通知"})";

testsupport::PushBroker &pushBenchBroker()
{
    // Built on the first call, so inside the first benchmark that runs, and then shared by the
    // rest of the process.
    static testsupport::PushBroker broker;
    return broker;
}

// Returns false once the limit has passed without done() holding, which callers must treat as a
// failed run.
bool pumpUntil(const std::function<bool()> &done) { return benchsupport::pumpUntil(done, kPushBenchWaitMs); }

// Plain counters read by the pumpUntil conditions; they have no lock, so the callbacks must come
// on the thread that pumps.
struct Counting : push::PushClientDelegate {
    int registered = 0;
    int received = 0;
    void pushClientDidRegisterClient(const QString &) override { ++registered; }
    void pushClientDidReceivePayload(const QByteArray &, const QString &, const QString &, bool,
                                     const QString &) override
    {
        ++received;
    }
};

void BM_PushServiceToClientPayload(benchmark::State &state)
{
    // Declared before the services and the client, so it is destroyed after them.
    testsupport::TempSandbox sandbox;
    auto &broker = pushBenchBroker();
    const auto &a = broker.accounts();
    // The client is given this service, which is never connected to the broker here; the messages
    // are published by the separate server object.
    push::PushService inProcess;
    push::PushService server;
    if (!server.connectToBroker({broker.host(), broker.port()}, a.serverUser, a.serverSecret, a.appId)) {
        state.SkipWithError("the server could not log in");
        return;
    }
    // The client receives a bare pointer to the delegate, so the delegate is declared first and
    // outlives it.
    Counting delegate;
    push::PushClient client(&inProcess);
    client.setBroker({broker.host(), broker.port()});
    client.start(a.appId, a.appKey, a.appSecret, &delegate);
    // Waits for the registration callback and for the client to settle, so that start-up cost
    // stays out of the first timed trip.
    if (!pumpUntil([&] { return delegate.registered > 0 && client.isSettled(); })) {
        state.SkipWithError("the client did not subscribe");
        return;
    }
    for (auto _ : state) {
        // Taken before the publication, so an arrival counts however early it comes: with 4
        // received so far, the wait ends at 5.
        const int before = delegate.received;
        server.pushToClient(client.clientId(), kPushBenchPayload);
        if (!pumpUntil([&] { return delegate.received > before; })) {
            state.SkipWithError("a message did not arrive");
            return;
        }
    }
}
// A trip is mostly waiting, which CPU time would miss, so wall time is used. It also adds
// "/real_time" to the benchmark's name, which the pairs in main must spell out.
BENCHMARK(BM_PushServiceToClientPayload)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The whole application path: the manager as the application wires it,
// started by its launch with the bundle's keys, until its signal carries the
// decoded payload.
void BM_PushServiceToManagerSignal(benchmark::State &state)
{
    testsupport::TempSandbox sandbox;
    auto &broker = pushBenchBroker();
    const auto &a = broker.accounts();
    // The variable is present only around makeManager and is gone before the launch below, so the
    // address has to be picked up in between.
    qputenv(push::BrokerAddress::EnvironmentVariable, broker.address().toUtf8());
    push::PushService inProcess;
    push::PushService server;
    const std::shared_ptr<KXGeTuiManager> manager = KXGeTuiPushClient::makeManager(&inProcess);
    qunsetenv(push::BrokerAddress::EnvironmentVariable);
    if (!server.connectToBroker({broker.host(), broker.port()}, a.serverUser, a.serverSecret, a.appId)) {
        state.SkipWithError("the server could not log in");
        return;
    }
    int received = 0;
    // Subscribed before the launch so that no payload can precede it. The lambda refers to
    // received, which is therefore declared first.
    const fnd::Subscription payloads =
        manager->rac_didReceiveGetuiPayloadSignal().subscribe([&](const KXPushTransparentPayload &) { ++received; });
    manager->applicationDidFinishLaunchingWithOptions(nullptr, {});
    // The cast is to a reference, so a manager holding another kind of client throws std::bad_cast
    // here instead of going on with a null pointer.
    const push::PushClient &client = dynamic_cast<KXGeTuiPushClient &>(*manager->pushClient()).client();
    if (!pumpUntil([&] { return !manager->clientId().isEmpty() && client.isSettled(); })) {
        state.SkipWithError("the manager's client did not subscribe");
        return;
    }
    for (auto _ : state) {
        const int before = received;
        server.pushToClient(manager->clientId(), kPushBenchPayload);
        if (!pumpUntil([&] { return received > before; })) {
            state.SkipWithError("a message did not arrive");
            return;
        }
    }
    manager->applicationWillTerminate(nullptr);
}
BENCHMARK(BM_PushServiceToManagerSignal)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Two bare connections: the subscriber's thread signals the message, the
// publisher's its acknowledgement; one trip waits for both, as the service does.
struct BareSide {
    mosquitto *handle = nullptr;
    std::mutex mutex;
    std::condition_variable changed;
    // The counters change on the handle's network thread and are read on the benchmark's thread,
    // both under mutex. They only grow, so waits compare them with running totals.
    int connected = 0;
    int subscribed = 0;
    int received = 0;
    int acked = 0;

    bool persistent = false;

    BareSide(const char *id, const QString &user, const QString &secret, bool noDelay, bool persistentSession = false)
        : persistent(persistentSession)
    {
        // The second argument asks for a clean start, hence the negation. The last one comes back
        // to every callback as self, so the object must stay at its address while the handle
        // lives.
        handle = mosquitto_new(id, !persistentSession, this);
        // Session expiry and user properties exist only in MQTT 5, so the version is chosen before
        // connecting.
        mosquitto_int_option(handle, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
        mosquitto_int_option(handle, MOSQ_OPT_TCP_NODELAY, noDelay ? 1 : 0);
        mosquitto_username_pw_set(handle, user.toUtf8().constData(), secret.toUtf8().constData());
        mosquitto_connect_v5_callback_set(handle, [](mosquitto *, void *self, int rc, int, const mosquitto_property *) {
            // A refused connection passes a null member pointer: bump then wakes the waiter but
            // counts nothing, and open() returns false when its wait runs out.
            bump(self, rc == 0 ? &BareSide::connected : nullptr);
        });
        mosquitto_subscribe_v5_callback_set(
            handle, [](mosquitto *, void *self, int, int, const int *, const mosquitto_property *) {
                bump(self, &BareSide::subscribed);
            });
        mosquitto_message_v5_callback_set(
            handle, [](mosquitto *, void *self, const mosquitto_message *, const mosquitto_property *) {
                bump(self, &BareSide::received);
            });
        mosquitto_publish_v5_callback_set(handle, [](mosquitto *, void *self, int, int, const mosquitto_property *) {
            bump(self, &BareSide::acked);
        });
    }
    ~BareSide()
    {
        // Disconnecting lets the network thread finish, loop_stop without force joins it, and only
        // then is the handle destroyed, so no callback can run on a freed one.
        mosquitto_disconnect(handle);
        mosquitto_loop_stop(handle, false);
        mosquitto_destroy(handle);
    }
    static void bump(void *self, int BareSide::*counter)
    {
        auto *side = static_cast<BareSide *>(self);
        {
            std::lock_guard lock(side->mutex);
            if (counter)
                ++(side->*counter);
        }
        // Notified after the lock is released, so the woken thread does not run straight into a
        // held mutex.
        side->changed.notify_all();
    }
    // Returns at once if the count has already been reached, so an event that came before the wait
    // is not lost; false means the time limit passed.
    bool waitFor(int BareSide::*counter, int atLeast)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::milliseconds(kPushBenchWaitMs),
                                [&] { return this->*counter >= atLeast; });
    }
    bool open(const testsupport::PushBroker &broker)
    {
        mosquitto_property *props = nullptr;
        // In MQTT 5 a session ends with its connection unless an expiry is given, so turning off
        // the clean start alone would not keep it. The value is in seconds, here one hour.
        if (persistent)
            mosquitto_property_add_int32(&props, MQTT_PROP_SESSION_EXPIRY_INTERVAL, 3600);
        const int rc = mosquitto_connect_bind_v5(handle, "127.0.0.1", broker.port(), 30, nullptr, props);
        mosquitto_property_free_all(&props);
        // A successful connect call only means the request went out; the broker's answer is read
        // by the loop thread, so the loop must be started before waiting for connected.
        return rc == MOSQ_ERR_SUCCESS && mosquitto_loop_start(handle) == MOSQ_ERR_SUCCESS
            && waitFor(&BareSide::connected, 1);
    }
};

void BM_BareMosquittoRoundTrip(benchmark::State &state)
{
    mosquitto_lib_init();
    auto &broker = pushBenchBroker();
    const auto &a = broker.accounts();
    // First argument 1: Nagle's algorithm off, as the client has it; 0: the
    // library's default. Second argument 1: the wire work the push path must
    // do, a persistent session for the subscriber (messages held while it is
    // away) and the message id, task and send time as user properties.
    const bool noDelay = state.range(0) == 1;
    const bool asTheService = state.range(1) == 1;
    // The kept session has client ids of its own, and with them its own topic, so it never mixes
    // with the clean-start variants.
    const char *subscriberId = asTheService ? "bench-bare-sub-kept" : "bench-bare-sub";
    BareSide subscriber(subscriberId, a.appKey, a.appSecret, noDelay, asTheService);
    BareSide publisher(asTheService ? "bench-bare-pub-kept" : "bench-bare-pub", a.serverUser, a.serverSecret, noDelay);
    const QByteArray topic = "kx/" + a.appId.toUtf8() + "/cid/" + subscriberId;
    // The subscription must be acknowledged before the first publication, or the broker would have
    // nobody to deliver that message to.
    if (!subscriber.open(broker) || !publisher.open(broker)
        || mosquitto_subscribe_v5(subscriber.handle, nullptr, topic.constData(), 1, 0, nullptr) != MOSQ_ERR_SUCCESS
        || !subscriber.waitFor(&BareSide::subscribed, 1)) {
        state.SkipWithError("the bare connections did not come up");
        return;
    }
    int trips = 0;
    for (auto _ : state) {
        ++trips;
        mosquitto_property *props = nullptr;
        if (asTheService) {
            // The id and task carry the trip number, "1" on the first trip, and the send time is a
            // fixed text, so the clock is not read.
            const QByteArray id = QByteArray::number(trips);
            mosquitto_property_add_string_pair(&props, MQTT_PROP_USER_PROPERTY, "id", id.constData());
            mosquitto_property_add_string_pair(&props, MQTT_PROP_USER_PROPERTY, "task", id.constData());
            mosquitto_property_add_string_pair(&props, MQTT_PROP_USER_PROPERTY, "sent", "1700000000000");
        }
        // Quality of service 1, not retained: the publish callback then fires on the broker's
        // acknowledgement. The library copies the properties, so they are freed here on each trip.
        mosquitto_publish_v5(publisher.handle, nullptr, topic.constData(), int(kPushBenchPayload.size()),
                             kPushBenchPayload.constData(), 1, false, props);
        mosquitto_property_free_all(&props);
        // Both totals are compared with the trip number: the third trip needs acked and received
        // to reach 3, in whichever order they arrive.
        if (!publisher.waitFor(&BareSide::acked, trips) || !subscriber.waitFor(&BareSide::received, trips)) {
            state.SkipWithError("a message did not arrive");
            return;
        }
    }
}
// The arguments become part of the name, as in "/1/0/real_time". The {0, 0} run is reported but
// stands in no ratio in main.
BENCHMARK(BM_BareMosquittoRoundTrip)
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // Must exist before the benchmarks run, since they pump its events.
    QCoreApplication app(argc, argv);
    return FloorRatioReporter::runAll(
        argc, argv,
        {{"BM_PushServiceToClientPayload/real_time", "BM_BareMosquittoRoundTrip/1/0/real_time", "push message to payload"},
         {"BM_PushServiceToManagerSignal/real_time", "BM_BareMosquittoRoundTrip/1/0/real_time",
          "push message to decoded payload signal"},
         {"BM_PushServiceToManagerSignal/real_time", "BM_BareMosquittoRoundTrip/1/1/real_time",
          "decoded payload signal, against a kept session with ids"}});
}
