#pragma once

#include "network/KBaseContent.h"

// One bet of the user's on a guess.
class BetRecordsDataBet_option : public KBaseContent {
public:
    QString bet_score;
    QString rate;
    QString id; // the option bet on
    QString win_score; // above 0 a profit, below 0 a loss, 0 none
    QString create_time;
    QString settle_status;
    QString name;

    KX_RECORD_KEEPING_EXTRINFO(BetRecordsDataBet_option, KBaseContent, bet_score, rate, id, win_score,
                               create_time, settle_status, name)
};
