#pragma once

#include "match/model/GameScheduleListDataListMatch.h"
#include "network/KBaseContent.h"

// One day of the schedule; is_current "1" marks the day the list scrolls to.
class GameScheduleListDataList : public KBaseContent {
public:
    QString title;
    QString is_current;
    KXArrayOf<GameScheduleListDataListMatch> match;

    KX_RECORD_KEEPING_EXTRINFO(GameScheduleListDataList, KBaseContent, title, is_current, match)
};
