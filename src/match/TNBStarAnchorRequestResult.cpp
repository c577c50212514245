#include "match/TNBStarAnchorRequestResult.h"

void TNBStarAnchorRequestResult::didParse(const SourceValues &)
{
    if (data.isNull())
        data.setEmpty();
}
