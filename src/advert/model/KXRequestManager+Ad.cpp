#include "advert/model/KXRequestManager+Ad.h"

#include "advert/model/VZAdList.h"

#include "network/KXObjectClass.h"
#include "network/KXParamProtocol.h"
#include "network/KXRequestManager.h"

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

} // namespace KXRequestManagerTemp
