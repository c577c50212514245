#pragma once

#include "network/KBaseContent.h"

// One option of a guess seen through a bet: none of the per-user or
// descriptive keys of BetInfoV2DataOptions.
class BetRecordNewDataOptions : public KBaseContent {
public:
    QString id;
    QString bet_score_total;
    QString sort_order;
    QString name;
    QString rate;

    KX_RECORD_KEEPING_EXTRINFO(BetRecordNewDataOptions, KBaseContent, id, bet_score_total, sort_order, name, rate)
};
