/*
 * Declares a text-only record with no parse() of its own; create_time and the two counts stay
 * QString too.
 */
#pragma once

#include "network/KBaseContent.h"

// One play-guide entry about a hero.
class VZHeroPlayData : public KBaseContent {
public:
    QString id, title, media_type, user_id, username, create_time, good_count, comment_count;

    KX_RECORD(VZHeroPlayData, KBaseContent, id, title, media_type, user_id, username, create_time, good_count,
              comment_count)
};
