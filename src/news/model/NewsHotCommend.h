#pragma once

#include "news/model/NewsHotCommendData.h"

#include "network/KBaseContent.h"

// The reply of "post.listonly": hot comments with their pictures and replies.
class NewsHotCommend : public KBaseContent {
public:
    QString code;
    QString message;
    QString is_lock; // "1" when commenting is closed
    KXArrayOf<NewsHotCommendData> data;

    KX_RECORD(NewsHotCommend, KBaseContent, code, message, is_lock, data)
};
