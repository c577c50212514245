#pragma once

#include "network/KBaseContent.h"

// One play-guide item; media_type "0" text, "1" with pictures, "2" with video.
class VZSubjectDetailBlockDataBlock : public KBaseContent {
public:
    QString id, media_type, title, username, user_id, comment_count, create_time, good_count;

    KX_RECORD(VZSubjectDetailBlockDataBlock, KBaseContent, id, media_type, title, username, user_id, comment_count,
              create_time, good_count)
};
