#include "network/KXHTTP.h"

#include "network/KXHTTPCache.h"
#include "network/KXHTTPError.h"
#include "network/KXLogText.h"

#include "foundation/Crypto.h"
#include "foundation/Dispatch.h"
#include "foundation/Log.h"

#include <QElapsedTimer>
#include <QFileInfo>

namespace {

const QString kStartBanner = QStringLiteral("******************************请求开始(%1)******************************");
const QString kEndBanner = QStringLiteral("******************************请求完成(%1)******************************\n\n\n");
const QString kCacheStartBanner =
    QStringLiteral("++++++++++++++++++++++++++++++请求开始++++++++++++++++++++++++++++++");
const QString kCacheEndBanner =
    QStringLiteral("++++++++++++++++++++++++++++++请求完成++++++++++++++++++++++++++++++");

void logDebug(const QString &text) { fnd::log::debug(text); }

// Characters an address may hold as they are (RFC 3986 unreserved and
// reserved ones, and "%" of existing escapes).
bool isAllowedInURL(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return QByteArrayView("-._~:/?#[]@!$&'()*+,;=%").contains(c);
}

void callLater(const std::shared_ptr<fnd::Queue> &queue, std::function<void()> task)
{
    if (queue)
        queue->async(std::move(task));
    else
        fnd::Dispatch::main(std::move(task));
}

} // namespace

KXHTTP::KXHTTP() : KXHTTP(QUrl()) {}

KXHTTP::KXHTTP(QUrl baseURL)
    : m_baseURL(std::move(baseURL)), m_requestSerializer(std::make_shared<net::HTTPRequestSerializer>()),
      m_responseSerializer(std::make_shared<net::HTTPResponseSerializer>()),
      m_operationQueue(std::make_unique<net::OperationQueue>())
{
}

KXHTTP::~KXHTTP() = default;

void KXHTTP::setRequestSerializer(std::shared_ptr<net::HTTPRequestSerializer> serializer)
{
    if (serializer)
        m_requestSerializer = std::move(serializer);
}

void KXHTTP::setResponseSerializer(std::shared_ptr<const net::HTTPResponseSerializer> serializer)
{
    if (serializer)
        m_responseSerializer = std::move(serializer);
}

QString KXHTTP::escapeURLText(const QString &url)
{
    QByteArray out;
    for (const char c : url.toUtf8()) {
        if (isAllowedInURL(c))
            out += c;
        else
            out += '%' + QByteArray::number(uchar(c), 16).toUpper().rightJustified(2, '0');
    }
    return QString::fromLatin1(out);
}

QString KXHTTP::memoryCacheKey(const QByteArray &method, const QString &url, const net::URLRequest &request)
{
    // A GET carries its parameters in the address, so they are what tells two
    // GETs of one address apart.
    const QByteArray keyed = method == "GET" ? request.url().query(QUrl::FullyEncoded).toUtf8() : request.body();
    const QString digest = fnd::crypto::toHex(fnd::crypto::md5(keyed), fnd::crypto::HexCase::Upper);
    return QStringLiteral("%1:%2:%3").arg(QString::fromLatin1(method), url, digest);
}

net::HTTPRequestOperation *KXHTTP::createRequest(const QString &url, const QByteArray &method,
                                                 const ParamBlock &param, const FormBlock &form,
                                                 const HandleBlock &handle, Success success, Failure failure)
{
    const QString escaped = escapeURLText(url);
    const QString absolute = m_baseURL.isEmpty() ? escaped : m_baseURL.resolved(QUrl(escaped)).toString();
    QVariantMap params;
    if (param)
        param(params);

    fnd::Error error;
    std::optional<net::URLRequest> request =
        form ? m_requestSerializer->multipartFormRequestWithMethod(method, absolute, params, form, &error)
             : m_requestSerializer->requestWithMethod(method, absolute, params, &error);
    if (!request) {
        logDebug(kStartBanner.arg(0));
        logDebug(QStringLiteral("请求地址:%1").arg(KXLogText::describeURL(QUrl(absolute))));
        logDebug(QStringLiteral("请求出错:%1").arg(error.localizedDescription()));
        logDebug(kEndBanner.arg(0));
        if (failure) {
            const fnd::Error requestError = KXHTTPError::toRequestError(error);
            callLater(m_completionQueue, [failure, requestError] { failure(nullptr, requestError); });
        }
        return nullptr;
    }
    if (handle && !handle(*request, params))
        return nullptr;

    auto *operation = new net::HTTPRequestOperation(*request);
    operation->setResponseSerializer(m_responseSerializer);
    operation->setCompletionQueue(m_completionQueue);
    operation->setCompletionGroup(m_completionGroup);
    const quint64 number = operation->identifier();
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    logDebug(kStartBanner.arg(number));
    logDebug(QStringLiteral("请求地址:%1").arg(KXLogText::describeURL(request->url())));
    logDebug(QStringLiteral("请求参数:%1").arg(KXLogText::describe(params)));
    logDebug(QStringLiteral("请求头部:%1").arg(KXLogText::describeHeaders(request->headers())));
    operation->setCompletionBlockWithSuccess(
        [success, number, started](net::HTTPRequestOperation *op, const QVariant &object) {
            logDebug(QStringLiteral("响应头部:%1").arg(KXLogText::describeHeaders(op->response().headers())));
            logDebug(QStringLiteral("响应内容:%1").arg(KXLogText::describe(object)));
            logDebug(QStringLiteral("请求用时:%1").arg(double(started->nsecsElapsed()) / 1e9, 0, 'f', 6));
            logDebug(kEndBanner.arg(number));
            if (success)
                success(op, object);
        },
        [failure, number, started](net::HTTPRequestOperation *op, const fnd::Error &error) {
            logDebug(QStringLiteral("响应头部:%1").arg(KXLogText::describeHeaders(op->response().headers())));
            logDebug(QStringLiteral("响应错误:%1 %2").arg(error.code()).arg(error.localizedDescription()));
            logDebug(QStringLiteral("请求用时:%1").arg(double(started->nsecsElapsed()) / 1e9, 0, 'f', 6));
            logDebug(kEndBanner.arg(number));
            if (failure)
                failure(op, KXHTTPError::toResponseError(error));
        });
    return operation;
}

