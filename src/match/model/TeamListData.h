#pragma once

#include "match/model/TeamListDataData.h"
#include "network/KBaseContent.h"

// The reply of competition.teamlist.
class TeamListData : public KBaseContent {
public:
    QString code;
    KXArrayOf<TeamListDataData> data;
    QString message;
    QString list_size;

    KX_RECORD_KEEPING_EXTRINFO(TeamListData, KBaseContent, code, data, message, list_size)
};
