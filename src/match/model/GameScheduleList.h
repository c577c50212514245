#pragma once

#include "match/model/GameScheduleListData.h"
#include "network/KBaseContent.h"

// The reply of competition.schedules.
class GameScheduleList : public KBaseContent {
public:
    QString code;
    std::shared_ptr<GameScheduleListData> data;
    QString message;
    QString list_size;

    KX_RECORD_KEEPING_EXTRINFO(GameScheduleList, KBaseContent, code, data, message, list_size)
};
