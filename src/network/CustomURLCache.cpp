#include "network/CustomURLCache.h"

#include "network/KXURLCache.h"

#include "core/KXClock.h"

#include "foundation/AtomicFile.h"
#include "foundation/Crypto.h"
#include "foundation/PropertyList.h"
#include "foundation/Reachability.h"
#include "foundation/Sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {

const QString kTime = QStringLiteral("time");
const QString kMIMEType = QStringLiteral("MIMEType");
const QString kTextEncodingName = QStringLiteral("textEncodingName");

bool isKeptType(const QByteArray &contentType)
{
    static const QSet<QByteArray> types{"application/json", "application/text", "text/html",
                                        "application/x-javascript", "text/css", "application/xml"};
    return types.contains(contentType);
}

} // namespace

CustomURLCache::CustomURLCache(quint64 memoryCapacity, quint64 diskCapacity, const QString &diskPath,
                               qint64 cacheTime)
    : net::URLCache(memoryCapacity, diskCapacity, diskPath), m_cacheTime(cacheTime),
      m_diskPath(diskPath.isNull() ? fnd::Sandbox::caches() : diskPath)
{
}

QString CustomURLCache::cacheFilePath(const QString &fileName) const
{
    const QString folder = m_diskPath + QLatin1Char('/') + cacheFolder();
    if (!QFileInfo(folder).isDir())
        QDir().mkpath(folder);
    return QStringLiteral("%1/%2").arg(folder, fileName);
}

QString CustomURLCache::getStoreKey(const net::URLRequest &request) { return KXURLCache::storeKeyForRequest(request); }

QString CustomURLCache::cacheRequestFileName(const net::URLRequest &request)
{
    return fnd::crypto::md5Hex(getStoreKey(request));
}

QString CustomURLCache::cacheRequestOtherInfoFileName(const net::URLRequest &request)
{
    return fnd::crypto::md5Hex(getStoreKey(request) + QStringLiteral("-otherInfo"));
}

void CustomURLCache::storeCachedResponse(const net::CachedURLResponse &cachedResponse, const net::URLRequest &request)
{
    const net::URLResponse &response = cachedResponse.response;
    if (!response.isHTTP() || !isKeptType(response.header("Content-Type")))
        return;
    cacheRespone(request, response, cachedResponse.data);
}

void CustomURLCache::cacheRespone(const net::URLRequest &request, const net::URLResponse &response,
                                  const QByteArray &data)
{
    const double now = double(KXClock::now().toMSecsSinceEpoch()) / 1000.0;
    QVariantMap info{{kTime, QString::asprintf("%f", now)}, {kMIMEType, response.mimeType()}};
    if (!response.textEncodingName().isEmpty())
        info.insert(kTextEncodingName, response.textEncodingName());
    fnd::PropertyList::writeFile(cacheFilePath(cacheRequestOtherInfoFileName(request)), info,
                                 fnd::PropertyList::Format::Xml);
    fnd::AtomicFile::writeFile(cacheFilePath(cacheRequestFileName(request)), data);
}

std::optional<net::CachedURLResponse> CustomURLCache::cachedResponseForRequest(const net::URLRequest &request)
{
    if (fnd::Reachability::shared().isReachable())
        return std::nullopt;
    return dataFromRequest(request);
}

std::optional<net::CachedURLResponse> CustomURLCache::cachedResponseForRequestMustGet(const net::URLRequest &request)
{
    return dataFromRequest(request);
}

std::optional<net::CachedURLResponse> CustomURLCache::dataFromRequest(const net::URLRequest &request)
{
    const QString path = cacheFilePath(cacheRequestFileName(request));
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    const std::optional<QByteArray> data = fnd::AtomicFile::readFile(path);
    if (!data)
        return std::nullopt;
    const QVariantMap info = fnd::PropertyList::readFile(cacheFilePath(cacheRequestOtherInfoFileName(request)))
                                 .value_or(QVariant())
                                 .toMap();
    net::URLResponse response(request.url(), info.value(kMIMEType).toString(), data->size(),
                              info.value(kTextEncodingName).toString());
    return net::CachedURLResponse{response, *data};
}

void CustomURLCache::removeCachedResponseForRequest(const net::URLRequest &request)
{
    net::URLCache::removeCachedResponseForRequest(request);
    QFile::remove(cacheFilePath(cacheRequestFileName(request)));
    QFile::remove(cacheFilePath(cacheRequestOtherInfoFileName(request)));
}

void CustomURLCache::removeAllCachedResponses()
{
    net::URLCache::removeAllCachedResponses();
    deleteCacheFolder();
}

void CustomURLCache::deleteCacheFolder()
{
    QDir(m_diskPath + QLatin1Char('/') + cacheFolder()).removeRecursively();
}
