#pragma once

#include "network/KBaseContent.h"

// One bet option as the option selector shows it. Two keys differ from
// their member: `ID` reads "id" and `guessID` reads "guessId".
class KXGuessSelData : public KBaseContent {
public:
    QString ID;
    QString name;
    QString bet_score_total; // staked on the option by everyone
    QString rate;            // its odds
    QString option_content;
    QString is_win;
    QString cover_url;
    QString sort_order;
    QString bet_score; // the user's own stake on it
    QString bet_count; // how many stakes it has
    QString guessID;   // the guess the option belongs to
    QString usable_score;
    QString status;
    QString bet_status;

    KX_RECORD(KXGuessSelData, KBaseContent, (ID, "id"), name, bet_score_total, rate, option_content, is_win,
              cover_url, sort_order, bet_score, bet_count, (guessID, "guessId"), usable_score, status, bet_status)
};
