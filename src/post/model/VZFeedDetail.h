#pragma once

#include "post/model/VZFeedDetailData.h"

#include "network/KBaseContent.h"

// The reply of "post.list", "post.listonly" and "dynamic.getcommentslist":
// a page of a post's floors.
class VZFeedDetail : public KBaseContent {
public:
    QString message;
    QString code;
    QString list_size;
    KXArrayOf<VZFeedDetailData> data;

    KX_RECORD(VZFeedDetail, KBaseContent, message, code, list_size, data)
};
