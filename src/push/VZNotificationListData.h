#pragma once

#include "network/KBaseContent.h"

// A comment reminder of the message centre: the comment that answered the
// user and the topic it was written on.
class VZNotificationListData : public KBaseContent {
public:
    QString from_id;
    QString topic_id;

    KX_RECORD(VZNotificationListData, KBaseContent, from_id, topic_id)
};
