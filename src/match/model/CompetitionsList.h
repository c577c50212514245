#pragma once

#include "match/model/CompetitionsListItem.h"
#include "network/KBaseContent.h"

// The older competition list; no action answers with it.
class CompetitionsList : public KBaseContent {
public:
    KXArrayOf<CompetitionsListItem> data;
    QString time;

    KX_RECORD_KEEPING_EXTRINFO(CompetitionsList, KBaseContent, data, time)
};
