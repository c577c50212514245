/*
 * Holds one nested record, through which a related item's picture list reaches each address and
 * size.
 */
#pragma once

#include "news/model/NewsRecommendDataImage_urlsDefault.h"

#include "network/KBaseContent.h"

#include <memory>

// One picture of a related item.
class NewsRecommendDataImage_urls : public KBaseContent {
public:
    std::shared_ptr<NewsRecommendDataImage_urlsDefault> defaults;

    KX_RECORD(NewsRecommendDataImage_urls, KBaseContent, defaults)
};
