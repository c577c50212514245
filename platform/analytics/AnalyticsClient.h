#pragma once

#include <QJsonObject>
#include <QString>

#include <mutex>
#include <vector>

namespace analytics {

// Our analytics client: started once with an application key and a channel,
// it records the application's events with their labels as JSON lines in a
// file of the sandbox (Library/Caches/Analytics/events.jsonl), where a
// later upload, or a developer, reads them:
//
//   {"type":"start","time":"…","channel":"develop","policy":0,"key":"3f2a…"}
//   {"type":"event","time":"…","event":"heroWay_skin","label":"","channel":"develop","appVersion":"3.2.0"}
//   {"type":"eventEnd","time":"…","event":"topic_up","channel":"develop","appVersion":"3.2.0"}
//   {"type":"crash","time":"…","reason":"terminate","channel":"develop","appVersion":"3.2.0"}
//
// The application key itself is never written or logged, only a short digest
// of it. Events recorded before the start are dropped. Usable from any thread.
class AnalyticsClient {
public:
    enum ReportPolicy : int {
        // Every record reaches the file as it is made.
        ReportRealtime = 0,
        // Records wait in memory for flush() (or the client's end).
        ReportBatch = 1,
    };

    AnalyticsClient() = default;
    ~AnalyticsClient();
    AnalyticsClient(const AnalyticsClient &) = delete;
    AnalyticsClient &operator=(const AnalyticsClient &) = delete;

    // The client the application records through.
    static AnalyticsClient &shared();

    // A second start replaces the key, policy and channel and writes a new start record.
    void startWithAppKey(const QString &appKey, int reportPolicy, const QString &channelId);
    bool isStarted() const;
    QString channelId() const;
    int reportPolicy() const;

    // Written with every later record.
    void setAppVersion(const QString &version);
    QString appVersion() const;

    // While on, a terminating process records a crash line before it goes.
    void setCrashReportEnabled(bool enabled);
    bool isCrashReportEnabled() const;

    // The client's own log lines (starts, records, write failures); on at first.
    void setLogEnabled(bool enabled);
    bool isLogEnabled() const;

    void event(const QString &eventId, const QString &label = QString());
    // The end of a timed event, by its name; recorded whether or not its
    // beginning was (screens end events that another part began).
    void endEvent(const QString &eventId);

    // Writes what a batch policy holds back.
    void flush();

    // Where the records go in the current sandbox.
    static QString eventFilePath();

    // Forgets the start and every setting, drops held records (tests).
    void reset();

    // The digest written in place of the key.
    static QString keyDigest(const QString &appKey);

private:
    void record(QJsonObject line);
    // Adds what every record carries: the time, the channel and the version.
    void stampLocked(QJsonObject &line) const;
    void writeLocked(const std::vector<QJsonObject> &lines);
    void log(const QString &text) const;
    static void onTerminate();

    mutable std::mutex m_mutex;
    bool m_started = false;
    QString m_channel;
    int m_policy = ReportRealtime;
    QString m_appVersion;
    bool m_crashReports = false;
    bool m_logEnabled = true;
    std::vector<QJsonObject> m_pending;
};

} // namespace analytics
