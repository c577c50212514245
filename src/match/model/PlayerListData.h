#pragma once

#include "match/model/PlayerListDataData.h"
#include "network/KBaseContent.h"

// The reply of competition.playerlist.
class PlayerListData : public KBaseContent {
public:
    QString code;
    KXArrayOf<PlayerListDataData> data;
    QString message;
    QString list_size;

    KX_RECORD_KEEPING_EXTRINFO(PlayerListData, KBaseContent, code, data, message, list_size)
};
