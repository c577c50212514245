#pragma once

#include "post/model/VZPostListData.h"

#include "network/KBaseContent.h"

// The reply of "user.mypost": a page of the user's replies.
class VZPostList : public KBaseContent {
public:
    QString code;
    QString message;
    QString list_size;
    KXArrayOf<VZPostListData> data;

    KX_RECORD(VZPostList, KBaseContent, code, message, list_size, data)
};
