#pragma once

#include "guess/BetRankListDataList.h"

#include "network/KBaseContent.h"

// One period of the profit ranking. `list` is unset when the reply's data was
// no object (the screen's empty state), empty when the object had no rows.
class BetRankListData : public KBaseContent {
public:
    QString end_timestamp;
    QString end_time;
    KXArrayOf<BetRankListDataList> list; // first place first, never sorted here
    QString time_length; // seconds left, read by its leading whole number
    QString start_timestamp;
    QString start_time;

    KX_RECORD_KEEPING_EXTRINFO(BetRankListData, KBaseContent, end_timestamp, end_time, list, time_length,
                               start_timestamp, start_time)
};
