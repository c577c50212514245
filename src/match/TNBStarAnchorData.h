#pragma once

#include "network/KBaseContent.h"

// A star anchor: the name titles the item, live_status "1" marks it live.
class TNBStarAnchorData : public KBaseContent {
public:
    QString name;
    QString room_id;
    QString live_status;

    KX_RECORD_KEEPING_EXTRINFO(TNBStarAnchorData, KBaseContent, name, room_id, live_status)
};
