#pragma once

#include "network/KBaseContent.h"

// One side of a match as the guessing game holds it: score as decimal text.
class CompetitionsTeam : public KBaseContent {
public:
    QString id;
    QString name;
    QString logo;
    QString score;
    QString ding;

    KX_RECORD_KEEPING_EXTRINFO(CompetitionsTeam, KBaseContent, id, name, logo, score, ding)
};
