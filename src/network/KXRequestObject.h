#pragma once

#include "network/KXObjectClass.h"
#include "network/KXRequestBlocks.h"

#include "net/FormRequest.h"
#include "net/URLRequest.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>

namespace net {
struct QueryPair;
}

// Carries out the requests of the second request stack: issues request
// handles, keeps the live transfers by handle, answers from the response
// cache (KXURLCache) while the copy is fresh or the network is unreachable,
// posts the envelope as a form (15 s time-out, the application's user
// agent), turns a reply with code 200 into the caller's record class and
// stores it when the action is cached. Every outcome arrives through the
// caller's callbacks on the main thread, later than the call that started it:
//   "BussinessErrorDoman" -2  the server's message (the reply in the user information),
//   "BussinessErrorDoman" -1  "服务器繁忙，请稍后再试" (the reply is not JSON),
//   "RequestErrorDoman"       "网络已断开，请连接后重试" (no connection),
//   "ResponseErrorDoman"      "请求失败，请稍后重试" (time-out, cancellation, ...).
// Main thread only.
class KXRequestObject {
public:
    static KXRequestObject &shareInstance();

    // The next handle: 1 for the first request of a run, never reused.
    static int getRequestHandl();

    static int postWithURL(const QString &url, const QVariantMap &param, KXSuccess success, KXFailure failure,
                           const KXObjectClass &objectClass = {});
    // Top-level data entries (and {type: "file", data, mimeType} maps) travel
    // as file parts "<key>.jpg"; never cached; 30 s time-out.
    static int postFileWithURL(const QString &url, const QVariantMap &param, KXSuccess success, KXFailure failure,
                               const KXObjectClass &objectClass = {});
    // Writes the body to the file; success gets a null response.
    static int getWithURLToFileProgressSuccessFailure(const QString &url, const QString &toFile, KXProgress progress,
                                                      KXSuccess success, KXFailure failure);

    // -1 and handles that are not live (finished, answered from the cache)
    // do nothing; a live transfer ends through its failure callback.
    static void cancelRequest(int handle);
    static void cancelall();

    // The user default "commonUserAgent", made once per installation from the
    // web engine's user agent and " mirevato supportMirevatoSdk <year> ios<game> <build>".
    static QString getUserAgent();
    // The web layer's own user agent, installed by the application at start-up
    // (read synchronously from the engine's profile). Without one, the text is
    // made without it and not stored, so a later run can store the whole one.
    static void setWebUserAgentProvider(std::function<QString()> provider);

    // The request descriptor the response cache keys by: method, address,
    // "accept: application/json" and, except for GET, HEAD and DELETE, the
    // parameters' query string as a JSON-typed body. It is never sent.
    net::URLRequest requestWithMethod(const QByteArray &method, const QString &url, const QVariantMap &parameters) const;

    // ---- operations no screen calls at present ------------------------------------
    static int getWithURLCacheSuccessFailure(const QString &url, KXCacheBlock cache, KXSuccess success,
                                             KXFailure failure);
    static int getWithRequest(const net::URLRequest &request, KXCacheBlock cache, KXSuccess success,
                              KXFailure failure);
    static int postAdvertWithURL(const QString &url, const QVariantMap &param, KXCacheBlock cache,
                                 KXSuccess success, KXFailure faild, const KXObjectClass &objectClass = {});
    // The "User-Agent" of the given headers, when they hold one.
    static int postSelfAdvertWithURL(const QString &url, const QVariantMap &headers, const QVariantMap &param,
                                     KXCacheBlock cache, KXSuccess success, KXFailure faild,
                                     const KXObjectClass &objectClass = {});
    static void requestSuccess(KXSuccess success, KXFailure faild, int handl, const KXObjectClass &objClass,
                               const QVariant &respone, bool needCache, const net::URLRequest &cacheRequest);
    // A map whose code reads as 200.
    static bool checkResult(const QVariant &reply);
    // "<url>?api=<api>&apiVersion=v1" when the parameters name an action.
    static QString makeAdvertDebugRequestURL(const QString &url, const QVariantMap &param);

    // ---- Games: the legacy GET address ----------------------------------------------
    static QString makeupReqUrlWithRootUrl(const QString &rootUrl, const QString &action, const QString &localParam,
                                           bool needUserInfo, const QString &version);
    // The check number the legacy servers recompute from the time.
    static int legacyCheckNumber(qint32 time);

    // ---- state ------------------------------------------------------------------------
    int handl() const { return m_handl; }
    bool isLive(int handle) const { return m_requestDic.contains(QString::asprintf("%d", handle)); }
    int liveCount() const { return int(m_requestDic.size()); }

private:
    KXRequestObject() = default;

    enum class Reply { Post, Upload };
    static int advertPost(const QString &url, const QVariantMap &param, const QByteArray &userAgent, KXSuccess success,
                          KXFailure faild, const KXObjectClass &objectClass);
    // requestWithMethod("POST", ...) from the parameters' fields.
    static net::URLRequest postCacheRequest(const QString &url, const QList<net::QueryPair> &fields);
    // The copy that answers instead of sending, or a null response.
    static KXResponse answeringCopy(const net::URLRequest &cacheRequest, const KXObjectClass &objectClass);
    static void answerLater(KXSuccess success, KXResponse copy, int handle);
    static void completed(net::FormRequest &request, Reply kind, int handle, const KXObjectClass &objectClass,
                          const net::URLRequest *cacheRequest, const KXSuccess &success, const KXFailure &failure);
    static void failed(net::FormRequest &request, int handle, const KXFailure &failure);
    static void reportReply(const QByteArray &body, int handle, const KXObjectClass &objectClass,
                            const net::URLRequest *cacheRequest, const KXSuccess &success, const KXFailure &failure);
    void enter(int handle, net::FormRequest *request);
    void leave(int handle);

    qint32 m_handl = 0;
    QHash<QString, QPointer<net::FormRequest>> m_requestDic;
};
