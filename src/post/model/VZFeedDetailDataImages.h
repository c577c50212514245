#pragma once

#include "network/KBaseContent.h"

// One picture of a post floor or a post: the full picture, its thumbnail
// and its size in pixels, as text.
class VZFeedDetailDataImages : public KBaseContent {
public:
    QString id;
    QString width;
    QString height;
    QString url;
    QString small_url;

    KX_RECORD(VZFeedDetailDataImages, KBaseContent, id, width, height, url, small_url)
};
