#pragma once

#include "match/model/MatchListDataData.h"
#include "network/KBaseContent.h"

// The reply of competition.complist.
class MatchListData : public KBaseContent {
public:
    QString code;
    KXArrayOf<MatchListDataData> data;
    QString message;
    QString list_size;

    KX_RECORD_KEEPING_EXTRINFO(MatchListData, KBaseContent, code, data, message, list_size)
};
