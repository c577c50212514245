#pragma once

#include "network/KBaseContent.h"

// One option of a poll guess: in practice one team of the match, its
// sort_order the team's index.
class KXPollDataOptions : public KBaseContent {
public:
    QString id; // sent as betOptionId
    QString bet_score_total;
    QString sort_order;
    QString name;
    QString rate; // odds

    KX_RECORD_KEEPING_EXTRINFO(KXPollDataOptions, KBaseContent, id, bet_score_total, sort_order, name, rate)
};
