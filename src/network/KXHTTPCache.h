#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>

#include <optional>

// The first request stack's short-lived memory cache: answers under text
// keys, each valid until its own expiry time. Main thread only.
class KXHTTPCache {
public:
    static KXHTTPCache &shareCache();

    // The object while its entry is valid; an expired entry is dropped. An
    // invalid QVariant when there is none (or the key is null).
    QVariant objectForKey(const QString &key);
    // Drops expired entries first, then keeps the object for `duration`
    // seconds. An invalid object or a null key is not kept.
    void cachkObject(const QVariant &object, const QString &key, double duration);
    void clearOutDateCache();
    // Drops both tables; they are made again on next use.
    void clearAllCache();

    int count() const { return m_objectDic ? int(m_objectDic->size()) : 0; }

private:
    QHash<QString, QVariant> &objectDic();
    QHash<QString, QDateTime> &timeDic();

    std::optional<QHash<QString, QVariant>> m_objectDic;
    std::optional<QHash<QString, QDateTime>> m_timeDic;
};
