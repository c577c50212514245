// Screening, the request envelopes and the login guard.
#include "network/KXRequestManager.h"

#include "network/KXParamProtocol.h"
#include "network/KXRequestObject.h"
#include "network/KXRequestSign.h"

#include "network/KXRequestUser.h"
#include "core/KXAppEngine.h"
#include "core/KXClock.h"
#include "core/KXCommons.h"
#include "core/KXDevice.h"

#include "foundation/Log.h"
#include "foundation/UserDefaults.h"

namespace {

const QString kEndSymbol = QStringLiteral("parmEndSymbol");
const QString kReplaced = QStringLiteral("参数有误，已自动替换,请检查");
const QString kNullMarker = QStringLiteral("<null>");

QString text(const QString &value) { return value.isNull() ? QStringLiteral("") : value; }

// The user fields of the envelopes: the logged-in user's id and token, "" otherwise.
QString envelopeUserId()
{
    const KXRequestUser user = KXRequestUser::current();
    if (!user.isLogin)
        return QStringLiteral("");
    return text(KXCommons::judgeNil(user.user_id) ? user.userid : user.user_id);
}

QString envelopeToken()
{
    const KXRequestUser user = KXRequestUser::current();
    return user.isLogin ? text(user.token) : QStringLiteral("");
}

QString storedDeviceId() { return fnd::UserDefaults::standard().stringForKey(QStringLiteral("device_id")); }

QString timeText() { return QString::number(KXClock::nowMSecsSinceEpoch()); }

void setText(QVariantMap &map, const QString &key, const QString &value) { map.insert(key, text(value)); }

// The action and the client, which every envelope names.
void setClientFields(QVariantMap &map, const QString &api)
{
    setText(map, "apiVersion", "v1");
    setText(map, "os", "ios");
    setText(map, "api", api);
    setText(map, "osVersion", KXDevice::osVersion());
    setText(map, "game", KXAppEngine::stringForSystemKey("GAME"));
    setText(map, "platform", KXAppEngine::stringForSystemKey("APP_FULL_NAME"));
    setText(map, "platformVersion", KXDevice::appBuild());
}

void setUserFields(QVariantMap &map)
{
    setText(map, "userId", envelopeUserId());
    setText(map, "userToken", envelopeToken());
}

// The client, the time, the signature and the user.
void setSignedFields(QVariantMap &map, const QString &api)
{
    setClientFields(map, api);
    setText(map, "time", timeText());
    setText(map, "sign", KXRequestSign::value());
    setUserFields(map);
}

} // namespace

QString KXRequestManager::parmEndSymbol() { return kEndSymbol; }

void KXRequestManager::checkParms(std::initializer_list<Param> parameters)
{
    bool first = true;
    for (const Param &param : parameters) {
        // A missing value, a number or any other non-text is no text.
        QString value = param.m_text ? *param.m_text : param.m_value->toString();
        const bool isText =
            !value.isNull() && (param.m_text || param.m_value->metaType().id() == QMetaType::QString);
        if (!isText || value == kNullMarker) {
            value = QStringLiteral("");
            if (param.m_text)
                *param.m_text = value;
            else
                *param.m_value = value;
            fnd::log::warn(kReplaced);
        }
        if (!first && value == kEndSymbol)
            return;
        first = false;
    }
}

std::optional<QVariantMap> KXRequestManager::makePostData(const std::optional<QVariantMap> &params,
                                                          const QString &api)
{
    if (KXCommons::judgeNil(api))
        return std::nullopt;
    QVariantMap envelope;
    setSignedFields(envelope, api);
    QString deviceId = storedDeviceId();
    if (KXCommons::judgeNil(deviceId)) {
        const QString userid = KXRequestUser::current().userid;
        deviceId = KXCommons::judgeNil(userid) ? QString() : userid;
    }
    setText(envelope, "deviceId", deviceId);
    if (params)
        envelope.insert("params", *params);
    return envelope;
}

QVariantMap *KXRequestManager::makeAdvertPostData(QVariantMap &params, const QString &api)
{
    if (KXCommons::judgeNil(api))
        return nullptr;
    setSignedFields(params, api);
    return &params;
}

std::optional<QVariantMap> KXRequestManager::makeFeedbackPostData(const std::optional<QVariantMap> &params,
                                                                  const QString &api)
{
    if (KXCommons::judgeNil(api))
        return std::nullopt;
    const QString userId = envelopeUserId();
    QString deviceId = storedDeviceId();
    if (KXCommons::judgeNil(deviceId))
        deviceId = userId;
    QVariantMap envelope;
    setClientFields(envelope, api);
    setText(envelope, "deviceId", deviceId);
    setUserFields(envelope);
    if (params)
        envelope.insert("params", *params);
    return envelope;
}

bool KXRequestManager::checkLogin(const KXFailure &failure)
{
    if (KXRequestUser::current().isLogin)
        return true;
    if (failure)
        failure(fnd::Error(QStringLiteral("not login"), -1001), -1);
    return false;
}

void KXRequestManager::cancelRequest(int handle) { KXRequestObject::cancelRequest(handle); }

void KXRequestManager::cancelall() { KXRequestObject::cancelall(); }
