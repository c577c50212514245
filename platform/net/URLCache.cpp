#include "net/URLCache.h"

namespace net {
namespace {

std::shared_ptr<URLCache> &shared()
{
    static std::shared_ptr<URLCache> cache = std::make_shared<URLCache>(4 * 1024 * 1024, 0, QString());
    return cache;
}

} // namespace

URLCache::URLCache(quint64 memoryCapacity, quint64 diskCapacity, QString diskPath)
    : m_memoryCapacity(memoryCapacity), m_diskCapacity(diskCapacity), m_diskPath(std::move(diskPath))
{
}

std::shared_ptr<URLCache> URLCache::sharedURLCache() { return shared(); }

void URLCache::setSharedURLCache(std::shared_ptr<URLCache> cache)
{
    shared() = cache ? std::move(cache) : std::make_shared<URLCache>(4 * 1024 * 1024, 0, QString());
}

QByteArray URLCache::keyOf(const URLRequest &request)
{
    return request.method() + ' ' + request.url().toEncoded() + '\n' + request.body();
}

std::optional<CachedURLResponse> URLCache::cachedResponseForRequest(const URLRequest &request)
{
    const auto found = m_entries.constFind(keyOf(request));
    if (found == m_entries.constEnd())
        return std::nullopt;
    return found.value();
}

void URLCache::storeCachedResponse(const CachedURLResponse &cachedResponse, const URLRequest &request)
{
    const quint64 size = quint64(cachedResponse.data.size());
    if (size > m_memoryCapacity)
        return;
    removeCachedResponseForRequest(request);
    while (!m_order.isEmpty() && m_memoryUsage + size > m_memoryCapacity) {
        const QByteArray oldest = m_order.takeFirst();
        m_memoryUsage -= quint64(m_entries.take(oldest).data.size());
    }
    const QByteArray key = keyOf(request);
    m_entries.insert(key, cachedResponse);
    m_order.append(key);
    m_memoryUsage += size;
}

void URLCache::removeCachedResponseForRequest(const URLRequest &request)
{
    const QByteArray key = keyOf(request);
    const auto found = m_entries.find(key);
    if (found == m_entries.end())
        return;
    m_memoryUsage -= quint64(found->data.size());
    m_entries.erase(found);
    m_order.removeOne(key);
}

void URLCache::removeAllCachedResponses()
{
    m_entries.clear();
    m_order.clear();
    m_memoryUsage = 0;
}

} // namespace net