void KXHTTP::setProgress(net::HTTPRequestOperation *operation, Progress progress, bool upload)
{
    if (!progress)
        return;
    const QString format = upload ? QStringLiteral("上传进度:%1  %2  %3  %4%") : QStringLiteral("下载进度:%1  %2  %3  %4%");
    auto block = [progress, format](qint64 bytes, qint64 total, qint64 expected) {
        const double fraction = expected > 0 ? double(total) / double(expected) : 0.0;
        fnd::log::verbose(format.arg(bytes, 8).arg(total, 8).arg(expected, 8).arg(fraction * 100, 8, 'f', 2));
        progress(fraction);
    };
    if (upload)
        operation->setUploadProgressBlock(block);
    else
        operation->setDownloadProgressBlock(block);
}

net::HTTPRequestOperation *KXHTTP::GET(const QString &url, const ParamBlock &parameters, Progress downloadProgress,
                                       Success success, Failure failure)
{
    auto *operation = createRequest(url, "GET", parameters, {}, {}, std::move(success), std::move(failure));
    if (!operation)
        return nullptr;
    setProgress(operation, std::move(downloadProgress), false);
    m_operationQueue->addOperation(operation);
    return operation;
}

net::HTTPRequestOperation *KXHTTP::POST(const QString &url, const ParamBlock &parameters, const FormBlock &forms,
                                        Progress uploadProgress, Success success, Failure failure)
{
    auto *operation = createRequest(url, "POST", parameters, forms, {}, std::move(success), std::move(failure));
    if (!operation)
        return nullptr;
    setProgress(operation, std::move(uploadProgress), true);
    m_operationQueue->addOperation(operation);
    return operation;
}

net::HTTPRequestOperation *KXHTTP::cached(const QByteArray &method, const QString &url, double duration,
                                          const ParamBlock &parameters, Success success, Failure failure)
{
    auto key = std::make_shared<QString>();
    const HandleBlock handle = [method, url, key, success](net::URLRequest &request, const QVariantMap &params) {
        *key = memoryCacheKey(method, url, request);
        const QVariant object = KXHTTPCache::shareCache().objectForKey(*key);
        if (!object.isValid())
            return true;
        logDebug(kCacheStartBanner);
        logDebug(QStringLiteral("请求地址:%1").arg(KXLogText::describeURL(request.url())));
        logDebug(QStringLiteral("请求参数:%1").arg(KXLogText::describe(params)));
        logDebug(QStringLiteral("缓存数据：%1").arg(KXLogText::describe(object)));
        logDebug(kCacheEndBanner);
        if (success)
            success(nullptr, object);
        return false;
    };
    const Success store = [key, duration, success](net::HTTPRequestOperation *op, const QVariant &object) {
        KXHTTPCache::shareCache().cachkObject(object, *key, duration);
        if (success)
            success(op, object);
    };
    auto *operation = createRequest(url, method, parameters, {}, handle, store, std::move(failure));
    if (operation)
        m_operationQueue->addOperation(operation);
    return operation;
}

net::HTTPRequestOperation *KXHTTP::GET_CACHE(const QString &url, double duration, const ParamBlock &parameters,
                                             Success success, Failure failure)
{
    return cached("GET", url, duration, parameters, std::move(success), std::move(failure));
}

net::HTTPRequestOperation *KXHTTP::POST_CACHE(const QString &url, double duration, const ParamBlock &parameters,
                                              Success success, Failure failure)
{
    return cached("POST", url, duration, parameters, std::move(success), std::move(failure));
}

net::HTTPRequestOperation *KXHTTP::downloadFile(const QString &url, const QString &filePath, bool append,
                                                const ParamBlock &parameters, Progress downloadProgress,
                                                Success success, Failure failure)
{
    const HandleBlock handle = [append, filePath](net::URLRequest &request, const QVariantMap &) {
        const QFileInfo existing(filePath);
        if (append && existing.isFile() && existing.size() > 0)
            request.setHeader("Range", QStringLiteral("bytes=%1-").arg(quint64(existing.size())).toLatin1());
        return true;
    };
    auto *operation = createRequest(url, "GET", parameters, {}, handle, std::move(success), std::move(failure));
    if (!operation)
        return nullptr;
    setProgress(operation, std::move(downloadProgress), false);
    operation->setOutputFile(filePath, append);
    m_operationQueue->addOperation(operation);
    return operation;
}
