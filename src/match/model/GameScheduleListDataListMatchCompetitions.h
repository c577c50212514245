#pragma once

#include "network/KBaseContent.h"

// The competition a schedule row belongs to; consecutive rows of one
// competition share one title strip.
class GameScheduleListDataListMatchCompetitions : public KBaseContent {
public:
    QString comp_id;
    QString name;
    QString phase;

    KX_RECORD_KEEPING_EXTRINFO(GameScheduleListDataListMatchCompetitions, KBaseContent, comp_id, name, phase)
};
