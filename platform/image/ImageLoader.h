#pragma once

#include "image/ImageCache.h"
#include "image/LoadHandle.h"
#include "image/LoadResult.h"

#include <QHash>
#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>

namespace img {

class ImageLoadJob;

// The remote-image loader: pictures by address, from its memory cache, its
// disk cache or the network, in that order. Every address has one cache key;
// loads of an address already on its way join it, so it is fetched and
// decoded once. Downloaded pictures are decoded (and passed through the
// transform) off the main thread, kept in both caches and delivered on the
// main thread. Main thread only.
class ImageLoader : public QObject {
    Q_OBJECT

public:
    // Runs on every picture read from the network or the disk cache, before
    // it is kept in memory and delivered: off the main thread, possibly on
    // several threads at once, so it must not touch views or shared state.
    // An empty transform keeps pictures as decoded.
    using Transform = std::function<WebImage(const WebImage &image, const QUrl &url)>;

    // The disk cache lives in `diskCachePath` (created when first written).
    explicit ImageLoader(const QString &diskCachePath, QObject *parent = nullptr);
    ~ImageLoader() override;

    // The application's loader, its disk cache under the sandbox's caches
    // folder. Tests install their own.
    static std::shared_ptr<ImageLoader> shared();
    static void setShared(std::shared_ptr<ImageLoader> loader);
    static QString defaultDiskCachePath();

    // The key of an address: its fully encoded text, so the same address
    // written with or without escapes has one key.
    static QString cacheKey(const QUrl &url);

    // Loads the picture at `url`. A memory-cache hit completes before this
    // returns (the handle is then inactive); everything else completes later
    // on the main thread, exactly once unless the handle discards the load.
    // An address that is not a valid http(s) address fails with ErrorBadURL.
    LoadHandle load(const QUrl &url, LoadOptions options = LoadDefault, LoadProgress progress = {},
                    LoadCompletion completion = {});

    // --- Lookups without download -------------------------------------------
    // Memory first, then disk (decoded, transformed and kept in memory); a
    // null image when neither holds the key.
    WebImage cachedImage(const QString &key);
    WebImage imageFromMemory(const QString &key) const { return m_cache.imageFromMemory(key); }
    WebImage imageFromDisk(const QString &key);

    void setTransform(Transform transform) { m_transform = std::move(transform); }
    const Transform &transform() const { return m_transform; }

    ImageCache &cache() { return m_cache; }
    qint64 diskCacheSize() const { return m_cache.diskSize(); }
    void clearDiskCache() { m_cache.clearDisk(); }
    void clearMemoryCache() { m_cache.clearMemory(); }
    void removeImage(const QString &key);

    // Seconds of silence after which a download gives up.
    double downloadTimeout() const { return m_timeout; }
    void setDownloadTimeout(double seconds) { m_timeout = seconds; }

    // The pixels-per-point a downloaded picture is read at: 2 or 3 when its
    // file name ends in "@2x" or "@3x" (as bundle pictures are named), else 1.
    static double scaleForURL(const QUrl &url);
    // Decodes a picture at the address's scale and runs the transform on it.
    static WebImage decodeForURL(const QByteArray &data, const QUrl &url, const Transform &transform);

private:
    void detach(const QString &key, quint64 subscriber);
    void jobEnded(const QString &key, ImageLoadJob *job);

    ImageCache m_cache;
    Transform m_transform;
    double m_timeout = DefaultDownloadTimeout;
    QHash<QString, ImageLoadJob *> m_jobs;
    quint64 m_nextLoadId = 1;

    static constexpr double DefaultDownloadTimeout = 15;
};

} // namespace img
