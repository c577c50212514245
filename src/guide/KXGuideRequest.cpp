/*
 * Builds the parameter map of a guide call and posts it under its action. The int handed back is
 * the request handle, which a caller can keep to cancel the request.
 */
#include "guide/KXGuideRequest.h"

#include "network/KXParamProtocol.h"
#include "network/KXRequestManager.h"

QVariantMap KXGuideRequest::params(Values values, const Values &fixed)
{
    QVariantMap map;
    for (auto &[key, value] : values) {
        QString end = KXRequestManager::parmEndSymbol();
        KXRequestManager::checkParms({value, end});
        KXParamProtocol::setString(map, value, key);
    }
    // Added after the screened values and without passing checkParms, so only constants belong
    // here.
    for (const auto &[key, value] : fixed)
        KXParamProtocol::setString(map, value, key);
    return map;
}

int KXGuideRequest::post(const QString &action, const std::optional<QVariantMap> &params, KXSuccess success,
                         KXFailure failure, const KXObjectClass &replyClass)
{
    return KXRequestManager::POST_API_Param(KXRequestManager::makePostData(params, action), std::move(success),
                                            std::move(failure), replyClass);
}
