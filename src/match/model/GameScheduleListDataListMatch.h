#pragma once

#include "match/model/GameScheduleListDataListMatchCompetitions.h"
#include "match/model/GameScheduleListDataListMatchTeams.h"
#include "network/KBaseContent.h"

// One match row of the schedule: status 0 not started, 1 in progress,
// anything else finished; timestamp (seconds since 1970, as text) is the
// paging cursor and the reminder time.
class GameScheduleListDataListMatch : public KBaseContent {
public:
    QString status;
    QString comments;
    QString time;
    KXArrayOf<GameScheduleListDataListMatchTeams> teams;
    QString match_id;
    QString comp_time;
    QString is_hots;
    QString timestamp;
    QString desc;
    std::shared_ptr<GameScheduleListDataListMatchCompetitions> competitions;

    KX_RECORD_KEEPING_EXTRINFO(GameScheduleListDataListMatch, KBaseContent, status, comments, time, teams,
        match_id, comp_time, is_hots, timestamp, desc, competitions)
};
