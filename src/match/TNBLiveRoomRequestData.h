#pragma once

#include "match/TNBLiveRoomData.h"
#include "network/KBaseContent.h"

#include <memory>

// The reply of liveshow.getroomdetail: the room, a record with no field set
// when the reply carries none.
class TNBLiveRoomRequestData : public KBaseContent {
public:
    std::shared_ptr<TNBLiveRoomData> data;

    void didParse(const SourceValues &source) override;

    KX_RECORD(TNBLiveRoomRequestData, KBaseContent, data)
};
