// Screening, the request envelopes and the login guard.
#include "network/KXRequestManager.h"

#include "network/KXParamProtocol.h"
#include "network/KXRequestObject.h"
#include "network/KXRequestSign.h"

#include "account/KXUser.h"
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
    if (!KXUser::isLogin())
        return QStringLiteral("");
    const std::shared_ptr<KXUser> user = KXUser::me();
    return text(KXCommons::judgeNil(user->user_id) ? user->userid : user->user_id);
}

QString envelopeToken() { return KXUser::isLogin() ? text(KXUser::me()->token) : QStringLiteral(""); }

QString storedDeviceId() { return fnd::UserDefaults::standard().stringForKey(QStringLiteral("device_id")); }

QString timeText() { return QString::number(KXClock::now().toMSecsSinceEpoch()); }

void setText(QVariantMap &map, const QString &key, const QString &value) { map.insert(key, text(value)); }

} // namespace

QString KXRequestManager::parmEndSymbol() { return kEndSymbol; }

void KXRequestManager::checkParms(std::initializer_list<Param> parameters)
{
    bool first = true;
    for (const Param &param : parameters) {
        // A missing value, a number or any other non-text is no text.
        const bool isText = param.m_text ? !param.m_text->isNull()
                                         : (param.m_value->metaType().id() == QMetaType::QString
                                            && !param.m_value->toString().isNull());
        QString value = param.m_text ? *param.m_text : param.m_value->toString();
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
    setText(envelope, "apiVersion", "v1");
    setText(envelope, "os", "ios");
    setText(envelope, "api", api);
    setText(envelope, "osVersion", KXDevice::osVersion());
    setText(envelope, "game", KXAppEngine::stringForSystemKey("GAME"));
    setText(envelope, "platform", KXAppEngine::stringForSystemKey("APP_FULL_NAME"));
    setText(envelope, "platformVersion", KXDevice::appBuild());
    setText(envelope, "time", timeText());
    setText(envelope, "sign", KXRequestSign::value());
    setText(envelope, "userId", envelopeUserId());
    setText(envelope, "userToken", envelopeToken());
    QString deviceId = storedDeviceId();
    if (KXCommons::judgeNil(deviceId))
        deviceId = KXCommons::judgeNil(KXUser::me()->userid) ? QString() : KXUser::me()->userid;
    setText(envelope, "deviceId", deviceId);
    if (params)
        envelope.insert("params", *params);
    return envelope;
}

QVariantMap *KXRequestManager::makeAdvertPostData(QVariantMap &params, const QString &api)
{
    if (KXCommons::judgeNil(api))
        return nullptr;
    setText(params, "apiVersion", "v1");
    setText(params, "os", "ios");
    setText(params, "api", api);
    setText(params, "osVersion", KXDevice::osVersion());
    setText(params, "game", KXAppEngine::stringForSystemKey("GAME"));
    setText(params, "platform", KXAppEngine::stringForSystemKey("APP_FULL_NAME"));
    setText(params, "platformVersion", KXDevice::appBuild());
    setText(params, "userToken", envelopeToken());
    setText(params, "time", timeText());
    setText(params, "sign", KXRequestSign::value());
    setText(params, "userId", envelopeUserId());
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
    setText(envelope, "api", api);
    setText(envelope, "apiVersion", "v1");
    setText(envelope, "deviceId", deviceId);
    setText(envelope, "game", KXAppEngine::stringForSystemKey("GAME"));
    setText(envelope, "os", "ios");
    setText(envelope, "osVersion", KXDevice::osVersion());
    setText(envelope, "platform", KXAppEngine::stringForSystemKey("APP_FULL_NAME"));
    setText(envelope, "platformVersion", KXDevice::appBuild());
    setText(envelope, "userId", userId);
    setText(envelope, "userToken", envelopeToken());
    if (params)
        envelope.insert("params", *params);
    return envelope;
}

bool KXRequestManager::checkLogin(const KXFailure &failure)
{
    if (KXUser::isLogin())
        return true;
    if (failure)
        failure(fnd::Error(QStringLiteral("not login"), -1001), -1);
    return false;
}

void KXRequestManager::cancelRequest(int handle) { KXRequestObject::cancelRequest(handle); }

void KXRequestManager::cancelall() { KXRequestObject::cancelall(); }
