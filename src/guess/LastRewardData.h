#pragma once

#include "network/KBaseContent.h"

// One past profit period of the user's: place, profit and reward.
class LastRewardData : public KBaseContent {
public:
    QString start_date;
    QString end_date;
    QString start_time;
    QString end_time;
    QString rank;
    QString rank_read; // the place, ready to show
    QString profit;
    QString reward;
    QString settle_flag; // "0": the reward is not issued yet
    QString sort;        // paging cursor

    KX_RECORD_KEEPING_EXTRINFO(LastRewardData, KBaseContent, start_date, end_date, start_time, end_time, rank,
                               rank_read, profit, reward, settle_flag, sort)
};
