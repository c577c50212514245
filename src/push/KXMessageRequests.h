#pragma once

#include "network/KXRequestBlocks.h"

#include <QString>

// The message centre's server actions on the second request stack.
class KXMessageRequests {
public:
    // "messagegroup.list" with the read and delete marks of the system
    // messages and the installation time ("announcement.now"); the reply is
    // a VZNotifyList.
    static int messagegroupListWithMaxAnnouncementId(QString maxReadId, QString maxDeleteId, KXSuccess success,
                                                     KXFailure failure);
    // "messagegroup.ignore": every unread message counts as read; raw reply.
    static int messagegroupIgnoreSuccess(KXSuccess success, KXFailure failure);
    // "announcement.list": the page before `lastId` ("0": the newest), the
    // deleted ones (up to `maxDeleteId`) left out; a VZSystemMessageList.
    static int announcementListWithLastId(QString lastId, QString maxDeleteId, KXSuccess success,
                                          KXFailure failure);
    // "announcement.truncate": deletes the announcements up to `maxId`; raw reply.
    static int announcementTruncateWithMaxId(QString maxId, KXSuccess success, KXFailure failure);
    // "notification.list": the page of reminders before `lastId`; a VZNotificationList.
    static int notificationListWithLastId(QString lastId, KXSuccess success, KXFailure failure);
    // "notification.truncate": deletes the reminders up to `maxId`; raw reply.
    static int notificationTruncateWithMaxId(QString maxId, KXSuccess success, KXFailure failure);
    // "announcement.now": the server's time; raw reply.
    static int announcementNowWithSuccess(KXSuccess success, KXFailure failure);

    // The user default holding the installation time, whole seconds since 1970 as text.
    static inline const QString InstallTimeDefaultsKey = QStringLiteral("announcement.now");
};
