#pragma once

#include "network/KBaseContent.h"

// The competition of an older schedule row.
class CompetitionsSchedulesItemCompetitions : public KBaseContent {
public:
    QString name;
    QString phase;

    KX_RECORD_KEEPING_EXTRINFO(CompetitionsSchedulesItemCompetitions, KBaseContent, name, phase)
};
