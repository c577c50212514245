#include "network/KXHTTPCache.h"

#include "core/KXClock.h"

KXHTTPCache &KXHTTPCache::shareCache()
{
    static KXHTTPCache cache;
    return cache;
}

QHash<QString, QVariant> &KXHTTPCache::objectDic()
{
    if (!m_objectDic)
        m_objectDic.emplace();
    return *m_objectDic;
}

QHash<QString, QDateTime> &KXHTTPCache::timeDic()
{
    if (!m_timeDic)
        m_timeDic.emplace();
    return *m_timeDic;
}

QVariant KXHTTPCache::objectForKey(const QString &key)
{
    if (key.isNull())
        return QVariant();
    const auto expiry = timeDic().constFind(key);
    if (expiry == timeDic().constEnd())
        return QVariant();
    if (expiry.value() <= KXClock::now()) {
        timeDic().remove(key);
        objectDic().remove(key);
        return QVariant();
    }
    return objectDic().value(key);
}

void KXHTTPCache::cachkObject(const QVariant &object, const QString &key, double duration)
{
    if (!object.isValid() || key.isNull())
        return;
    clearOutDateCache();
    objectDic().insert(key, object);
    timeDic().insert(key, KXClock::now().addMSecs(qint64(duration * 1000)));
}

void KXHTTPCache::clearOutDateCache()
{
    const QDateTime now = KXClock::now();
    for (auto it = timeDic().begin(); it != timeDic().end();) {
        if (it.value() <= now) {
            objectDic().remove(it.key());
            it = timeDic().erase(it);
        } else {
            ++it;
        }
    }
}

void KXHTTPCache::clearAllCache()
{
    m_objectDic.reset();
    m_timeDic.reset();
}
