#pragma once

#include "network/KBaseContent.h"

// One free-currency offer. status_4_user: "1" claimable, "-1" claimed,
// anything else not yet achieved.
class WelfareInfoData : public KBaseContent {
public:
    QString number_of_times; // the coin badge's text
    QString period;
    QString status;
    QString id; // claimed as fgId
    QString status_4_user;
    QString times;
    QString coins_type;
    QString desc;
    QString name;

    KX_RECORD_KEEPING_EXTRINFO(WelfareInfoData, KBaseContent, number_of_times, period, status, id, status_4_user,
                               times, coins_type, desc, name)
};
