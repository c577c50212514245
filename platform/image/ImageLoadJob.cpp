#include "image/ImageLoadJob.h"

#include "net/NetError.h"
#include "net/URLCache.h"

#include "foundation/Dispatch.h"

namespace img {

namespace {

const QByteArray kAcceptHeader = "image/*,*/*;q=0.8";

bool isSuccessStatus(int status) { return status >= 200 && status < 300; }

fnd::Error undecodable(const QString &why)
{
    return net::makeError(net::ErrorCannotDecodeContentData, why);
}

// Off the main thread: the picture as the loads get it.
WebImage prepared(const QByteArray &data, const ImageLoadJob::Setup &setup)
{
    WebImage image = ImageLoader::decodeForURL(data, setup.url, setup.transform);
    if (!(setup.options & AvoidDecode))
        image = image.preparedForDisplay();
    return image;
}

// Runs the work on the pool and hands its picture to done on the main thread,
// unless the job has gone by then. The guard is made on the main thread and
// only read there; other threads merely carry it.
void decodeOnPool(QPointer<ImageLoadJob> guard, std::function<WebImage()> work,
                  std::function<void(const WebImage &)> done)
{
    fnd::Dispatch::background([guard, work = std::move(work), done = std::move(done)] {
        const WebImage image = work();
        fnd::Dispatch::main([guard, done, image] {
            if (guard)
                done(image);
        });
    });
}

} // namespace

ImageLoadJob::ImageLoadJob(Setup setup, ImageCache &cache, QObject *parent)
    : QObject(parent), m_setup(std::move(setup)), m_cache(cache)
{
}

ImageLoadJob::~ImageLoadJob() = default;

void ImageLoadJob::subscribe(quint64 id, LoadProgress progress, LoadCompletion completion)
{
    m_subscribers.emplace(id, Subscriber{std::move(progress), std::move(completion)});
}

bool ImageLoadJob::unsubscribe(quint64 id)
{
    m_subscribers.erase(id);
    return m_subscribers.empty();
}

void ImageLoadJob::start()
{
    readDisk();
}

void ImageLoadJob::abort()
{
    m_aborted = true;
    m_subscribers.clear();
    if (m_transfer)
        m_transfer->cancel();
}

void ImageLoadJob::readDisk()
{
    auto done = [this](const WebImage &image) {
        if (m_aborted)
            return;
        // A file that no longer decodes is fetched again and replaced.
        if (image.isNull()) {
            download();
            return;
        }
        m_cache.storeInMemory(m_setup.key, image);
        succeed(image, CacheType::Disk);
    };
    // Read in turn with the disk writes, so a picture kept a moment ago is
    // found; decoded on the pool, so reads do not wait for decoding.
    m_cache.readDiskData(m_setup.key, [guard = QPointer<ImageLoadJob>(this), setup = m_setup,
                                       done = std::move(done)](std::optional<QByteArray> data) {
        decodeOnPool(
            guard, [data = std::move(data), setup] { return data ? prepared(*data, setup) : WebImage(); }, done);
    });
}

void ImageLoadJob::download()
{
    net::URLRequest request(m_setup.url);
    request.setHeader("Accept", kAcceptHeader);
    request.setTimeoutInterval(m_setup.timeout);
    if (m_setup.options & UseURLCache) {
        if (auto cached = net::URLCache::sharedURLCache()->cachedResponseForRequest(request)) {
            decode(cached->data, true);
            return;
        }
    }
    m_transfer = new net::Transfer(request, this);
    m_transfer->setDownloadProgress([this](qint64, qint64 received, qint64 expected) {
        if (received > MaxDownloadBytes || expected > MaxDownloadBytes) {
            m_tooLarge = true;
            m_transfer->cancel();
            return;
        }
        reportProgress(received, expected);
    });
    m_transfer->setFinished([this, request](const net::Transfer::Result &result) {
        if (result.error.isNull() && (m_setup.options & UseURLCache) && isSuccessStatus(result.response.statusCode()))
            net::URLCache::sharedURLCache()->storeCachedResponse({result.response, result.body}, request);
        downloaded(result);
    });
    m_transfer->start();
}

void ImageLoadJob::downloaded(const net::Transfer::Result &result)
{
    m_transfer->deleteLater();
    if (m_aborted)
        return;
    if (m_tooLarge) {
        fail(net::makeError(ErrorDataLengthExceedsMaximum,
                            QStringLiteral("The picture is larger than %1 bytes.").arg(MaxDownloadBytes)));
        return;
    }
    if (!result.error.isNull()) {
        fail(result.error);
        return;
    }
    const int status = result.response.statusCode();
    if (result.response.isHTTP() && !isSuccessStatus(status)) {
        fail(net::makeError(net::ErrorBadServerResponse,
                            QStringLiteral("Request failed: %1 (%2)").arg(net::localizedStringForStatusCode(status)).arg(status),
                            {{net::StatusCodeKey, status}}));
        return;
    }
    if (result.body.isEmpty()) {
        fail(undecodable(QStringLiteral("The picture is empty.")));
        return;
    }
    decode(result.body, true);
}

void ImageLoadJob::decode(const QByteArray &data, bool keepOnDisk)
{
    decodeOnPool(
        QPointer<ImageLoadJob>(this), [data, setup = m_setup] { return prepared(data, setup); },
        [this, data, keepOnDisk](const WebImage &image) {
            if (m_aborted)
                return;
            if (image.isNull()) {
                fail(undecodable(QStringLiteral("The data is not a picture.")));
                return;
            }
            m_cache.storeInMemory(m_setup.key, image);
            if (keepOnDisk)
                m_cache.storeOnDisk(m_setup.key, data);
            succeed(image, CacheType::None);
        });
}

void ImageLoadJob::succeed(const WebImage &image, CacheType cacheType)
{
    deliver({image, m_setup.url, cacheType, LoadStage::Finished, {}});
}

void ImageLoadJob::fail(const fnd::Error &error)
{
    deliver({WebImage(), m_setup.url, CacheType::None, LoadStage::Finished, error});
}

void ImageLoadJob::deliver(const LoadResult &result)
{
    if (auto ended = std::move(m_ended))
        ended();
    const auto subscribers = std::move(m_subscribers);
    m_subscribers.clear();
    for (const auto &[id, subscriber] : subscribers) {
        if (subscriber.completion)
            subscriber.completion(result);
    }
}

void ImageLoadJob::reportProgress(qint64 received, qint64 expected)
{
    std::vector<quint64> ids;
    for (const auto &entry : m_subscribers)
        ids.push_back(entry.first);
    // A progress call may stop its own load or another one.
    for (quint64 id : ids) {
        const auto it = m_subscribers.find(id);
        if (it != m_subscribers.end() && it->second.progress)
            it->second.progress(received, expected);
    }
}

} // namespace img
