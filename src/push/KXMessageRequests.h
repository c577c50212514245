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

    // The user default holding the installation time, whole seconds since 1970 as text.
    static inline const QString InstallTimeDefaultsKey = QStringLiteral("announcement.now");
};
