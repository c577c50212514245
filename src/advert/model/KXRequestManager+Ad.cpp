#include "advert/model/KXRequestManager+Ad.h"

#include "advert/model/VZAdList.h"

#include "core/KXAppEngine.h"
#include "core/KXCommons.h"
#include "core/KXDevice.h"

#include "network/KXObjectClass.h"
#include "network/KXParamProtocol.h"
#include "network/KXRequestManager.h"
#include "network/KXRequestObject.h"
#include "network/KXRequestUser.h"

#include "foundation/Device.h"
#include "foundation/Reachability.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <utility>
#include <vector>

namespace {

const QString kAdNetworkConfigKey = QStringLiteral("InMobi广告");
const QString kNativeKeyName = QStringLiteral("inmobi_AppKey");
const QString kSplashKeyName = QStringLiteral("inmobi_SplashAd_Key");
// What the splash request says it is when the shared user agent is empty.
const QString kFallbackUserAgent = QStringLiteral(
    "Mozilla/5.0 (iPhone; CPU iPhone OS 12_4 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Mobile/15E148");
const QString kLatitude = QStringLiteral("41.7127");
const QString kLongitude = QStringLiteral("75.0059");

// The JSON spelling of a text, quotes and escapes included.
QString jsonString(const QString &text)
{
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// An object written member by member, so the members keep their order
// (QJsonObject sorts its keys).
class OrderedObject {
public:
    OrderedObject &text(const QString &key, const QString &value) { return raw(key, jsonString(value)); }
    OrderedObject &object(const QString &key, const OrderedObject &value) { return raw(key, value.json()); }
    QString json() const { return QLatin1Char('{') + m_members.join(QLatin1Char(',')) + QLatin1Char('}'); }

private:
    OrderedObject &raw(const QString &key, const QString &value)
    {
        m_members << jsonString(key) + QLatin1Char(':') + value;
        return *this;
    }
    QStringList m_members;
};

QString adNetworkKey(const QString &name)
{
    return KXAppEngine::systemConfigDic().value(kAdNetworkConfigKey).toMap().value(name).toString();
}

QString textOrEmpty(const QString &text) { return text.isNull() ? QStringLiteral("") : text; }

int adNetworkRequest(const QString &keyName, bool splash, KXSuccess success, KXFailure failure)
{
    QVariantMap params;
    params.insert(QStringLiteral("jsonstr"), KXRequestManagerTemp::adNetworkRequestText(
                                                 adNetworkKey(keyName), KXRequestManager::getUserAgent(), splash));
    params.insert(QStringLiteral("getIpByServer"), 1);
    const auto envelope = KXRequestManager::makePostData(params, QStringLiteral("inmobi.adlist"));
    return KXRequestObject::postWithURL(KXAppEngine::urlForAdvert(), envelope.value_or(QVariantMap()),
                                        std::move(success), std::move(failure));
}

QString networkText(fnd::Reachability::Status status)
{
    switch (status) {
    case fnd::Reachability::Status::Unknown:
        return QStringLiteral("Unknown");
    case fnd::Reachability::Status::NotReachable:
        return QStringLiteral("NotReachable");
    case fnd::Reachability::Status::Cellular:
        return QStringLiteral("ReachableViaWWAN");
    case fnd::Reachability::Status::WiFi:
        return QStringLiteral("ReachableViaWiFi");
    }
    return QStringLiteral("");
}

QString signedInUserId()
{
    const KXRequestUser user = KXRequestUser::current();
    if (!user.isLogin)
        return QStringLiteral("");
    return textOrEmpty(KXCommons::judgeNil(user.user_id) ? user.userid : user.user_id);
}

QString points(double value) { return QString::asprintf("%lf", value); }

} // namespace

namespace KXRequestManagerTemp {

int adListWithType(QVariant position, KXSuccess success, KXFailure failure)
{
    QString end = KXRequestManager::parmEndSymbol();
    KXRequestManager::checkParms({position, end});
    QVariantMap params;
    KXParamProtocol::setString(params, position, "position");
    return KXRequestManager::POST_API_Param(KXRequestManager::makePostData(params, "ad.list"), std::move(success),
                                            std::move(failure), KXObjectClass::of<VZAdList>());
}

int getAdvertSuccess(KXSuccess success, KXFailure failure)
{
    return adNetworkRequest(kNativeKeyName, false, std::move(success), std::move(failure));
}

int getSplashAdSuccess(KXSuccess success, KXFailure failure)
{
    return adNetworkRequest(kSplashKeyName, true, std::move(success), std::move(failure));
}

int getSelfAdvertWithType(const QString &position, KXSuccess success, KXFailure failure)
{
    QVariantMap form = selfAdvertForm(position);
    KXRequestManager::makeAdvertPostData(form, QStringLiteral("ads.get"));
    return KXRequestObject::postWithURL(KXAppEngine::urlForSelfAdvert(), form, std::move(success),
                                        std::move(failure));
}

QString adNetworkRequestText(const QString &appKey, const QString &userAgent, bool splash)
{
    const QString agent = userAgent.isEmpty() && splash ? kFallbackUserAgent : userAgent;
    OrderedObject app, native, impExt, imp, geo, deviceExt, device, user, ext;
    app.text("id", appKey).text("bundle", KXDevice::appIdentifier());
    native.text("layout", "0");
    impExt.text("ads", "1");
    imp.object("native", native).text("secure", "0").text("trackertype", "url_ping").object("ext", impExt);
    geo.text("lat", kLatitude).text("lon", kLongitude).text("accu", "0");
    deviceExt.text("orientation", "1");
    device.text("ifa", KXRequestManager::getIDFA())
        .text("ua", agent)
        .object("geo", geo)
        .text("connectiontype", "2")
        .object("ext", deviceExt);
    user.text("gender", "m").text("keywords", "gamer");
    ext.text("responseformat", "json");
    OrderedObject request;
    request.object("app", app).object("imp", imp).object("device", device).object("user", user).object("ext", ext);
    return request.json();
}

QVariantMap selfAdvertForm(const QString &position)
{
    const fnd::Device device = fnd::Device::current();
    const QSizeF screen = device.screenSize();
    const std::vector<std::pair<const char *, QString>> fields = {
        {"params[ads_position_info][height]", points(screen.height())},
        {"params[ads_position_info][width]", points(screen.width())},
        {"params[ads_position_info][nums]", "1"},
        {"params[ads_position_info][position]", textOrEmpty(position)},
        {"params[ads_position_info][support_ads_channel]", "0"},
        {"params[app][ats]", "123"},
        {"params[app][name]", textOrEmpty(KXAppEngine::systemConfigDic().value("GAME").toString())},
        {"params[app][package_name]", textOrEmpty(KXDevice::appIdentifier())},
        {"params[app][version]", textOrEmpty(KXDevice::appVersion())},
        {"params[device][bn]", textOrEmpty(KXRequestManager::getUserAgent())},
        {"params[device][carrier]", textOrEmpty(device.carrierName())},
        {"params[device][ext][locale]", ""},
        {"params[ext][orientation]", ""},
        {"params[device][idfa]", textOrEmpty(KXRequestManager::getIDFA())},
        {"params[device][mac]", textOrEmpty(KXRequestManager::macString())},
        {"params[device][manu]", "apple"},
        {"params[device][network]", networkText(fnd::Reachability::shared().status())},
        {"params[device][os]", "ios"},
        {"params[device][os_version]", textOrEmpty(KXDevice::osVersion())},
        {"params[device][scale]", points(device.scale())},
        {"params[device][screen_height]", points(screen.height())},
        {"params[device][screen_wight]", points(screen.width())},
        {"params[geo][accu]", "0"},
        {"params[geo][altitude]", "0"},
        {"params[geo][latitude]", kLatitude},
        {"params[geo][longitude]", kLongitude},
        {"params[geo][type]", "0"},
        {"params[user][id]", signedInUserId()},
    };
    QVariantMap form;
    for (const auto &[name, value] : fields)
        form.insert(QString::fromLatin1(name), value);
    return form;
}

} // namespace KXRequestManagerTemp
