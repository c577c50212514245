#include "wallet/KXRequestManager+Task.h"

#include "network/KXParamProtocol.h"
#include "network/KXRequestManager.h"

#include <QVariantMap>

#include <utility>

namespace KXRequestManagerTask {

int itemshareByType(QString type, KXSuccess success, KXFailure failure)
{
    QString end = KXRequestManager::parmEndSymbol();
    KXRequestManager::checkParms({type, end});
    QVariantMap params;
    KXParamProtocol::setString(params, type, "type");
    return KXRequestManager::POST_API_Param(KXRequestManager::makePostData(params, "taskcenter.itemshare"),
                                            std::move(success), std::move(failure));
}

} // namespace KXRequestManagerTask
