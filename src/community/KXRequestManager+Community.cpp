/*
 * Sends one kind of POST for both adding and removing a favourite: the two target fields go into a
 * map, the action picks the API name, and the callbacks are moved on to the request manager.
 */
#include "community/KXRequestManager+Community.h"

#include "network/KXParamProtocol.h"
#include "network/KXRequestManager.h"

#include <QVariantMap>

#include <utility>

namespace KXRequestManagerTemp {

int favTopicWithType(QString targetType, QString target_id, int action, KXSuccess success, KXFailure failure)
{
    QString end = KXRequestManager::parmEndSymbol();
    // The end symbol closes the list of values to check.
    KXRequestManager::checkParms({targetType, target_id, end});
    QVariantMap params;
    KXParamProtocol::setString(params, targetType, "target_type");
    KXParamProtocol::setString(params, target_id, "target_id");
    const QString api = action == 0 ? QStringLiteral("userfav.add") : QStringLiteral("userfav.delete");
    return KXRequestManager::POST_API_Param(KXRequestManager::makePostData(params, api), std::move(success),
                                            std::move(failure));
}

} // namespace KXRequestManagerTemp
