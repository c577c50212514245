#include "image/ImageLoader.h"

#include "image/ImageLoadJob.h"

#include "net/NetError.h"

#include "foundation/Dispatch.h"
#include "foundation/Sandbox.h"

namespace img {

namespace {

const QString kDiskCacheFolder = QStringLiteral("ImageCache");

std::shared_ptr<ImageLoader> &sharedSlot()
{
    static std::shared_ptr<ImageLoader> loader;
    return loader;
}

bool isLoadable(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

LoadResult cancelledResult(const QUrl &url)
{
    return {WebImage(), url, CacheType::None, LoadStage::Cancelled,
            net::makeError(net::ErrorCancelled, QStringLiteral("cancelled"))};
}

} // namespace

ImageLoader::ImageLoader(const QString &diskCachePath, QObject *parent) : QObject(parent), m_cache(diskCachePath)
{
}

ImageLoader::~ImageLoader()
{
    // Before the cache they write to goes.
    const auto jobs = m_jobs.values();
    m_jobs.clear();
    for (ImageLoadJob *job : jobs) {
        job->abort();
        delete job;
    }
}

std::shared_ptr<ImageLoader> ImageLoader::shared()
{
    std::shared_ptr<ImageLoader> &loader = sharedSlot();
    if (!loader)
        loader = std::make_shared<ImageLoader>(defaultDiskCachePath());
    return loader;
}

void ImageLoader::setShared(std::shared_ptr<ImageLoader> loader)
{
    sharedSlot() = std::move(loader);
}

QString ImageLoader::defaultDiskCachePath()
{
    return fnd::Sandbox::caches() + QLatin1Char('/') + kDiskCacheFolder;
}

QString ImageLoader::cacheKey(const QUrl &url)
{
    return url.isEmpty() ? QString() : url.toString(QUrl::FullyEncoded);
}

double ImageLoader::scaleForURL(const QUrl &url)
{
    const QString name = url.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? name : name.left(dot);
    if (base.endsWith(QLatin1String("@3x")))
        return 3;
    if (base.endsWith(QLatin1String("@2x")))
        return 2;
    return 1;
}

WebImage ImageLoader::decodeForURL(const QByteArray &data, const QUrl &url, const Transform &transform)
{
    WebImage image = WebImage::decode(data, scaleForURL(url));
    if (!image.isNull() && transform)
        image = transform(image, url);
    return image;
}

LoadHandle ImageLoader::load(const QUrl &url, LoadOptions options, LoadProgress progress, LoadCompletion completion)
{
    auto state = std::make_shared<LoadHandle::State>();
    // Every way a load ends goes through here, so it completes once.
    LoadCompletion finish = [state, completion](const LoadResult &result) {
        if (state->ended)
            return;
        state->ended = true;
        state->stop = nullptr;
        if (completion)
            completion(result);
    };
    auto stopWith = [completion, url](std::function<void()> stopWork) {
        return [completion, url, stopWork = std::move(stopWork)](bool report) {
            stopWork();
            if (report && completion)
                fnd::Dispatch::main([completion, url] { completion(cancelledResult(url)); });
        };
    };

    if (!isLoadable(url)) {
        state->stop = stopWith([] {});
        fnd::Dispatch::main(
            [finish, url] {
                finish({WebImage(), url, CacheType::None, LoadStage::Finished,
                        net::makeError(net::ErrorBadURL, QStringLiteral("The picture has no valid address."))});
            },
            this);
        return LoadHandle(state);
    }

    const QString key = cacheKey(url);
    if (const WebImage hit = m_cache.imageFromMemory(key); !hit.isNull()) {
        finish({hit, url, CacheType::Memory, LoadStage::Finished, {}});
        return LoadHandle(state);
    }

    ImageLoadJob *job = m_jobs.value(key);
    const bool fresh = job == nullptr;
    if (fresh) {
        job = new ImageLoadJob({key, url, options, m_transform, m_timeout}, m_cache, this);
        job->setEnded([this, key, job] { jobEnded(key, job); });
        m_jobs.insert(key, job);
    }
    const quint64 id = m_nextLoadId++;
    job->subscribe(id, std::move(progress), finish);
    state->stop = stopWith([loader = QPointer<ImageLoader>(this), key, id] {
        if (loader)
            loader->detach(key, id);
    });
    if (fresh)
        job->start();
    return LoadHandle(state);
}

void ImageLoader::detach(const QString &key, quint64 subscriber)
{
    ImageLoadJob *job = m_jobs.value(key);
    if (!job || !job->unsubscribe(subscriber))
        return;
    m_jobs.remove(key);
    job->abort();
    job->deleteLater();
}

void ImageLoader::jobEnded(const QString &key, ImageLoadJob *job)
{
    if (m_jobs.value(key) == job)
        m_jobs.remove(key);
    job->deleteLater();
}

WebImage ImageLoader::cachedImage(const QString &key)
{
    const WebImage hit = m_cache.imageFromMemory(key);
    return hit.isNull() ? imageFromDisk(key) : hit;
}

WebImage ImageLoader::imageFromDisk(const QString &key)
{
    m_cache.waitForDiskWrites();
    const std::optional<QByteArray> data = m_cache.diskData(key);
    if (!data)
        return {};
    const WebImage image = decodeForURL(*data, QUrl(key), m_transform).preparedForDisplay();
    m_cache.storeInMemory(key, image);
    return image;
}

void ImageLoader::removeImage(const QString &key)
{
    m_cache.removeFromMemory(key);
    m_cache.removeFromDisk(key);
}

} // namespace img
