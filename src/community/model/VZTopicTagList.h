#pragma once

#include "community/model/VZTopicTagListData.h"

#include "network/KBaseContent.h"

// The reply of "tag.list".
class VZTopicTagList : public KBaseContent {
public:
    QString code;
    KXArrayOf<VZTopicTagListData> data;
    QString message;
    QString list_size;

    KX_RECORD(VZTopicTagList, KBaseContent, code, data, message, list_size)
};
