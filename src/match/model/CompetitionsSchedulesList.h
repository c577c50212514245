#pragma once

#include "match/model/CompetitionsSchedules.h"
#include "network/KBaseContent.h"

// The older schedule; no action answers with it.
class CompetitionsSchedulesList : public KBaseContent {
public:
    KXArrayOf<CompetitionsSchedules> data;
    QString time;

    KX_RECORD_KEEPING_EXTRINFO(CompetitionsSchedulesList, KBaseContent, data, time)
};
