#pragma once

#include "match/model/CompetitionsSchedulesItemCompetitions.h"
#include "match/model/CompetitionsTeam.h"
#include "network/KBaseContent.h"

// A match row of the older schedule.
class CompetitionsSchedulesItem : public KBaseContent {
public:
    QString match_id;
    QString status;
    QString desc;
    QString time;
    std::shared_ptr<CompetitionsSchedulesItemCompetitions> competitions;
    QString is_hots;
    QString comments;
    KXArrayOf<CompetitionsTeam> teams;
    QString timestamp;

    KX_RECORD_KEEPING_EXTRINFO(CompetitionsSchedulesItem, KBaseContent, match_id, status, desc, time,
        competitions, is_hots, comments, teams, timestamp)
};
