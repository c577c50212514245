#pragma once

#include <QList>
#include <QObject>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <optional>

namespace fnd {

// Whether the application's servers can be reached, and how. The state is
// Unknown until the first probe has answered; after that it is WiFi when the
// host has a route to at least one configured server (a loopback server
// counts), Cellular when that route runs over a mobile link, NotReachable
// otherwise. With no server configured, any non-loopback interface that is up
// with an address counts. Probes run off the main thread; statusChanged is
// emitted on the thread of the monitor (the main thread for shared()), where
// the other calls belong too; status() may be read from any thread.
//
// A forced state stands in for the probed one, to test or to try the
// application as on a phone network: setForcedStatus(), or for the shared
// monitor the environment variable KX_NETWORK=offline|cellular|wifi.
class Reachability : public QObject {
    Q_OBJECT
public:
    enum class Status { Unknown = -1, NotReachable = 0, Cellular = 1, WiFi = 2 };
    Q_ENUM(Status)

    explicit Reachability(QObject *parent = nullptr);
    ~Reachability() override;

    // The application's monitor; it takes its forced state from KX_NETWORK.
    static Reachability &shared();

    // May be called from any thread.
    Status status() const { return Status(m_status.load()); }
    bool isReachable() const { return status() == Status::WiFi || status() == Status::Cellular; }
    bool isReachableViaWiFi() const { return status() == Status::WiFi; }
    bool isReachableViaCellular() const { return status() == Status::Cellular; }

    // Only the hosts count; names are resolved by the host's resolver.
    void setServers(const QList<QUrl> &servers);
    QList<QUrl> servers() const { return m_servers; }

    // Probes now and then again whenever the system reports a network change
    // (or every few seconds where it cannot).
    void startMonitoring();
    void stopMonitoring();
    bool isMonitoring() const { return m_monitoring; }
    // Probes again now; the answer arrives through statusChanged.
    void refresh();
    // One probe on the calling thread, answered before this returns, without
    // the system's change reports (loading them is the costly part of
    // startMonitoring()): the answer for a start that puts monitoring off.
    // A server given by host name needs the resolver, which may block; with
    // one of those the probe runs on the worker as refresh() does.
    void probeNow();

    void setForcedStatus(std::optional<Status> status);
    std::optional<Status> forcedStatus() const { return m_forced; }
    // "offline", "cellular", "wifi" (any case); nothing for anything else.
    static std::optional<Status> statusFromText(QStringView text);

signals:
    void statusChanged(fnd::Reachability::Status status);

private:
    void applyProbe(Status probed);
    void publish();

    QList<QUrl> m_servers;
    std::optional<Status> m_forced;
    Status m_probed = Status::Unknown;
    std::atomic<int> m_status{int(Status::Unknown)};
    bool m_monitoring = false;
    bool m_probing = false;
    bool m_probeAgain = false;
    QTimer m_poll;
    QThreadPool m_pool;
};

} // namespace fnd
