#pragma once

#include "network/KBaseContent.h"

// One side of a schedule row; the row shows the score as the picture "<score>.png".
class GameScheduleListDataListMatchTeams : public KBaseContent {
public:
    QString name;
    QString logo;
    QString score;

    KX_RECORD_KEEPING_EXTRINFO(GameScheduleListDataListMatchTeams, KBaseContent, name, logo, score)
};
