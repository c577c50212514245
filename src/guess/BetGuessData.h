#pragma once

#include "network/KBaseContent.h"

// The current user's guessing statistics, as the my-guesses header shows
// them. Keys outside the table leave no trace.
class BetGuessData : public KBaseContent {
public:
    QString honor;
    QString usable_score;
    QString bet_count;
    QString win_count;
    QString continue_win_count;
    QString bet_score_total;
    QString win_score_total;
    QString max_continue_win_count; // chooses the header's badge

    KX_RECORD(BetGuessData, KBaseContent, honor, usable_score, bet_count, win_count, continue_win_count,
              bet_score_total, win_score_total, max_continue_win_count)
};
