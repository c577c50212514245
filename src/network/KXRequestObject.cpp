#include "network/KXRequestObject.h"

#include "core/kxobject.h"
#include "network/CustomURLCache.h"
#include "network/KXHTTPError.h"
#include "network/KXResponseEnvelope.h"
#include "network/KXJSONReply.h"
#include "network/KXURLCache.h"
#include "network/QueryStringPair.h"

#include "net/JSONSerialization.h"
#include "net/NetError.h"
#include "net/QueryString.h"
#include "net/URLCache.h"

#include "core/KXAppEngine.h"
#include "core/KXClock.h"
#include "core/KXCommons.h"
#include "core/KXDevice.h"

#include "foundation/Dispatch.h"
#include "foundation/Reachability.h"
#include "foundation/UserDefaults.h"

#include <optional>

namespace {

const QString kRequestObjectServerBusy = QStringLiteral("服务器繁忙，请稍后再试");
const QString kRequestFailed = QStringLiteral("请求失败，请稍后重试");
const QString kRequestObjectOffline = QStringLiteral("网络已断开，请连接后重试");
const QString kUserAgentKey = QStringLiteral("commonUserAgent");
const QString kResponseObjectError = QStringLiteral("responeObjectError");
constexpr double kPostTimeout = 15;
constexpr double kUploadTimeout = 30;

std::function<QString()> &webUserAgentProvider()
{
    static std::function<QString()> provider;
    return provider;
}

QString handleKey(int handle) { return QString::asprintf("%d", handle); }

bool isReachable() { return fnd::Reachability::shared().isReachable(); }

net::FormRequest *formRequest(const QString &url, const QByteArray &userAgent, double timeout)
{
    auto *request = net::FormRequest::requestWithURL(QUrl(url));
    if (!userAgent.isEmpty())
        request->addRequestHeader("User-Agent", userAgent);
    request->setTimeOutSeconds(timeout);
    return request;
}

// The part of an upload's parameters that travel as files, taken out of the form.
QVariantMap addFileParts(net::FormRequest &request, const QVariantMap &param)
{
    QVariantMap rest;
    for (auto it = param.cbegin(); it != param.cend(); ++it) {
        const QVariant &value = it.value();
        const QString fileName = QStringLiteral("%1.jpg").arg(it.key());
        if (value.metaType().id() == QMetaType::QByteArray) {
            request.addData(value.toByteArray(), fileName, QStringLiteral("image/jpg"), it.key());
        } else if (kxobject::isDictionary(value) && value.toMap().value("type").toString() == QLatin1String("file")) {
            const QVariantMap file = value.toMap();
            request.addData(file.value("data").toByteArray(), fileName, file.value("mimeType").toString(), it.key());
        } else {
            rest.insert(it.key(), value);
        }
    }
    return rest;
}

bool isSuccessStatus(int status) { return status >= 200 && status < 300; }

} // namespace

KXRequestObject &KXRequestObject::shareInstance()
{
    static KXRequestObject instance;
    return instance;
}

int KXRequestObject::getRequestHandl() { return ++shareInstance().m_handl; }

void KXRequestObject::enter(int handle, net::FormRequest *request) { m_requestDic.insert(handleKey(handle), request); }

void KXRequestObject::leave(int handle) { m_requestDic.remove(handleKey(handle)); }

namespace {

// The cache's request descriptor; a query, when given, is its body.
net::URLRequest describedRequest(const QByteArray &method, const QString &url, const QString *query)
{
    net::URLRequest request{QUrl(url), method};
    request.setHeader("accept", "application/json");
    if (query) {
        request.setHeader("Content-Type", "application/json; charset=utf-8");
        request.setBody(query->toUtf8());
    }
    return request;
}

} // namespace

net::URLRequest KXRequestObject::requestWithMethod(const QByteArray &method, const QString &url,
                                                   const QVariantMap &parameters) const
{
    const QByteArray upper = method.toUpper();
    if (upper == "GET" || upper == "HEAD" || upper == "DELETE")
        return describedRequest(method, url, nullptr);
    const QString query = QueryStringFromParametersWithEncoding(parameters);
    return describedRequest(method, url, &query);
}

net::URLRequest KXRequestObject::postCacheRequest(const QString &url, const QList<net::QueryPair> &fields)
{
    const QString query = net::queryString(fields);
    return describedRequest("POST", url, &query);
}

