#include "push/KXMessageRequests.h"

#include "push/VZNotifyList.h"

#include "network/KXParamProtocol.h"
#include "network/KXRequestManager.h"

#include "foundation/UserDefaults.h"

int KXMessageRequests::messagegroupListWithMaxAnnouncementId(QString maxReadId, QString maxDeleteId,
                                                            KXSuccess success, KXFailure failure)
{
    QString installTime = fnd::UserDefaults::standard().stringForKey(InstallTimeDefaultsKey);
    QString end = KXRequestManager::parmEndSymbol();
    KXRequestManager::checkParms({maxReadId, maxDeleteId, installTime, end});
    QVariantMap params;
    KXParamProtocol::setString(params, maxReadId, "max_read_announcement_id");
    KXParamProtocol::setString(params, maxDeleteId, "max_delete_announcement_id");
    KXParamProtocol::setString(params, installTime, "installTime");
    return KXRequestManager::POST_API_Param(KXRequestManager::makePostData(params, "messagegroup.list"),
                                            std::move(success), std::move(failure),
                                            KXObjectClass::of<VZNotifyList>());
}
