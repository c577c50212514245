#include "image/ImageCache.h"

#include "foundation/AtomicFile.h"
#include "foundation/Log.h"
#include "foundation/SerialQueue.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace img {

namespace {

// Finished files only: a write in progress is a hidden temporary file.
constexpr QDir::Filters kCachedFiles = QDir::Files | QDir::NoDotAndDotDot;

} // namespace

ImageCache::ImageCache(QString diskPath, qint64 memoryCapacity)
    : m_memory(memoryCapacity), m_diskPath(std::move(diskPath)),
      m_diskQueue(std::make_unique<fnd::SerialQueue>(QStringLiteral("img.diskCache")))
{
}

ImageCache::~ImageCache()
{
    m_diskQueue.reset(); // lets the queued writes finish
}

// --- Memory ----------------------------------------------------------------------

WebImage ImageCache::imageFromMemory(const QString &key) const
{
    const WebImage *image = m_memory.object(key);
    return image ? *image : WebImage();
}

void ImageCache::storeInMemory(const QString &key, const WebImage &image)
{
    if (key.isEmpty() || image.isNull())
        return;
    // QCache takes the copy and drops it at once when it costs too much.
    m_memory.insert(key, new WebImage(image), std::max<qint64>(1, image.cost()));
}

void ImageCache::removeFromMemory(const QString &key)
{
    m_memory.remove(key);
}

void ImageCache::clearMemory()
{
    m_memory.clear();
}

// --- Disk ------------------------------------------------------------------------

QString ImageCache::diskPathForKey(const QString &key) const
{
    // Addresses make poor file names; their digest is short and safe.
    const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Md5).toHex();
    return m_diskPath + QLatin1Char('/') + QString::fromLatin1(digest);
}

std::optional<QByteArray> ImageCache::diskData(const QString &key) const
{
    if (key.isEmpty())
        return std::nullopt;
    // A missing file reads as nothing: no separate look first.
    return fnd::AtomicFile::readFile(diskPathForKey(key));
}

void ImageCache::readDiskData(const QString &key, std::function<void(std::optional<QByteArray>)> read) const
{
    if (key.isEmpty()) {
        m_diskQueue->async([read = std::move(read)] { read(std::nullopt); });
        return;
    }
    m_diskQueue->async([path = diskPathForKey(key), read = std::move(read)] {
        read(fnd::AtomicFile::readFile(path));
    });
}

void ImageCache::storeOnDisk(const QString &key, const QByteArray &data)
{
    if (key.isEmpty() || data.isEmpty())
        return;
    m_diskQueue->async([folder = m_diskPath, path = diskPathForKey(key), data] {
        fnd::Error error;
        if (!QDir().mkpath(folder))
            fnd::log::warn(QStringLiteral("image cache: cannot create %1").arg(folder));
        else if (!fnd::AtomicFile::writeFile(path, data, &error))
            fnd::log::warn(QStringLiteral("image cache: %1").arg(error.localizedDescription()));
    });
}

void ImageCache::removeFromDisk(const QString &key)
{
    const QString path = diskPathForKey(key);
    m_diskQueue->sync([&] { QFile::remove(path); });
}

void ImageCache::clearDisk()
{
    m_diskQueue->sync([this] { QDir(m_diskPath).removeRecursively(); });
}

qint64 ImageCache::diskSize() const
{
    return m_diskQueue->sync([this] {
        qint64 total = 0;
        for (QDirIterator it(m_diskPath, kCachedFiles); it.hasNext();) {
            it.next();
            total += it.fileInfo().size();
        }
        return total;
    });
}

int ImageCache::diskCount() const
{
    return m_diskQueue->sync([this] { return int(QDir(m_diskPath).entryList(kCachedFiles).size()); });
}

void ImageCache::waitForDiskWrites() const
{
    m_diskQueue->sync([] {});
}

} // namespace img