KXResponse KXRequestObject::answeringCopy(const net::URLRequest &cacheRequest, const KXObjectClass &objectClass)
{
    KXResponse copy = KXURLCache::getDataWithRequest(cacheRequest, objectClass);
    if (copy.isNull())
        return copy;
    // Offline, any copy is better than the failure sending would bring.
    if (isReachable() && KXURLCache::requestIsExiper(cacheRequest))
        return KXResponse();
    return copy;
}

void KXRequestObject::answerLater(KXSuccess success, KXResponse copy, int handle)
{
    fnd::Dispatch::main([success = std::move(success), copy = std::move(copy), handle] {
        if (success)
            success(copy, handle);
    });
}

void KXRequestObject::reportReply(const QByteArray &body, int handle, const KXObjectClass &objectClass,
                                  const net::URLRequest *cacheRequest, const KXSuccess &success,
                                  const KXFailure &failure)
{
    const KXJSONReply reply(body);
    if (!reply.isValid()) {
        if (failure)
            failure(KXHTTPError::bussinessError(-1, kRequestObjectServerBusy), handle);
        return;
    }
    const QVariant envelope = reply.envelope();
    if (KXResponseEnvelope::isSuccess(envelope)) {
        // Records are read from the parsed reply itself: a list page of
        // records costs about what decoding it with QJsonDocument would.
        const KXResponse result = objectClass.isNull() ? KXResponse(reply.toVariant())
                                                       : KXResponse(objectClass.createWithJSON(reply));
        if (cacheRequest && KXURLCache::requestNeedCache(*cacheRequest))
            KXURLCache::storeData(result, *cacheRequest);
        if (success)
            success(result, handle);
        return;
    }
    QVariantMap info = reply.isObject() ? reply.toVariant().toMap() : QVariantMap();
    const QString message = KXResponseEnvelope::message(envelope);
    info.insert(fnd::Error::LocalizedDescriptionKey, message.isNull() ? kRequestFailed : message);
    if (failure)
        failure(fnd::Error(KXHTTPError::BussinessErrorDomain, -2, info), handle);
}

void KXRequestObject::completed(net::FormRequest &request, Reply kind, int handle, const KXObjectClass &objectClass,
                                const net::URLRequest *cacheRequest, const KXSuccess &success,
                                const KXFailure &failure)
{
    shareInstance().leave(handle);
    QByteArray body = request.responseData();
    if (kind == Reply::Upload) {
        // The upload server puts a UTF-8 byte-order mark before its JSON; read
        // as single-byte text it is these three characters.
        QString text = request.responseString();
        text.remove(QStringLiteral("\u00EF\u00BB\u00BF"));
        body = text.toUtf8();
    }
    reportReply(body, handle, objectClass, cacheRequest, success, failure);
}

void KXRequestObject::failed(net::FormRequest &request, int handle, const KXFailure &failure)
{
    shareInstance().leave(handle);
    if (!failure)
        return;
    const fnd::Error &error = request.error();
    if (net::isConnectionFailure(error))
        failure(KXHTTPError::reqeustError(error.code(), kRequestObjectOffline), handle);
    else
        failure(KXHTTPError::responseError(error.code(), kRequestFailed), handle);
}

int KXRequestObject::postWithURL(const QString &url, const QVariantMap &param, KXSuccess success, KXFailure failure,
                                 const KXObjectClass &objectClass)
{
    const int handle = getRequestHandl();
    // Flattened once: the cache's key and the form are made of the same fields.
    const QList<net::QueryPair> fields = net::queryPairs(param);
    const net::URLRequest cacheRequest = postCacheRequest(url, fields);
    const KXResponse copy = answeringCopy(cacheRequest, objectClass);
    if (!copy.isNull()) {
        answerLater(std::move(success), copy, handle);
        return handle;
    }
    net::FormRequest *request = formRequest(url, getUserAgent().toUtf8(), kPostTimeout);
    QueryStringAddFormValues(*request, fields);
    request->setCompletionBlock([=](net::FormRequest &r) {
        completed(r, Reply::Post, handle, objectClass, &cacheRequest, success, failure);
    });
    request->setFailedBlock([handle, failure](net::FormRequest &r) { failed(r, handle, failure); });
    shareInstance().enter(handle, request);
    request->startAsynchronous();
    return handle;
}

