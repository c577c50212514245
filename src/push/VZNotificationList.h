#pragma once

#include "push/VZNotificationListData.h"

// The reply of "notification.list": a page of comment reminders, newest
// first; a page shorter than `list_size` is the last.
class VZNotificationList : public KBaseContent {
public:
    QString list_size;
    KXArrayOf<VZNotificationListData> data;

    KX_RECORD(VZNotificationList, KBaseContent, list_size, data)
};
