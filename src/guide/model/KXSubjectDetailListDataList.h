#pragma once

#include "network/KBaseContent.h"

// One play-guide item of a list, with the keys of a block item.
class KXSubjectDetailListDataList : public KBaseContent {
public:
    QString id, media_type, title, username, user_id, comment_count, create_time, good_count;

    KX_RECORD(KXSubjectDetailListDataList, KBaseContent, id, media_type, title, username, user_id, comment_count,
              create_time, good_count)
};
