#pragma once

#include "network/KBaseContent.h"

// A team of the schedule's filter; sent as team_id, labelled by short_name.
class TeamListDataData : public KBaseContent {
public:
    QString short_name;
    QString tid;
    QString name;
    QString logo;

    KX_RECORD_KEEPING_EXTRINFO(TeamListDataData, KBaseContent, short_name, tid, name, logo)
};
