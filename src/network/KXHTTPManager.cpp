#include "network/KXHTTPManager.h"

#include "network/KXHTTPError.h"
#include "network/KXHTTPParam.h"
#include "network/KXParamProtocol.h"
#include "network/KXRequestSign.h"
#include "network/KXResponseEnvelope.h"

#include "network/KXRequestUser.h"
#include "core/KXAppEngine.h"
#include "core/KXClock.h"
#include "core/KXDevice.h"

#include "net/FormRequest.h"

#include "foundation/Device.h"
#include "foundation/Log.h"
#include "foundation/Reachability.h"

#include <cstdio>

namespace {

const QString kBusinessFailure = QStringLiteral("请求失败，请稍后重试");
const QString kServerBusy = QStringLiteral("服务器繁忙，请稍后再试");
const QString kOffline = QStringLiteral("网络已断开，请连接后重试");

} // namespace

KXHTTPManager::KXHTTPManager() = default;

KXHTTPManager &KXHTTPManager::shareManager()
{
    static KXHTTPManager manager;
    return manager;
}

bool KXHTTPManager::noRequestOnItsWay()
{
    KXHTTPManager &manager = shareManager();
    return manager.requestHttp().operationQueue().operationCount() == 0 &&
           manager.downloadHttp().operationQueue().operationCount() == 0 &&
           net::FormRequest::sharedQueue().operationCount() == 0;
}

KXHTTP &KXHTTPManager::requestHttp()
{
    if (!m_requestHttp) {
        m_requestHttp = std::make_unique<KXHTTP>();
        auto serializer = std::make_shared<net::JSONResponseSerializer>();
        serializer->setRemovesKeysWithNullValues(true);
        m_requestHttp->setResponseSerializer(serializer);
        m_requestHttp->operationQueue().setMaxConcurrentOperationCount(15);
    }
    return *m_requestHttp;
}

KXHTTP &KXHTTPManager::downloadHttp()
{
    if (!m_downloadHttp) {
        m_downloadHttp = std::make_unique<KXHTTP>();
        m_downloadHttp->operationQueue().setMaxConcurrentOperationCount(10);
    }
    return *m_downloadHttp;
}

QVariantMap KXHTTPManager::envelope(const QString &action, int version)
{
    using namespace KXParamProtocol;
    const KXRequestUser user = KXRequestUser::current();
    QVariantMap map;
    setString(map, action, "api");
    setString(map, KXRequestSign::value(), "sign");
    setString(map, "ios", "os");
    setString(map, KXAppEngine::stringForSystemKey("GAME"), "game");
    setString(map, KXAppEngine::stringForSystemKey("APP_FULL_NAME"), "platform");
    setString(map, KXDevice::osVersion(), "osVersion");
    setString(map, KXDevice::appBuild(), "platformVersion");
    setString(map, user.user_id, "userId");
    setString(map, user.token, "userToken");
    setInteger(map, KXClock::now().toMSecsSinceEpoch(), "time");
    if (version == 0)
        setString(map, "v1", "apiVersion");
    else if (version == 1)
        setString(map, "v2", "apiVersion");
    return map;
}

net::HTTPRequestOperation *KXHTTPManager::call(const QByteArray &method, const QString &url, const QString &action,
                                               int version, const ParamBlock &parameters, const FormBlock &forms,
                                               Success success, Failure failure)
{
    const ParamBlock fill = [action, version, parameters](QVariantMap &params) {
        params = envelope(action, version);
        if (parameters)
            parameters(params);
    };
    const KXHTTP::Success onReply = [success, failure](net::HTTPRequestOperation *, const QVariant &object) {
        const int code = KXResponseEnvelope::code(object);
        if (code != 200) {
            if (failure)
                failure(object, KXHTTPError::bussinessError(code, kBusinessFailure));
            return;
        }
        if (success)
            success(object.toMap(), object.toMap().value("data"));
    };
    const KXHTTP::Failure onFailure = [failure](net::HTTPRequestOperation *, const fnd::Error &error) {
        if (!failure)
            return;
        if (fnd::Reachability::shared().isReachable())
            failure(QVariant(), KXHTTPError::responseError(error.code(), kServerBusy));
        else
            failure(QVariant(), KXHTTPError::reqeustError(error.code(), kOffline));
    };
    KXHTTP &http = shareManager().requestHttp();
    if (method == "GET")
        return http.GET(url, fill, {}, onReply, onFailure);
    return http.POST(url, fill, forms, {}, onReply, onFailure);
}

KXHTTPManager::ParamBlock KXHTTPManager::underParams(const ParamBlock &params)
{
    return [params](QVariantMap &map) { KXHTTPParam::setSubParameter(map, params, "params"); };
}

