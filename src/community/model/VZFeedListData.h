#pragma once

#include "network/KBaseContent.h"

// One row of the community's post lists. Screens opened from a row write
// their newer counts and the user's like and dislike marks back into it
// ("1" or "0"), so the row shows them when the user comes back.
class VZFeedListData : public KBaseContent {
public:
    QString id;
    QString title;
    QString comment_count;
    QString good_count;
    QString down_count;
    QString is_up;
    QString is_down;

    KX_RECORD(VZFeedListData, KBaseContent, id, title, comment_count, good_count, down_count, is_up, is_down)
};
