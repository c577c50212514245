#pragma once

#include "network/KBaseContent.h"

// One period of free heroes: the heroes' ids separated by "," in the order
// shown (an empty part matches no hero), and the period's bounds in seconds
// since 1970 (UTC) as decimal text. Unknown keys wait in extrInfo.
class HeroFreeInfoData : public KBaseContent {
public:
    QString status;
    QString id;
    QString hero_ids;
    QString create_time;
    QString end_time;
    QString start_time;

    KX_RECORD_KEEPING_EXTRINFO(HeroFreeInfoData, KBaseContent, status, id, hero_ids, create_time, end_time,
                               start_time)
};
