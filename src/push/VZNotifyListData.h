#pragma once

#include "network/KBaseContent.h"

// One message-centre group (a row of the message list), with its newest
// message and unread count; stored per user, one row per title.
class VZNotifyListData : public KBaseContent {
public:
    QString content;
    QString create_time;
    QString max_id;
    QString title;
    QString type;
    QString unread;

    KX_RECORD(VZNotifyListData, KBaseContent, content, create_time, max_id, title, type, unread)
};
