#pragma once

#include "news/model/NewsRecommendData.h"

#include "network/KBaseContent.h"

// The reply of "news.getabout": the items listed under an article.
class NewsRecommend : public KBaseContent {
public:
    QString code;
    KXArrayOf<NewsRecommendData> data;
    QString message;

    KX_RECORD(NewsRecommend, KBaseContent, code, data, message)
};
