// The remote-configuration comparison of the second stack and device helpers.
#include "network/KXRequestManager.h"

#include "network/KXParamProtocol.h"
#include "network/KXRequestObject.h"

#include "core/KXAppEngine.h"

#include "foundation/Device.h"

#include <cstdio>

int KXRequestManager::UCMSuccess(KXSuccess success, KXFailure failure)
{
    QString version = KXAppEngine::stringForUCMKey(QStringLiteral("version"));
    QString end = parmEndSymbol();
    checkParms({version, end});
    std::optional<QVariantMap> params;
    if (version != QLatin1String("0")) {
        params.emplace();
        KXParamProtocol::setString(*params, version, "localConfVersion");
    }
    return POST_Ucm_Param(makePostData(params, "ucm.compareversion"), std::move(success), std::move(failure));
}

QString KXRequestManager::getIDFA() { return fnd::Device::current().advertisingIdentifier(); }

QString KXRequestManager::getUserAgent() { return KXRequestObject::getUserAgent(); }

QString KXRequestManager::macString()
{
    const QString address = fnd::Device::current().macAddress().toUpper();
    if (!address.isEmpty())
        return address;
    // Without an address there is no interface "en0" to start from.
    std::fputs("Error: if_nametoindex error\n", stdout);
    std::fflush(stdout);
    return QString();
}
