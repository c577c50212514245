#pragma once

#include "news/model/NewsDetailData.h"

#include "network/KBaseContent.h"

#include <memory>

// The reply of "news.getbyid": the news item itself.
class NewsDetail : public KBaseContent {
public:
    // Only the item is read from the reply; the request object has already
    // judged the envelope, and nothing looks at these two again.
    QString code;
    QString message;
    // Never null after parsing, even for a reply without "data".
    std::shared_ptr<NewsDetailData> data;

    KX_RECORD(NewsDetail, KBaseContent, data)
};