int KXRequestObject::postFileWithURL(const QString &url, const QVariantMap &param, KXSuccess success,
                                     KXFailure failure, const KXObjectClass &objectClass)
{
    const int handle = getRequestHandl();
    net::FormRequest *request = formRequest(url, getUserAgent().toUtf8(), kUploadTimeout);
    QueryStringAddFormValues(*request, addFileParts(*request, param));
    request->setCompletionBlock([=](net::FormRequest &r) {
        completed(r, Reply::Upload, handle, objectClass, nullptr, success, failure);
    });
    request->setFailedBlock([handle, failure](net::FormRequest &r) { failed(r, handle, failure); });
    shareInstance().enter(handle, request);
    request->startAsynchronous();
    return handle;
}

int KXRequestObject::getWithURLToFileProgressSuccessFailure(const QString &url, const QString &toFile,
                                                            KXProgress progress, KXSuccess success,
                                                            KXFailure failure)
{
    const int handle = getRequestHandl();
    net::FormRequest *request = formRequest(url, getUserAgent().toUtf8(), kPostTimeout);
    request->setRequestMethod("GET");
    request->setDownloadDestinationPath(toFile);
    // 64 bits: a file of more than 2 GiB still counts up.
    auto received = std::make_shared<qint64>(0);
    request->setBytesReceivedBlock([received, progress](net::FormRequest &, qint64 bytes, qint64 expected) {
        *received += bytes;
        if (progress)
            progress(bytes, *received, expected);
    });
    request->setCompletionBlock([=](net::FormRequest &r) {
        shareInstance().leave(handle);
        // A successful body is in the file; an error reply is kept in memory
        // and read as a reply, so a failure never passes for a download.
        if (r.responseData().isEmpty() && isSuccessStatus(r.responseStatusCode())) {
            if (success)
                success(KXResponse(), handle);
            return;
        }
        reportReply(r.responseData(), handle, KXObjectClass(), nullptr, success, failure);
    });
    request->setFailedBlock([handle, failure](net::FormRequest &r) { failed(r, handle, failure); });
    shareInstance().enter(handle, request);
    request->startAsynchronous();
    return handle;
}

void KXRequestObject::cancelRequest(int handle)
{
    if (handle == -1)
        return;
    KXRequestObject &self = shareInstance();
    const QPointer<net::FormRequest> request = self.m_requestDic.take(handleKey(handle));
    if (request)
        request->cancel();
}

void KXRequestObject::cancelall()
{
    const QHash<QString, QPointer<net::FormRequest>> live = std::exchange(shareInstance().m_requestDic, {});
    for (const QPointer<net::FormRequest> &request : live) {
        if (request)
            request->cancel();
    }
}

void KXRequestObject::setWebUserAgentProvider(std::function<QString()> provider)
{
    webUserAgentProvider() = std::move(provider);
}

QString KXRequestObject::getUserAgent()
{
    fnd::UserDefaults &defaults = fnd::UserDefaults::standard();
    const QString stored = defaults.stringForKey(kUserAgentKey);
    if (!stored.isEmpty())
        return stored;
    const QString own = QStringLiteral("mirevato supportMirevatoSdk %1 ios%2 %3")
                            .arg(QString::number(KXClock::currentYear()),
                                 KXAppEngine::stringForSystemKey(QStringLiteral("GAME")), KXDevice::appBuild());
    const QString web = webUserAgentProvider() ? webUserAgentProvider()() : QString();
    if (web.isEmpty())
        return own;
    const QString agent = web + QLatin1Char(' ') + own;
    defaults.setObject(agent, kUserAgentKey);
    return agent;
}

// ---- operations no screen calls at present ------------------------------------------

int KXRequestObject::getWithURLCacheSuccessFailure(const QString &url, KXCacheBlock cache, KXSuccess success,
                                                   KXFailure failure)
{
    return getWithRequest(shareInstance().requestWithMethod("GET", url, {}), std::move(cache), std::move(success),
                          std::move(failure));
}

int KXRequestObject::getWithRequest(const net::URLRequest &cacheRequest, KXCacheBlock cache, KXSuccess success,
                                    KXFailure failure)
{
    const int handle = getRequestHandl();
    if (auto custom = std::dynamic_pointer_cast<CustomURLCache>(net::URLCache::sharedURLCache())) {
        const std::optional<net::CachedURLResponse> stored = custom->cachedResponseForRequestMustGet(cacheRequest);
        if (cache)
            cache(stored, handle);
    }
    net::FormRequest *request = formRequest(cacheRequest.url().toString(), getUserAgent().toUtf8(), kPostTimeout);
    request->setRequestMethod("GET");
    request->setCompletionBlock([=](net::FormRequest &r) {
        completed(r, Reply::Post, handle, KXObjectClass(), nullptr, success, failure);
    });
    request->setFailedBlock([handle, failure](net::FormRequest &r) { failed(r, handle, failure); });
    shareInstance().enter(handle, request);
    request->startAsynchronous();
    return handle;
}

