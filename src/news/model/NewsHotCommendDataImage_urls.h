/*
 * Holds one nested record, through which a hot comment's picture list reaches each picture's
 * address and size.
 */
#pragma once

#include "news/model/NewsHotCommendDataImage_urlsDefault.h"

#include "network/KBaseContent.h"

#include <memory>

// One picture of a hot comment.
class NewsHotCommendDataImage_urls : public KBaseContent {
public:
    std::shared_ptr<NewsHotCommendDataImage_urlsDefault> defaults;

    KX_RECORD(NewsHotCommendDataImage_urls, KBaseContent, defaults)
};
