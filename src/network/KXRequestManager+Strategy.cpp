// The data-pack and upgrade checks.
#include "network/KXRequestManager.h"

#include "network/KXParamProtocol.h"

#include "core/KXDevice.h"

int KXRequestManager::datapackCheckupdateSuccess(QString databagVersion, KXSuccess success, KXFailure failure)
{
    QString end = parmEndSymbol();
    checkParms({databagVersion, end});
    QVariantMap params;
    KXParamProtocol::setString(params, databagVersion.isEmpty() ? QStringLiteral("0") : databagVersion,
                               "databagVersion");
    return POST_API_Param(makePostData(params, "guidedata.pushdata"), std::move(success), std::move(failure));
}

int KXRequestManager::getPackageInfoWithSuccess(KXSuccess success, KXFailure failure)
{
    QVariantMap params;
    KXParamProtocol::setString(params, KXDevice::appBuild(), "version_code");
    return POST_API_Param(makePostData(params, "forcedupgrade.getpackageinfo"), std::move(success),
                          std::move(failure));
}
