#include "match/TNBLiveRoomRequestResult.h"

void TNBLiveRoomRequestResult::didParse(const SourceValues &)
{
    // A page without rooms reads as an empty page, whatever stood in `data`.
    if (data.isNull())
        data.setEmpty();
}
