#pragma once

#include "push/VZSystemMessageListData.h"

// The reply of "announcement.list": a page of announcements, oldest first;
// a page shorter than `list_size` is the last.
class VZSystemMessageList : public KBaseContent {
public:
    QString code;
    QString message;
    QString list_size;
    KXArrayOf<VZSystemMessageListData> data;

    KX_RECORD(VZSystemMessageList, KBaseContent, code, message, list_size, data)
};
