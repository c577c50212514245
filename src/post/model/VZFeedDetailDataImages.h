#pragma once

#include "network/KBaseContent.h"

// One picture of a post floor: the full picture and its thumbnail.
class VZFeedDetailDataImages : public KBaseContent {
public:
    QString url;
    QString small_url;

    KX_RECORD(VZFeedDetailDataImages, KBaseContent, url, small_url)
};
