#pragma once

#include "net/CachedURLResponse.h"
#include "net/URLRequest.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace net {

// Answers kept for requests, looked up by method, address and body. This
// base keeps them in memory, within its memory capacity (the oldest go first);
// the disk capacity and path are kept for subclasses that store elsewhere.
// One cache is the process's shared one; code that wants its own kind of
// storage installs a subclass there. Main thread only.
class URLCache {
public:
    URLCache(quint64 memoryCapacity, quint64 diskCapacity, QString diskPath);
    virtual ~URLCache() = default;
    URLCache(const URLCache &) = delete;
    URLCache &operator=(const URLCache &) = delete;

    // A memory cache of 4 MiB unless another was installed.
    static std::shared_ptr<URLCache> sharedURLCache();
    static void setSharedURLCache(std::shared_ptr<URLCache> cache);

    virtual std::optional<CachedURLResponse> cachedResponseForRequest(const URLRequest &request);
    virtual void storeCachedResponse(const CachedURLResponse &cachedResponse, const URLRequest &request);
    virtual void removeCachedResponseForRequest(const URLRequest &request);
    virtual void removeAllCachedResponses();

    quint64 memoryCapacity() const { return m_memoryCapacity; }
    quint64 diskCapacity() const { return m_diskCapacity; }
    const QString &diskPath() const { return m_diskPath; }
    quint64 currentMemoryUsage() const { return m_memoryUsage; }

private:
    static QByteArray keyOf(const URLRequest &request);

    quint64 m_memoryCapacity;
    quint64 m_diskCapacity;
    QString m_diskPath;
    QHash<QByteArray, CachedURLResponse> m_entries;
    QList<QByteArray> m_order; // oldest first
    quint64 m_memoryUsage = 0;
};

} // namespace net
