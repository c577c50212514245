#pragma once

#include "network/KBaseContent.h"

// One option of a guess; a bet names its option by sort_order.
class BetInfoV2DataOptions : public KBaseContent {
public:
    QString cover_url;
    QString is_win;    // after settlement, not "0" on the winning option
    QString bet_score; // the current user's own stake here; empty or 0 when none
    QString id;        // sent back as betOptionId
    QString rate;
    QString option_content;
    QString bet_score_total;
    QString sort_order;
    QString bet_count;
    QString name;

    KX_RECORD_KEEPING_EXTRINFO(BetInfoV2DataOptions, KBaseContent, cover_url, is_win, bet_score, id, rate,
                               option_content, bet_score_total, sort_order, bet_count, name)
};
