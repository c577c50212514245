#pragma once

#include "network/KBaseContent.h"

// A hot comment's picture: its address and its size in pixels.
class NewsHotCommendDataImage_urlsDefault : public KBaseContent {
public:
    QString url;
    QString width;
    QString height;

    KX_RECORD(NewsHotCommendDataImage_urlsDefault, KBaseContent, url, width, height)
};
