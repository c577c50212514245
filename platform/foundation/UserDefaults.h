#pragma once

#include "foundation/Error.h"

#include <QString>
#include <QVariant>

#include <memory>

namespace fnd {

// The application's small persistent settings, kept as one binary property
// list and read back after a restart. A value set here wins over the
// registration domain, which answers for keys that were never set (or were
// removed). Values are property-list types; they are stored as reading them
// back gives them (an int comes back as qint64). Safe to use from any thread.
//
// Changes are written atomically at the next turn of the main event loop (at
// once when there is no application object), on synchronize(), and when the
// application object goes away.
class UserDefaults {
public:
    // The store under Sandbox::preferences(). It follows the sandbox: when the
    // root changes (each test's fresh sandbox), pending changes go to the old
    // file, and the store, registration domain included, starts over from the
    // new one.
    static UserDefaults &standard();

    // A store in the given file, loaded from it when it exists.
    explicit UserDefaults(const QString &filePath);
    ~UserDefaults();
    UserDefaults(const UserDefaults &) = delete;
    UserDefaults &operator=(const UserDefaults &) = delete;

    QVariant objectForKey(const QString &key) const;
    // The text; a number or boolean reads as its decimal text ("1" for true);
    // anything else as null.
    QString stringForKey(const QString &key) const;
    // Numbers are true when not zero; texts when "YES" or "true" in any case,
    // or when they start with a non-zero integer ("1"); anything else is false.
    bool boolForKey(const QString &key) const;
    // Numbers truncated; texts by their leading number ("12abc" is 12); else 0.
    qint64 integerForKey(const QString &key) const;
    double doubleForKey(const QString &key) const;
    // Empty unless the value is of that type.
    QVariantMap dictionaryForKey(const QString &key) const;
    QVariantList arrayForKey(const QString &key) const;

    // A null value removes the key. A value a property list cannot hold is
    // refused (and logged); the old value stays.
    void setObject(const QVariant &value, const QString &key);
    void setBool(bool value, const QString &key);
    void setInteger(qint64 value, const QString &key);
    void setDouble(double value, const QString &key);
    void removeObjectForKey(const QString &key);

    // Adds to the registration domain (kept in memory only).
    void registerDefaults(const QVariantMap &defaults);

    // Writes pending changes now; false when the file could not be written.
    // While writes are held (below), a call without `error` leaves them to
    // the held write and answers true.
    bool synchronize(Error *error = nullptr);

    // Holds every write, synchronize()'s too, until releaseWrites(), then
    // writes once: a launch sets many values, each of them synchronized,
    // before its first frame is out. A hold never released ends by itself a
    // few seconds on; the exit write is never held. A process killed after
    // the release keeps the values. Call both on the main thread, with the
    // application object made.
    void holdWrites();
    // Ends the hold, writing what is pending at once.
    void releaseWrites();

    QString filePath() const;

    static inline const QString FileName = QStringLiteral("defaults.plist");

private:
    struct State;
    static bool save(State &state, Error *error);
    static void scheduleSave(const std::shared_ptr<State> &state);
    static void release(State &state);
    void followSandbox();
    void changed();

    std::shared_ptr<State> m_state;
};

} // namespace fnd
