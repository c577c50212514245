#pragma once

#include "usercenter/model/GameBindData.h"

#include "network/KBaseContent.h"

// A reply listing bound roles. Its "data" stays among the leftovers when it
// yields no role, so an empty list can still be told from a missing one.
class GameBind : public KBaseContent {
public:
    QString code;
    KXArrayOf<GameBindData> data;
    QString message;
    QString list_size;

    KX_RECORD_KEEPING_EXTRINFO(GameBind, KBaseContent, code, data, message, list_size)
};
