/*
 * Turns application events into compact JSON lines appended to one file in the sandbox's caches
 * folder. The public calls build a record and pass it to record(), which stamps it and then writes
 * or holds it, depending on the policy. One mutex guards the settings and the held records, and it
 * is not recursive: methods whose names end in Locked expect the caller to hold it, while log(),
 * record() and the getters take it themselves. A terminate handler shares the same state to add a
 * last crash line.
 */
#include "analytics/AnalyticsClient.h"

#include "foundation/Log.h"
#include "foundation/Sandbox.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <exception>

namespace analytics {

namespace {

const QString kFolder = QStringLiteral("Analytics");
const QString kFile = QStringLiteral("events.jsonl");
// Enough of the digest to tell two keys apart in a file, too little to be the key.
constexpr int kDigestLength = 12;

// The handler that was in place before ours; onTerminate() passes control on to it.
std::terminate_handler g_previousTerminate = nullptr;
std::once_flag g_terminateInstalled;

QString now() { return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs); }

} // namespace

// The shared client is never destroyed, so its held records get out through flush() or the crash
// path, not through here.
AnalyticsClient::~AnalyticsClient() { flush(); }

AnalyticsClient &AnalyticsClient::shared()
{
    // Never destroyed: records may still come in while the process ends.
    static AnalyticsClient *client = new AnalyticsClient;
    return *client;
}

void AnalyticsClient::startWithAppKey(const QString &appKey, int reportPolicy, const QString &channelId)
{
    {
        // The lock ends with this block because log() and record() below take the same mutex;
        // holding it across them would deadlock.
        std::lock_guard lock(m_mutex);
        m_started = true;
        m_policy = reportPolicy;
        m_channel = channelId;
    }
    log(QStringLiteral("analytics: started on channel %1, policy %2").arg(channelId).arg(reportPolicy));
    // Follows the policy just set, so under ReportBatch the start line is held like any other.
    record(QJsonObject{{"type", "start"}, {"policy", reportPolicy}, {"key", keyDigest(appKey)}});
}

bool AnalyticsClient::isStarted() const
{
    std::lock_guard lock(m_mutex);
    return m_started;
}

QString AnalyticsClient::channelId() const
{
    std::lock_guard lock(m_mutex);
    return m_channel;
}

int AnalyticsClient::reportPolicy() const
{
    std::lock_guard lock(m_mutex);
    return m_policy;
}

void AnalyticsClient::setAppVersion(const QString &version)
{
    std::lock_guard lock(m_mutex);
    m_appVersion = version;
}

QString AnalyticsClient::appVersion() const
{
    std::lock_guard lock(m_mutex);
    return m_appVersion;
}

void AnalyticsClient::setCrashReportEnabled(bool enabled)
{
    if (enabled) {
        // Installed once per process: a second installation would save onTerminate as its own
        // predecessor and make it call itself without end. Disabling leaves the handler in place;
        // it then finds m_crashReports false and writes nothing.
        std::call_once(g_terminateInstalled, [] { g_previousTerminate = std::set_terminate(&onTerminate); });
    }
    std::lock_guard lock(m_mutex);
    m_crashReports = enabled;
}

bool AnalyticsClient::isCrashReportEnabled() const
{
    std::lock_guard lock(m_mutex);
    return m_crashReports;
}

void AnalyticsClient::setLogEnabled(bool enabled)
{
    std::lock_guard lock(m_mutex);
    m_logEnabled = enabled;
}

bool AnalyticsClient::isLogEnabled() const
{
    std::lock_guard lock(m_mutex);
    return m_logEnabled;
}

void AnalyticsClient::event(const QString &eventId, const QString &label)
{
    if (!isStarted()) {
        log(QStringLiteral("analytics: event %1 before the start, dropped").arg(eventId));
        return;
    }
    record(QJsonObject{{"type", "event"}, {"event", eventId}, {"label", label}});
}

void AnalyticsClient::endEvent(const QString &eventId)
{
    if (!isStarted()) {
        log(QStringLiteral("analytics: end of event %1 before the start, dropped").arg(eventId));
        return;
    }
    record(QJsonObject{{"type", "eventEnd"}, {"event", eventId}});
}

void AnalyticsClient::flush()
{
    std::lock_guard lock(m_mutex);
    if (m_pending.empty())
        return;
    writeLocked(m_pending);
    m_pending.clear();
}

QString AnalyticsClient::eventFilePath() { return fnd::Sandbox::caches() + '/' + kFolder + '/' + kFile; }

void AnalyticsClient::reset()
{
    // Lines already in the file stay there, and an installed terminate handler stays installed.
    std::lock_guard lock(m_mutex);
    m_started = false;
    m_channel.clear();
    m_policy = ReportRealtime;
    m_appVersion.clear();
    m_crashReports = false;
    m_logEnabled = true;
    m_pending.clear();
}

QString AnalyticsClient::keyDigest(const QString &appKey)
{
    const QByteArray digest = QCryptographicHash::hash(appKey.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QString::fromLatin1(digest.left(kDigestLength));
}

void AnalyticsClient::record(QJsonObject line)
{
    std::lock_guard lock(m_mutex);
    // Stamped before the policy is looked at, so a held record carries the time, channel and
    // version of its making, not those of the flush.
    stampLocked(line);
    if (m_policy != ReportRealtime) {
        m_pending.push_back(std::move(line));
        return;
    }
    writeLocked({line});
}

void AnalyticsClient::stampLocked(QJsonObject &line) const
{
    line.insert("time", now());
    line.insert("channel", m_channel);
    if (!m_appVersion.isEmpty())
        line.insert("appVersion", m_appVersion);
}

void AnalyticsClient::writeLocked(const std::vector<QJsonObject> &lines)
{
    const QString path = eventFilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // Opened for every write, so a record that was written survives a crash.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        // Reads the member directly, since the lock is already held and log() would take it again.
        if (m_logEnabled)
            fnd::log::warn(QStringLiteral("analytics: cannot write %1: %2").arg(path, file.errorString()));
        return;
    }
    // Compact JSON escapes line breaks inside texts, so each record stays on one line.
    QByteArray bytes;
    for (const QJsonObject &line : lines)
        bytes += QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
    file.write(bytes);
}

void AnalyticsClient::log(const QString &text) const
{
    if (isLogEnabled())
        fnd::log::debug(text);
}

void AnalyticsClient::onTerminate()
{
    AnalyticsClient &client = shared();
    // A crash inside the client itself must not wait for its own lock.
    if (client.m_mutex.try_lock()) {
        if (client.m_crashReports && client.m_started) {
            // Held records first, then the crash, in one write.
            QJsonObject crash{{"type", "crash"}, {"reason", "terminate"}};
            // The crash is written at once under every policy, as no later flush() will come.
            client.stampLocked(crash);
            client.m_pending.push_back(std::move(crash));
            client.writeLocked(client.m_pending);
            client.m_pending.clear();
        }
        client.m_mutex.unlock();
    }
    if (g_previousTerminate)
        g_previousTerminate();
    // A terminate handler must not return; this covers a missing previous handler and one that
    // returns.
    std::abort();
}

} // namespace analytics
