#pragma once

#include "news/model/NewsHotCommentModelData.h"

#include "network/KBaseContent.h"

// The reply of "news.gethotcomment", "news.getposts" and "news.dopost": a
// page of comments on a news item.
class NewsHotCommentModel : public KBaseContent {
public:
    QString code;
    KXArrayOf<NewsHotCommentModelData> data;
    QString share_url;
    QString message;

    KX_RECORD(NewsHotCommentModel, KBaseContent, code, data, share_url, message)
};