net::HTTPRequestOperation *KXHTTPManager::KX_GET(const QString &url, const QString &action, int version,
                                                 const ParamBlock &parameters, Success success, Failure failure)
{
    return call("GET", url, action, version, parameters, {}, std::move(success), std::move(failure));
}

net::HTTPRequestOperation *KXHTTPManager::KX_GET_V1(const QString &url, const QString &action,
                                                    const ParamBlock &params, Success success, Failure failure)
{
    return KX_GET(url, action, 0, underParams(params), std::move(success), std::move(failure));
}

net::HTTPRequestOperation *KXHTTPManager::KX_GET_V2(const QString &url, const QString &action,
                                                    const ParamBlock &params, Success success, Failure failure)
{
    return KX_GET(url, action, 1, underParams(params), std::move(success), std::move(failure));
}

net::HTTPRequestOperation *KXHTTPManager::KX_POST(const QString &url, const QString &action, int version,
                                                  const ParamBlock &parameters, const FormBlock &forms,
                                                  Success success, Failure failure)
{
    return call("POST", url, action, version, parameters, forms, std::move(success), std::move(failure));
}

net::HTTPRequestOperation *KXHTTPManager::KX_POST_V1(const QString &url, const QString &action,
                                                     const ParamBlock &params, const FormBlock &forms,
                                                     Success success, Failure failure)
{
    return KX_POST(url, action, 0, params, forms, std::move(success), std::move(failure));
}

net::HTTPRequestOperation *KXHTTPManager::KX_POST_V1_OLD(const QString &url, const QString &action,
                                                         const ParamBlock &params, const FormBlock &forms,
                                                         Success success, Failure failure)
{
    return KX_POST(url, action, 0, underParams(params), forms, std::move(success), std::move(failure));
}

net::HTTPRequestOperation *KXHTTPManager::KX_POST_V2(const QString &url, const QString &action,
                                                     const ParamBlock &params, const FormBlock &forms,
                                                     Success success, Failure failure)
{
    return KX_POST(url, action, 1, params, forms, std::move(success), std::move(failure));
}

net::HTTPRequestOperation *KXHTTPManager::KX_POST_V2_OLD(const QString &url, const QString &action,
                                                         const ParamBlock &params, const FormBlock &forms,
                                                         Success success, Failure failure)
{
    return KX_POST(url, action, 1, underParams(params), forms, std::move(success), std::move(failure));
}

net::HTTPRequestOperation *KXHTTPManager::KX_DOWNLOAD(const QString &url, const QString &filePath, bool append,
                                                      const ParamBlock &parameters, KXHTTP::Progress progress,
                                                      std::function<void(const QVariant &)> success,
                                                      std::function<void(const fnd::Error &)> failure)
{
    return shareManager().downloadHttp().downloadFile(
        url, filePath, append, parameters, std::move(progress),
        [success](net::HTTPRequestOperation *, const QVariant &object) {
            if (success)
                success(object);
        },
        [failure](net::HTTPRequestOperation *, const fnd::Error &error) {
            if (failure)
                failure(error);
        });
}

// ---- device identity ------------------------------------------------------------

QString KXHTTPManager::getCPU() { return QString(); }

QString KXHTTPManager::getIDFA() { return fnd::Device::current().advertisingIdentifier(); }

QString KXHTTPManager::getMAC()
{
    const QString address = fnd::Device::current().macAddress().toUpper();
    if (address.isEmpty()) {
        // The console line of a failed interface lookup, kept as it has always read ("/n" included).
        std::fputs("Error: if_nametoindex error/n", stdout);
        std::fflush(stdout);
        return QString();
    }
    fnd::log::debug(QStringLiteral("outString:%1").arg(address));
    return address;
}

QString KXHTTPManager::getOperator()
{
    // The server keeps what it is sent: an unknown carrier is no carrier,
    // not the text "(null)".
    const QString carrier = fnd::Device::current().carrierName();
    return carrier.isNull() ? QStringLiteral("") : carrier;
}

net::HTTPRequestOperation *KXHTTPManager::getDeviceIDsuccess(std::function<void(const QVariant &)> success,
                                                             std::function<void(int, const QString &)> failure)
{
    const ParamBlock params = [](QVariantMap &p) {
        KXParamProtocol::setString(p, getCPU(), "cpu");
        KXParamProtocol::setString(p, getIDFA(), "imei_idfa");
        KXParamProtocol::setString(p, getMAC(), "mac");
        KXParamProtocol::setString(p, getOperator(), "operator");
    };
    return KX_POST_V1_OLD(
        KXAppEngine::urlForGame(), "device.getdeviceid", params, {},
        [success](const QVariantMap &, const QVariant &data) {
            if (success)
                success(data);
        },
        [failure](const QVariant &, const fnd::Error &error) {
            if (failure)
                failure(error.code(), error.localizedDescription());
        });
}
