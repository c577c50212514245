#pragma once

#include "network/KBaseContent.h"

// One side of the match detail, left first.
class CompetitionsMatchDetailDataTeams : public KBaseContent {
public:
    QString id;
    QString score;
    QString name;
    QString ding;
    QString logo;

    KX_RECORD_KEEPING_EXTRINFO(CompetitionsMatchDetailDataTeams, KBaseContent, id, score, name, ding, logo)
};
