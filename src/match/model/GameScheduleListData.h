#pragma once

#include "match/model/GameScheduleListDataList.h"
#include "network/KBaseContent.h"

// One page of the schedule, its days earlier first.
class GameScheduleListData : public KBaseContent {
public:
    QString direction;
    KXArrayOf<GameScheduleListDataList> list;

    KX_RECORD_KEEPING_EXTRINFO(GameScheduleListData, KBaseContent, direction, list)
};
