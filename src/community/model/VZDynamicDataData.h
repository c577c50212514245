#pragma once

#include "network/KBaseContent.h"

// The counters of a post, news item or match page, and the current user's
// like and dislike marks ("1" set).
class VZDynamicDataData : public KBaseContent {
public:
    QString fav_count, had_good, had_bad, floor_count, share_count, bad_count, comment_count, good_count;

    KX_RECORD(VZDynamicDataData, KBaseContent, fav_count, had_good, had_bad, floor_count, share_count, bad_count,
              comment_count, good_count)
};
