#pragma once

#include "network/KBaseContent.h"

// The user's bet on a guess and its result.
class BetRecordNewDataBet_record : public KBaseContent {
public:
    QString id; // betRecordId
    QString win_count;
    QString bet_score_rank;
    QString result_score; // when present, shown in place of the stake
    QString win_score_rank;
    QString continue_lose_count;
    QString bet_score;
    QString result_status; // BetResultStatus
    QString percent_rank;  // shown only above 0
    QString result_text;
    QString share_url;
    QString sort_order; // the chosen option's sort_order
    QString continue_win_count;

    KX_RECORD_KEEPING_EXTRINFO(BetRecordNewDataBet_record, KBaseContent, id, win_count, bet_score_rank,
                               result_score, win_score_rank, continue_lose_count, bet_score, result_status,
                               percent_rank, result_text, share_url, sort_order, continue_win_count)
};
