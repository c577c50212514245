#include "match/TNBLiveRoomRequestData.h"

void TNBLiveRoomRequestData::didParse(const SourceValues &)
{
    // The room screen reads the room unconditionally; a reply without one
    // gives a room with no field set.
    if (!data)
        data = std::make_shared<TNBLiveRoomData>();
}
