#pragma once

#include "network/KBaseContent.h"

// The live counters of a news item. They refresh the item's own fields:
// comment_count and good_count by name, bad_count as down_count, had_good as
// is_up and had_bad as is_down.
class NewsDynamicData : public KBaseContent {
public:
    QString fav_count;
    QString had_good;
    QString had_bad;
    QString floor_count;
    QString share_count;
    QString bad_count;
    QString comment_count;
    QString good_count;

    KX_RECORD(NewsDynamicData, KBaseContent, fav_count, had_good, had_bad, floor_count, share_count, bad_count,
              comment_count, good_count)
};
