#pragma once

#include "network/KBaseContent.h"

// The current user's bet on a poll guess; an empty id means no bet yet.
class KXPollDataBet_record : public KBaseContent {
public:
    QString win_count;
    QString bet_score;
    QString continue_win_count;
    QString id;
    QString percent_rank; // shown only above 0
    QString result_score;
    QString result_text;
    QString sort_order; // the chosen option's sort_order
    QString continue_lose_count;
    QString result_status; // GuessResultStatus
    QString share_url;

    KX_RECORD_KEEPING_EXTRINFO(KXPollDataBet_record, KBaseContent, win_count, bet_score, continue_win_count, id,
                               percent_rank, result_score, result_text, sort_order, continue_lose_count,
                               result_status, share_url)
};
