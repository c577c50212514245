#pragma once

#include "network/KBaseContent.h"

// A player of the schedule's filter; sent as player_id, labelled by player_name.
class PlayerListDataData : public KBaseContent {
public:
    QString real_name;
    QString nickname;
    QString pid;
    QString player_name;

    KX_RECORD_KEEPING_EXTRINFO(PlayerListDataData, KBaseContent, real_name, nickname, pid, player_name)
};
