#pragma once

#include "community/model/VZFeedListData.h"

#include "network/KBaseContent.h"

// The reply of the post lists: one page of rows.
class VZFeedList : public KBaseContent {
public:
    QString code;
    QString message;
    QString list_size;
    KXArrayOf<VZFeedListData> data;

    KX_RECORD(VZFeedList, KBaseContent, code, message, list_size, data)
};
