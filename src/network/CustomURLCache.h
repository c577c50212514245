#pragma once

#include "net/URLCache.h"

#include <QString>

// A URL cache that keeps the text answers of HTTP requests (JSON, text,
// HTML, scripts, style sheets, XML) in a folder of its own, "URLCACHE", and
// gives them back only while the network is unreachable, or on demand, however
// old they are. Each answer is a body file named by the MD5 of the request's
// store key (that of KXURLCache) and an information file beside it with the
// time, MIME type and text encoding. Nothing installs it as the shared cache
// at present; the request object asks it when it is.
class CustomURLCache : public net::URLCache {
public:
    // A null path: the caches folder. cacheTime is kept, not consulted.
    CustomURLCache(quint64 memoryCapacity, quint64 diskCapacity, const QString &diskPath, qint64 cacheTime);

    qint64 cacheTime() const { return m_cacheTime; }
    // The folder that holds "URLCACHE".
    const QString &cacheDiskPath() const { return m_diskPath; }

    // Kept only when the reply's Content-Type is exactly one of the text
    // types (a type with a charset parameter matches none).
    void storeCachedResponse(const net::CachedURLResponse &cachedResponse, const net::URLRequest &request) override;
    // Nothing while the network is reachable, so the answer comes from the
    // network; otherwise the stored one.
    std::optional<net::CachedURLResponse> cachedResponseForRequest(const net::URLRequest &request) override;
    std::optional<net::CachedURLResponse> cachedResponseForRequestMustGet(const net::URLRequest &request);
    void removeCachedResponseForRequest(const net::URLRequest &request) override;
    void removeAllCachedResponses() override;

    // The information file (time, MIME type, encoding), then the body.
    void cacheRespone(const net::URLRequest &request, const net::URLResponse &response, const QByteArray &data);
    // The stored body with a plain response: the request's address, the
    // stored MIME type and encoding, the body's length.
    std::optional<net::CachedURLResponse> dataFromRequest(const net::URLRequest &request);
    void deleteCacheFolder();

    static QString cacheFolder() { return QStringLiteral("URLCACHE"); }
    // The name's path in the folder, making the folder first when it is missing.
    QString cacheFilePath(const QString &fileName) const;
    // KXURLCache's key; a request without a body is its address, query included.
    static QString getStoreKey(const net::URLRequest &request);
    static QString cacheRequestFileName(const net::URLRequest &request);
    static QString cacheRequestOtherInfoFileName(const net::URLRequest &request);

private:
    qint64 m_cacheTime;
    QString m_diskPath;
};
