#pragma once

#include "Reply.h"
#include "Request.h"

#include <QHash>
#include <QJsonArray>
#include <QStringList>
#include <QVariant>
#include <optional>

// Everything the server remembers between requests, in memory only:
// writes of the stateful actions, uploaded files, the request log and the
// test controls (delays, canned replies). reset() forgets all of it.
class State {
public:
    explicit State(QString baseUrl) : m_baseUrl(std::move(baseUrl)) {}

    void reset();

    // Keeps the values under the key prefixes, with the id sequences, in the
    // JSON file: read now, written (atomically) after each change of them,
    // emptied by reset(). A file that cannot be read is moved aside to
    // FILE.bad and the server starts without it; false when the file
    // cannot be written.
    bool persistTo(const QString &file, const QStringList &prefixes);
    // Writes the kept values when they changed since the last write: once per
    // request, after its action ran and before its reply goes out.
    void flush();

    // A free-form store for stateful actions; keys are the action group's own
    // ("post.items", "user.current").
    QVariant value(const QString &key, const QVariant &fallback = QVariant()) const;
    void setValue(const QString &key, const QVariant &value);
    // 1, 2, 3, ... per sequence name, restarting after reset().
    qint64 nextId(const QString &sequence);

    // Keeps an uploaded file and returns the absolute address that serves it.
    QString storeUpload(const UploadedFile &file);
    // The upload under a path "/uploads/<n>/<name>", or nothing.
    const UploadedFile *upload(const QString &path) const;

    void record(const QJsonObject &summary) { m_log.append(summary); }
    const QJsonArray &requests() const { return m_log; }

    // A delay for every reply of an action; 0 removes it.
    void setDelay(const QString &action, int ms);
    int delayFor(const QString &action) const { return m_delays.value(action, 0); }
    // The next `count` calls of the action run, then lose their reply: the
    // connection closes unanswered.
    void setDrops(const QString &action, int count);
    // True, counting one down, when this call's reply is to be lost.
    bool takeDrop(const QString &action);
    // A fixed reply that replaces an action's own until reset().
    void setCannedReply(const QString &action, const Reply &reply);
    std::optional<Reply> cannedReply(const QString &action) const;
    // Serves only the first `bytes` of a sample file (its path below files/)
    // until released; an empty path releases every file.
    void hold(const QString &path, qint64 bytes) { m_holds.insert(path, bytes); }
    void release(const QString &path);
    std::optional<qint64> heldBytes(const QString &path) const;

    // Values that replace the remote configuration's ("ucm.compareversion"):
    // the command line's (--ucm) outlast reset(), the admin's (/__admin/ucm)
    // do not; an admin value wins over the command line's.
    void setUcmOverride(const QString &key, const QString &value, bool lasting);
    QHash<QString, QString> ucmOverrides() const;
    // Serves a sample file (its path below files/) at most bytesPerSecond,
    // and when dropAfter is set closes the connection once the body reaches
    // that byte of the file; a rate of 0 lifts it.
    struct Throttle {
        qint64 bytesPerSecond = 0;
        std::optional<qint64> dropAfter;
    };
    void throttle(const QString &path, const Throttle &throttle);
    std::optional<Throttle> throttleFor(const QString &path) const;
    // How a sample file answers a "bytes=N-" request, for tests of a
    // client's resuming against servers that get ranges wrong: Ignore sends
    // the whole file as a 200, Shift a 206 starting `by` bytes before N.
    struct RangeFault {
        enum Mode { Honour, Ignore, Shift } mode = Honour;
        qint64 by = 0;
    };
    void setRangeFault(const QString &path, const RangeFault &fault);
    std::optional<RangeFault> rangeFaultFor(const QString &path) const;

    const QString &baseUrl() const { return m_baseUrl; }

private:
    bool isPersistent(const QString &key) const;
    void load();
    void save() const;

    QString m_baseUrl;
    QString m_stateFile;
    QStringList m_persistentPrefixes;
    bool m_dirty = false;
    QHash<QString, QVariant> m_values;
    QHash<QString, qint64> m_sequences;
    QHash<QString, UploadedFile> m_uploads; // by path
    QJsonArray m_log;
    QHash<QString, int> m_delays;
    QHash<QString, int> m_drops;
    QHash<QString, Reply> m_canned;
    QHash<QString, qint64> m_holds;
    QHash<QString, QString> m_lastingUcm;
    QHash<QString, QString> m_ucm;
    QHash<QString, Throttle> m_throttles;
    QHash<QString, RangeFault> m_rangeFaults;
};
