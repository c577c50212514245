#pragma once

#include "image/WebImage.h"

#include <QByteArray>
#include <QCache>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace fnd {
class SerialQueue;
}

namespace img {

// The loader's two caches, both by cache key: decoded pictures in memory
// within a cost in bytes (the least recently used go first), and the bytes
// as downloaded on disk, one file per key under a folder of its own. Disk
// writes run in order on a queue of their own; every disk question waits
// for the writes queued before it, so it sees them. Memory: main thread only;
// diskData() may be called from any thread.
class ImageCache {
public:
    explicit ImageCache(QString diskPath, qint64 memoryCapacity = DefaultMemoryCapacity);
    // Finishes the disk writes queued so far.
    ~ImageCache();
    ImageCache(const ImageCache &) = delete;
    ImageCache &operator=(const ImageCache &) = delete;

    // --- Memory -------------------------------------------------------------
    // A null image when the key has none.
    WebImage imageFromMemory(const QString &key) const;
    // A picture costlier than the whole capacity is not kept.
    void storeInMemory(const QString &key, const WebImage &image);
    void removeFromMemory(const QString &key);
    void clearMemory();
    qint64 memoryCost() const { return m_memory.totalCost(); }
    qint64 memoryCapacity() const { return m_memory.maxCost(); }
    void setMemoryCapacity(qint64 bytes) { m_memory.setMaxCost(bytes); }

    // --- Disk ---------------------------------------------------------------
    const QString &diskPath() const { return m_diskPath; }
    // Where the key's bytes are kept (whether or not they are there).
    QString diskPathForKey(const QString &key) const;
    // Nothing when the key has no file or it cannot be read.
    std::optional<QByteArray> diskData(const QString &key) const;
    // The same, read in turn on the disk queue (after the writes queued
    // before) and handed to `read` there, off the main thread. `read` must
    // not use the cache: it may run while the cache is being destroyed.
    void readDiskData(const QString &key, std::function<void(std::optional<QByteArray>)> read) const;
    // Queued: whole files replace older ones (readers never see half a file).
    void storeOnDisk(const QString &key, const QByteArray &data);
    void removeFromDisk(const QString &key);
    void clearDisk();
    // The bytes and the number of files kept on disk.
    qint64 diskSize() const;
    int diskCount() const;
    void waitForDiskWrites() const;

    static constexpr qint64 DefaultMemoryCapacity = 64ll << 20;

private:
    mutable QCache<QString, WebImage> m_memory;
    QString m_diskPath;
    std::unique_ptr<fnd::SerialQueue> m_diskQueue;
};

} // namespace img
