#pragma once

#include "network/KBaseContent.h"

// A competition of the schedule's filter; sent as cid, labelled by short_name.
class MatchListDataData : public KBaseContent {
public:
    QString cid;
    QString name;
    QString short_name;

    KX_RECORD_KEEPING_EXTRINFO(MatchListDataData, KBaseContent, cid, name, short_name)
};
