// The posting wrappers: which server, and how replies become callbacks.
#include "network/KXRequestManager.h"

#include "network/KXRequestObject.h"
#include "network/KXResponseEnvelope.h"

#include "core/KXAppEngine.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

int post(const QString &url, const std::optional<QVariantMap> &param, KXSuccess success, KXFailure failure,
         const KXObjectClass &objectClass)
{
    return KXRequestObject::postWithURL(url, param.value_or(QVariantMap()), std::move(success), std::move(failure),
                                        objectClass);
}

} // namespace

int KXRequestManager::POST_API_Param(const std::optional<QVariantMap> &param, KXSuccess success, KXFailure failure,
                                     const KXObjectClass &objectClass)
{
    return post(KXAppEngine::urlForGame(), param, std::move(success), std::move(failure), objectClass);
}

int KXRequestManager::POST_User_Param(const std::optional<QVariantMap> &param, KXSuccess success, KXFailure failure,
                                      const KXObjectClass &objectClass)
{
    return post(KXAppEngine::urlForUser(), param, std::move(success), std::move(failure), objectClass);
}

int KXRequestManager::POST_Ucm_Param(const std::optional<QVariantMap> &param, KXSuccess success, KXFailure failure,
                                     const KXObjectClass &objectClass)
{
    return post(KXAppEngine::urlForUcm(), param, std::move(success), std::move(failure), objectClass);
}

int KXRequestManager::POST_Lua_Param(const std::optional<QVariantMap> &param, KXSuccess success, KXFailure failure,
                                     const KXObjectClass &objectClass)
{
    return post(KXAppEngine::urlForLua(), param, std::move(success), std::move(failure), objectClass);
}

KXFailure KXRequestManager::dataFailure(KXDataFailure failure)
{
    return [failure = std::move(failure)](const fnd::Error &error, int) {
        if (!failure)
            return;
        const QVariantMap &info = error.userInfo();
        const int code = info.contains("code") ? KXResponseEnvelope::code(info) : -1;
        const QString message = KXResponseEnvelope::message(info);
        failure(code, message.isNull() ? DataFailureMessage : message);
    };
}

int KXRequestManager::postData(const QString &url, const QString &action, const std::optional<QString> &version,
                               const KXParamBlock &param, KXDataSuccess success, KXDataFailure failure, bool allData)
{
    std::optional<QVariantMap> params;
    if (param) {
        params.emplace();
        param(*params);
    }
    std::optional<QVariantMap> envelope = makePostData(params, action);
    if (envelope && version)
        envelope->insert("apiVersion", *version);
    return postDataEnvelope(url, envelope, std::move(success), std::move(failure), allData);
}

int KXRequestManager::POST_DataEnvelope(const QString &url, const QVariantMap &envelope, KXDataSuccess success,
                                        KXDataFailure failure)
{
    return postDataEnvelope(url, envelope, std::move(success), std::move(failure), false);
}

int KXRequestManager::postDataEnvelope(const QString &url, const std::optional<QVariantMap> &envelope,
                                       KXDataSuccess success, KXDataFailure failure, bool allData)
{
    const KXSuccess onReply = [success, failure, allData](const KXResponse &response, int) {
        const QVariantMap reply = response.map();
        const int code = KXResponseEnvelope::code(reply);
        if (code == 200) {
            if (success)
                success(allData ? QVariant(reply) : reply.value("data"));
        } else if (failure) {
            const QString message = allData
                ? QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(reply)).toJson(QJsonDocument::Compact))
                : KXResponseEnvelope::message(reply);
            failure(code, message);
        }
    };
    return post(url, envelope, onReply, dataFailure(std::move(failure)), KXObjectClass());
}

int KXRequestManager::POST_Action(const QString &action, const QString &url, const QString &version,
                                  const KXParamBlock &param, KXDataSuccess success, KXDataFailure failure)
{
    return postData(url, action, version, param, std::move(success), std::move(failure), false);
}

int KXRequestManager::POST_V1(const QString &action, const KXParamBlock &param, KXDataSuccess success,
                              KXDataFailure failure)
{
    return postData(KXAppEngine::urlForGame(), action, QStringLiteral("v1"), param, std::move(success),
                    std::move(failure), false);
}

int KXRequestManager::POST_V2(const QString &action, const KXParamBlock &param, KXDataSuccess success,
                              KXDataFailure failure)
{
    return postData(KXAppEngine::urlForGame(), action, QStringLiteral("v2"), param, std::move(success),
                    std::move(failure), false);
}

int KXRequestManager::POST_V3_allData(const QString &action, const QString &url, const KXParamBlock &param,
                                      KXDataSuccess success, KXDataFailure failure)
{
    return postData(url, action, QStringLiteral("v3"), param, std::move(success), std::move(failure), true);
}

int KXRequestManager::POST_Advert_V1(const QString &action, const QVariantMap &headers, const QString &url,
                                     const KXParamBlock &param, KXDataSuccess success, KXDataFailure failure)
{
    Q_UNUSED(action);
    QVariantMap params;
    if (param)
        param(params);
    const KXSuccess onReply = [success](const KXResponse &response, int) {
        if (success)
            success(response.map().value("data"));
    };
    return KXRequestObject::postSelfAdvertWithURL(url, headers, params, {}, onReply, dataFailure(std::move(failure)));
}
