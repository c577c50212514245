#pragma once

#include "network/KBaseContent.h"

// One picture of a square post: the full picture, its thumbnail and the
// full picture's size, as text.
class NewFeedListDataImages : public KBaseContent {
public:
    QString id;
    QString width;
    QString height;
    QString url;
    QString small_url;

    KX_RECORD(NewFeedListDataImages, KBaseContent, id, width, height, url, small_url)
};
