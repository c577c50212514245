#pragma once

#include "match/TNBLiveRoomData.h"
#include "network/KBaseContent.h"

// A page of liveshow.getrooms: the rooms (an empty list when the reply has
// none) and the envelope's members as text.
class TNBLiveRoomRequestResult : public KBaseContent {
public:
    KXArrayOf<TNBLiveRoomData> data;
    QString code;
    QString message;
    QString list_size;

    void didParse(const SourceValues &source) override;

    KX_RECORD(TNBLiveRoomRequestResult, KBaseContent, data, code, message, list_size)
};
