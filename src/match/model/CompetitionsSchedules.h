#pragma once

#include "match/model/CompetitionsSchedulesItem.h"
#include "network/KBaseContent.h"

// A day of the older schedule.
class CompetitionsSchedules : public KBaseContent {
public:
    QString title;
    QString is_current;
    KXArrayOf<CompetitionsSchedulesItem> match;

    KX_RECORD_KEEPING_EXTRINFO(CompetitionsSchedules, KBaseContent, title, is_current, match)
};