QString KXRequestObject::makeAdvertDebugRequestURL(const QString &url, const QVariantMap &param)
{
    const QVariant api = param.value(QStringLiteral("api"));
    if (KXCommons::judgeNil(api))
        return url;
    return url + QStringLiteral("?api=%1").arg(api.toString()) + QStringLiteral("&apiVersion=v1");
}

bool KXRequestObject::checkResult(const QVariant &reply)
{
    return kxobject::isDictionary(reply) && KXResponseEnvelope::isSuccess(reply);
}

void KXRequestObject::requestSuccess(KXSuccess success, KXFailure faild, int handl, const KXObjectClass &objClass,
                                     const QVariant &respone, bool needCache, const net::URLRequest &cacheRequest)
{
    if (!checkResult(respone)) {
        const fnd::Error error(kResponseObjectError, -1, respone.toMap());
        fnd::Dispatch::main([faild = std::move(faild), error, handl] {
            if (faild)
                faild(error, handl);
        });
        return;
    }
    const KXResponse result = objClass.isNull() ? KXResponse(respone) : KXResponse(objClass.createWithDictionary(respone));
    if (needCache)
        KXURLCache::storeData(result, cacheRequest);
    if (success)
        success(result, handl);
}

int KXRequestObject::postAdvertWithURL(const QString &url, const QVariantMap &param, KXCacheBlock,
                                       KXSuccess success, KXFailure faild, const KXObjectClass &objectClass)
{
    return advertPost(url, param, getUserAgent().toUtf8(), std::move(success), std::move(faild), objectClass);
}

int KXRequestObject::postSelfAdvertWithURL(const QString &url, const QVariantMap &headers, const QVariantMap &param,
                                           KXCacheBlock, KXSuccess success, KXFailure faild,
                                           const KXObjectClass &objectClass)
{
    return advertPost(url, param, headers.value(QStringLiteral("User-Agent")).toString().toUtf8(), std::move(success),
                      std::move(faild), objectClass);
}

int KXRequestObject::advertPost(const QString &url, const QVariantMap &param, const QByteArray &userAgent,
                                KXSuccess success, KXFailure faild, const KXObjectClass &objectClass)
{
    const QString address = makeAdvertDebugRequestURL(url, param);
    const int handle = getRequestHandl();
    const net::URLRequest cacheRequest = shareInstance().requestWithMethod("POST", address, param);
    if (success) {
        const KXResponse copy = answeringCopy(cacheRequest, objectClass);
        if (!copy.isNull()) {
            answerLater(std::move(success), copy, handle);
            return handle;
        }
    }
    if (!isReachable()) {
        fnd::Dispatch::main([faild = std::move(faild)] {
            if (faild)
                faild(fnd::Error(QStringLiteral("local"), -1, QVariantMap{{QStringLiteral("message"), kRequestObjectOffline}}), -1);
        });
        return -1;
    }
    net::FormRequest *request = formRequest(address, userAgent, kPostTimeout);
    QueryStringAddFormValues(*request, param);
    request->setCompletionBlock([=](net::FormRequest &r) {
        shareInstance().leave(handle);
        fnd::Error parseError;
        const std::optional<QVariant> reply = net::json::parse(r.responseString().toUtf8(), true, &parseError);
        if (!reply) {
            if (faild)
                faild(parseError, handle);
            return;
        }
        if (KXResponseEnvelope::isSuccess(*reply)) {
            requestSuccess(success, faild, handle, objectClass, *reply, KXURLCache::requestNeedCache(cacheRequest),
                           cacheRequest);
            return;
        }
        if (faild)
            faild(fnd::Error(kResponseObjectError, -1, reply->toMap()), handle);
    });
    request->setFailedBlock([handle, faild](net::FormRequest &r) {
        shareInstance().leave(handle);
        if (faild)
            faild(r.error(), handle);
    });
    shareInstance().enter(handle, request);
    request->startAsynchronous();
    return handle;
}
