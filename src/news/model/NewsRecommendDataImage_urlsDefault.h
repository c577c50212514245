#pragma once

#include "network/KBaseContent.h"

// A related item's picture: its address and its size in pixels.
class NewsRecommendDataImage_urlsDefault : public KBaseContent {
public:
    QString url;
    QString width;
    QString height;

    KX_RECORD(NewsRecommendDataImage_urlsDefault, KBaseContent, url, width, height)
};
