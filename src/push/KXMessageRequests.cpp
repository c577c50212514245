#include "push/KXMessageRequests.h"

#include "push/VZNotificationList.h"
#include "push/VZNotifyList.h"
#include "push/VZSystemMessageList.h"

#include "network/KXParamProtocol.h"
#include "network/KXRequestManager.h"

#include "foundation/UserDefaults.h"

namespace {

QString installTimeText()
{
    return fnd::UserDefaults::standard().stringForKey(KXMessageRequests::InstallTimeDefaultsKey);
}

int post(const QVariantMap &params, const char *action, KXSuccess success, KXFailure failure,
         KXObjectClass objectClass = {})
{
    return KXRequestManager::POST_API_Param(KXRequestManager::makePostData(params, action), std::move(success),
                                            std::move(failure), objectClass);
}

} // namespace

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

int KXMessageRequests::messagegroupIgnoreSuccess(KXSuccess success, KXFailure failure)
{
    return post({}, "messagegroup.ignore", std::move(success), std::move(failure));
}

int KXMessageRequests::announcementListWithLastId(QString lastId, QString maxDeleteId, KXSuccess success,
                                                  KXFailure failure)
{
    QString installTime = installTimeText();
    QString end = KXRequestManager::parmEndSymbol();
    KXRequestManager::checkParms({lastId, maxDeleteId, installTime, end});
    QVariantMap params;
    KXParamProtocol::setString(params, lastId, "last_id");
    KXParamProtocol::setString(params, maxDeleteId, "max_delete_id");
    KXParamProtocol::setString(params, installTime, "installTime");
    return post(params, "announcement.list", std::move(success), std::move(failure),
                KXObjectClass::of<VZSystemMessageList>());
}

int KXMessageRequests::announcementTruncateWithMaxId(QString maxId, KXSuccess success, KXFailure failure)
{
    QString end = KXRequestManager::parmEndSymbol();
    KXRequestManager::checkParms({maxId, end});
    QVariantMap params;
    KXParamProtocol::setString(params, maxId, "max_id");
    return post(params, "announcement.truncate", std::move(success), std::move(failure));
}

int KXMessageRequests::notificationListWithLastId(QString lastId, KXSuccess success, KXFailure failure)
{
    QString end = KXRequestManager::parmEndSymbol();
    KXRequestManager::checkParms({lastId, end});
    QVariantMap params;
    KXParamProtocol::setString(params, lastId, "last_id");
    return post(params, "notification.list", std::move(success), std::move(failure),
                KXObjectClass::of<VZNotificationList>());
}

int KXMessageRequests::notificationTruncateWithMaxId(QString maxId, KXSuccess success, KXFailure failure)
{
    QString end = KXRequestManager::parmEndSymbol();
    KXRequestManager::checkParms({maxId, end});
    QVariantMap params;
    KXParamProtocol::setString(params, maxId, "max_id");
    return post(params, "notification.truncate", std::move(success), std::move(failure));
}

int KXMessageRequests::announcementNowWithSuccess(KXSuccess success, KXFailure failure)
{
    return post({}, "announcement.now", std::move(success), std::move(failure));
}
